/*
 * Converts between the KSeF API's JSON and plain values. Request builders produce compact JSON
 * bodies, and readers turn answer bodies into optional structs. Every reader starts from objectOf,
 * so a body that is not a JSON object gives nullopt. Each reader then refuses an answer that lacks
 * the field it depends on, such as an empty reference number or a status code of 0.
 * parseApiDateTime and parseStatus are building blocks shared by the other readers. Nothing keeps
 * state between calls; apiBase alone reads the environment.
 */
#include "ksef/ksef_api.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include "ksef/ksef_crypto.h"

namespace ksef {
namespace {

// A parse error and a valid document whose top level is an array or a scalar are treated alike:
// there is no object.
std::optional<QJsonObject> objectOf(const QByteArray& body) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

// A value that is not an array gives an empty list, and items that are not strings are dropped, so
// ["a", 3, "b"] gives "a", "b".
QStringList stringsOf(const QJsonValue& value) {
  QStringList strings;
  const QJsonArray array = value.toArray();
  for (const QJsonValue& item : array)
    if (item.isString()) strings << item.toString();
  return strings;
}

// A missing object gives an empty token and an invalid date, and callers test for the empty token.
TokenInfo tokenInfoOf(const QJsonValue& value) {
  const QJsonObject object = value.toObject();
  return {object.value(QLatin1String("token")).toString(),
          parseApiDateTime(object.value(QLatin1String("validUntil")).toString())};
}

// Compact form, with no whitespace, is how every request body here is sent.
QByteArray compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

QString apiBase(Environment environment) {
  // A non-blank override takes precedence over the environment, after surrounding spaces are
  // trimmed.
  const QString override = qEnvironmentVariable(kApiOverrideVariable).trimmed();
  QString base;
  if (!override.isEmpty()) {
    // The override is taken as written, except that the loop below strips every trailing slash, so
    // appended paths never double one.
    base = override;
  } else {
    switch (environment) {
      case Environment::Test: base = QStringLiteral("https://api-test.ksef.mf.gov.pl/v2"); break;
      case Environment::Demo: base = QStringLiteral("https://api-demo.ksef.mf.gov.pl/v2"); break;
      case Environment::Production: base = QStringLiteral("https://api.ksef.mf.gov.pl/v2"); break;
    }
  }
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

QDateTime parseApiDateTime(const QString& text) {
  // Qt reads milliseconds only, and the API writes up to seven decimals: keep three.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral(R"((\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(?:[.,](\d+))?(Z|[+-]\d{2}:?\d{2})?)")));
  // Surrounding whitespace is ignored. Any other extra text fails the anchored match and gives an
  // invalid QDateTime.
  const QRegularExpressionMatch match = pattern.match(text.trimmed());
  if (!match.hasMatch()) return {};
  // For example, fraction "1234567" becomes "1234567000", cut to "123"; ".5" gives "500"; no
  // fraction gives "000". The rebuilt text therefore always has exactly three decimals, which
  // Qt::ISODateWithMs expects.
  const QString milliseconds = (match.captured(2) + QStringLiteral("000")).left(3);
  const QString zone = match.captured(3);
  QDateTime value = QDateTime::fromString(match.captured(1) + QLatin1Char('.') + milliseconds + zone, Qt::ISODateWithMs);
  // A time without an offset is the API's UTC.
  if (value.isValid() && zone.isEmpty()) value.setTimeZone(QTimeZone::utc());
  return value;
}

// Missing fields default to code 0 and empty texts, and the readers below treat code 0 as no
// status.
Status parseStatus(const QJsonValue& value) {
  const QJsonObject object = value.toObject();
  return {object.value(QLatin1String("code")).toInt(), object.value(QLatin1String("description")).toString(),
          stringsOf(object.value(QLatin1String("details")))};
}

// An unreadable body, or one that is not an object, leaves only httpStatus set.
ApiError parseApiError(int httpStatus, const QByteArray& body) {
  ApiError error;
  error.httpStatus = httpStatus;
  const std::optional<QJsonObject> object = objectOf(body);
  if (!object) return error;

  // Every entry's details are appended. Code and description are overwritten by each entry until
  // one brings a non-empty description, so the first entry with a description wins, together with
  // its code.
  const auto takeList = [&error](const QJsonArray& list, const char* codeKey, const char* descriptionKey) {
    for (const QJsonValue& item : list) {
      const QJsonObject entry = item.toObject();
      if (error.description.isEmpty()) {
        error.code = entry.value(QLatin1String(codeKey)).toInt();
        error.description = entry.value(QLatin1String(descriptionKey)).toString();
      }
      error.details << stringsOf(entry.value(QLatin1String("details")));
    }
  };
  // Either key marks Problem Details. The detail text fills the description only when no errors
  // entry gave one.
  if (object->contains(QLatin1String("errors")) || object->contains(QLatin1String("detail"))) {
    takeList(object->value(QLatin1String("errors")).toArray(), "code", "description");
    const QString detail = object->value(QLatin1String("detail")).toString();
    if (error.description.isEmpty()) error.description = detail;
    error.reasonCode = object->value(QLatin1String("reasonCode")).toString();
  } else if (object->contains(QLatin1String("exception"))) {
    const QJsonObject exception = object->value(QLatin1String("exception")).toObject();
    takeList(exception.value(QLatin1String("exceptionDetailList")).toArray(), "exceptionCode", "exceptionDescription");
  } else if (object->value(QLatin1String("status")).isObject()) {
    const Status status = parseStatus(object->value(QLatin1String("status")));
    error.code = status.code;
    error.description = status.description;
    error.details = status.details;
  }
  return error;
}

std::optional<Challenge> parseChallenge(const QByteArray& body) {
  const std::optional<QJsonObject> object = objectOf(body);
  if (!object) return std::nullopt;
  Challenge challenge;
  challenge.challenge = object->value(QLatin1String("challenge")).toString();
  const QJsonValue timestamp = object->value(QLatin1String("timestampMs"));
  // Milliseconds since 1970 fit a double exactly, which is how JSON numbers arrive.
  challenge.timestampMs = timestamp.isDouble() ? static_cast<qint64>(timestamp.toDouble()) : 0;
  // A missing or non-numeric timestamp became 0 above and is refused here, as is an empty
  // challenge.
  if (challenge.challenge.isEmpty() || challenge.timestampMs <= 0) return std::nullopt;
  return challenge;
}

QByteArray tokenWithTimestamp(const QString& token, qint64 timestampMs) {
  // For example, token "abc" with timestamp 1700000000123 gives the bytes "abc|1700000000123".
  return token.toUtf8() + '|' + QByteArray::number(timestampMs);
}

QByteArray ksefTokenRequest(const QString& challenge, const QString& nip, const QByteArray& encryptedToken,
                            const QString& publicKeyId) {
  QJsonObject request{
      {QStringLiteral("challenge"), challenge},
      {QStringLiteral("contextIdentifier"), QJsonObject{{QStringLiteral("type"), QStringLiteral("Nip")},
                                                        {QStringLiteral("value"), nip}}},
      {QStringLiteral("encryptedToken"), QString::fromLatin1(encryptedToken.toBase64())}};
  // The key id is sent only when known; an empty one leaves the field out rather than sending it
  // blank.
  if (!publicKeyId.isEmpty()) request.insert(QStringLiteral("publicKeyId"), publicKeyId);
  return compact(request);
}

std::optional<AuthenticationStart> parseAuthenticationStart(const QByteArray& body) {
  const std::optional<QJsonObject> object = objectOf(body);
  if (!object) return std::nullopt;
  AuthenticationStart start{object->value(QLatin1String("referenceNumber")).toString(),
                            tokenInfoOf(object->value(QLatin1String("authenticationToken")))};
  // Both a reference number and an authentication token are required, but validUntil may still be
  // invalid.
  if (start.referenceNumber.isEmpty() || start.authenticationToken.token.isEmpty()) return std::nullopt;
  return start;
}

std::optional<Status> parseAuthenticationStatus(const QByteArray& body) {
  const std::optional<QJsonObject> object = objectOf(body);
  if (!object || !object->value(QLatin1String("status")).isObject()) return std::nullopt;
  const Status status = parseStatus(object->value(QLatin1String("status")));
  // Code 0 means the status carried no usable code, so the answer counts as unreadable rather than
  // as a state.
  if (status.code == 0) return std::nullopt;
  return status;
}

std::optional<AccessTokens> parseAccessTokens(const QByteArray& body) {
  const std::optional<QJsonObject> object = objectOf(body);
  if (!object) return std::nullopt;
  AccessTokens tokens{tokenInfoOf(object->value(QLatin1String("accessToken"))),
                      tokenInfoOf(object->value(QLatin1String("refreshToken")))};
  // Only the access token is required; a missing refresh token just leaves its TokenInfo empty.
  if (tokens.accessToken.token.isEmpty()) return std::nullopt;
  return tokens;
}

QString contextOfAccessToken(const QString& jwt) {
  // A JWT is header, payload and signature joined by dots, and the claims are in the second part,
  // Base64url-encoded.
  const QStringList parts = jwt.split(QLatin1Char('.'));
  // Text without a dot has no payload, so it names no context.
  if (parts.size() < 2) return {};
  const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
  const std::optional<QJsonObject> claims = objectOf(payload);
  return claims ? claims->value(QLatin1String("context-identifier-value")).toString() : QString();
}

// The wrapped key and the IV both travel as Base64. The form code fields are fixed for FA (3).
QByteArray openOnlineSessionRequest(const QByteArray& encryptedKey, const QByteArray& iv, const QString& publicKeyId) {
  QJsonObject encryption{{QStringLiteral("encryptedSymmetricKey"), QString::fromLatin1(encryptedKey.toBase64())},
                         {QStringLiteral("initializationVector"), QString::fromLatin1(iv.toBase64())}};
  if (!publicKeyId.isEmpty()) encryption.insert(QStringLiteral("publicKeyId"), publicKeyId);
  return compact(QJsonObject{
      {QStringLiteral("formCode"), QJsonObject{{QStringLiteral("systemCode"), QStringLiteral("FA (3)")},
                                               {QStringLiteral("schemaVersion"), QStringLiteral("1-0E")},
                                               {QStringLiteral("value"), QStringLiteral("FA")}}},
      {QStringLiteral("encryption"), encryption}});
}

std::optional<QString> parseReferenceNumber(const QByteArray& body) {
  const std::optional<QJsonObject> object = objectOf(body);
  if (!object) return std::nullopt;
  const QString reference = object->value(QLatin1String("referenceNumber")).toString();
  if (reference.isEmpty()) return std::nullopt;
  return reference;
}

// Hash and size are given for both the plain and the encrypted bytes, so each can be checked on
// arrival. offlineMode is always false here.
QByteArray sendInvoiceRequest(const QByteArray& xml, const QByteArray& encrypted) {
  return compact(QJsonObject{{QStringLiteral("invoiceHash"), sha256Base64(xml)},
                             {QStringLiteral("invoiceSize"), static_cast<qint64>(xml.size())},
                             {QStringLiteral("encryptedInvoiceHash"), sha256Base64(encrypted)},
                             {QStringLiteral("encryptedInvoiceSize"), static_cast<qint64>(encrypted.size())},
                             {QStringLiteral("encryptedInvoiceContent"), QString::fromLatin1(encrypted.toBase64())},
                             {QStringLiteral("offlineMode"), false}});
}

std::optional<InvoiceStatus> parseInvoiceStatus(const QByteArray& body) {
  const std::optional<QJsonObject> object = objectOf(body);
  if (!object || !object->value(QLatin1String("status")).isObject()) return std::nullopt;
  InvoiceStatus invoice;
  invoice.status = parseStatus(object->value(QLatin1String("status")));
  // The same code-0 rule as for the authentication status.
  if (invoice.status.code == 0) return std::nullopt;
  invoice.ksefNumber = object->value(QLatin1String("ksefNumber")).toString();
  invoice.invoiceHash = object->value(QLatin1String("invoiceHash")).toString();
  invoice.invoicingDate = parseApiDateTime(object->value(QLatin1String("invoicingDate")).toString());
  invoice.acquisitionDate = parseApiDateTime(object->value(QLatin1String("acquisitionDate")).toString());
  // Extensions are read from inside status, not from the top level.
  const QJsonObject extensions = object->value(QLatin1String("status")).toObject().value(QLatin1String("extensions")).toObject();
  for (auto it = extensions.begin(); it != extensions.end(); ++it)
    invoice.extensions << it.key() + QStringLiteral(": ") + it.value().toVariant().toString();
  return invoice;
}

}  // namespace ksef
