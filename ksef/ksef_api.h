#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// The KSeF API's addresses and its JSON: the bodies the client sends and readers for the answers
// it needs. Plain functions without network or state; the readers never throw and say "absent"
// when an answer is not what the API documents.
namespace ksef {

enum class Environment { Test, Demo, Production };

// Set, this address replaces every environment's (a test server, a proxy).
inline constexpr char kApiOverrideVariable[] = "TALLYROOK_KSEF_API";

// The API's base address for the environment, without a trailing slash.
QString apiBase(Environment environment);

// A date-time as the API writes it: ISO 8601 with an offset and up to seven decimals of a second.
// Invalid when the text is not one.
QDateTime parseApiDateTime(const QString& text);

// A status the way the API reports an operation's state.
struct Status {
  int code = 0;
  QString description;
  QStringList details;
};
Status parseStatus(const QJsonValue& value);

// What an error answer says. Reads Problem Details (`errors[]`, else `detail`, with 403's
// `reasonCode`) and the older forms (`exception.exceptionDetailList[]`, 429's `status`); code
// and description come from the first listed error, the details from all of them.
struct ApiError {
  int httpStatus = 0;
  int code = 0;
  QString description;
  QStringList details;
  QString reasonCode;
};
ApiError parseApiError(int httpStatus, const QByteArray& body);

// POST /auth/challenge.
struct Challenge {
  QString challenge;
  qint64 timestampMs = 0;
};
std::optional<Challenge> parseChallenge(const QByteArray& body);

// The text that token authentication encrypts: `token|timestampMs`, in UTF-8.
QByteArray tokenWithTimestamp(const QString& token, qint64 timestampMs);

// POST /auth/ksef-token, with the NIP as the context.
QByteArray ksefTokenRequest(const QString& challenge, const QString& nip, const QByteArray& encryptedToken,
                            const QString& publicKeyId);

// A reference number with the token that goes with it (authentication start, sessions).
struct TokenInfo {
  QString token;
  QDateTime validUntil;
};
struct AuthenticationStart {
  QString referenceNumber;
  TokenInfo authenticationToken;
};
std::optional<AuthenticationStart> parseAuthenticationStart(const QByteArray& body);

// GET /auth/{referenceNumber}: the operation's status.
std::optional<Status> parseAuthenticationStatus(const QByteArray& body);

// POST /auth/token/redeem.
struct AccessTokens {
  TokenInfo accessToken;
  TokenInfo refreshToken;
};
std::optional<AccessTokens> parseAccessTokens(const QByteArray& body);

// The context an access token was issued for, from its claims (`context-identifier-value`);
// empty when the token names none.
QString contextOfAccessToken(const QString& jwt);

// POST /sessions/online for FA (3), schema 1-0E, value FA.
QByteArray openOnlineSessionRequest(const QByteArray& encryptedKey, const QByteArray& iv, const QString& publicKeyId);

// `referenceNumber` of an answer that carries one (an opened session, a sent invoice).
std::optional<QString> parseReferenceNumber(const QByteArray& body);

// POST /sessions/online/{ref}/invoices: hash and size of the plain and of the encrypted XML,
// and the encrypted XML in Base64.
QByteArray sendInvoiceRequest(const QByteArray& xml, const QByteArray& encrypted);

// GET /sessions/{ref}/invoices/{invoiceRef}.
struct InvoiceStatus {
  Status status;
  QString ksefNumber;
  QString invoiceHash;
  QDateTime invoicingDate;    // accepted into KSeF
  QDateTime acquisitionDate;  // the KSeF number given
  QStringList extensions;     // "key: value" of the status's extensions (a duplicate's original)
};
std::optional<InvoiceStatus> parseInvoiceStatus(const QByteArray& body);

}  // namespace ksef
