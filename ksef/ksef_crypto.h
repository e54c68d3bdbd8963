#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The cryptography KSeF asks of a client: its published encryption keys, RSA-OAEP for the token
// and the invoice key, AES-256-CBC for the invoice, SHA-256 for hashes. Every function either
// gives its result or throws AppError with a Polish text; none of them logs anything.
namespace ksef {

// What the keys are published for (the `usage` values of the key list).
inline constexpr char kTokenEncryption[] = "KsefTokenEncryption";
inline constexpr char kSymmetricKeyEncryption[] = "SymmetricKeyEncryption";

// One entry of GET /security/public-key-certificates.
struct PublicKeyCertificate {
  QByteArray der;       // the X.509 certificate
  QString publicKeyId;  // sent back as given, naming the key a request was encrypted with
  QDateTime validFrom;
  QDateTime validTo;
  QStringList usage;
};

// Reads the key list. Entries missing the certificate or its dates are left out; a body that is
// not a JSON array throws.
QList<PublicKeyCertificate> parsePublicKeyCertificates(const QByteArray& json);

// The certificate for `usage` valid at `now` (validFrom <= now < validTo); among several, the
// one with the latest validFrom, as the key rotation rules ask.
std::optional<PublicKeyCertificate> pickCertificate(const QList<PublicKeyCertificate>& certificates,
                                                    const QString& usage, const QDateTime& now);

// RSAES-OAEP with SHA-256 and MGF1-SHA-256 under the RSA key of a DER certificate. Throws when
// the certificate cannot be read, holds no RSA key, or the text is too long for the key.
QByteArray rsaOaepEncrypt(const QByteArray& certificateDer, const QByteArray& plain);

// An AES-256 key with its CBC initialisation vector.
struct SymmetricKey {
  QByteArray key;  // 32 bytes
  QByteArray iv;   // 16 bytes
};

// A key and vector from OpenSSL's random generator, new on every call.
SymmetricKey freshSymmetricKey();

// AES-256-CBC with PKCS#7 padding: always a whole number of 16-byte blocks, at least one more
// byte than the plain text.
QByteArray aes256CbcEncrypt(const QByteArray& plain, const SymmetricKey& key);

QByteArray sha256(const QByteArray& data);
// SHA-256 in standard Base64 with padding, the API's form of every hash.
QString sha256Base64(const QByteArray& data);

}  // namespace ksef
