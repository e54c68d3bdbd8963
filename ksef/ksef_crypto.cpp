/*
 * Reads KSeF's published key list, picks the certificate to use, and does the encryption and
 * hashing around it with OpenSSL. Each OpenSSL object sits in a unique_ptr whose deleter is the
 * matching free function, so a throw halfway through releases what was already made. No function
 * returns an error status: fail() empties OpenSSL's error queue and throws AppError with a Polish
 * text. The usual path is to parse, pick by usage and time, then call rsaOaepEncrypt with the
 * chosen certificate's der, while aes256CbcEncrypt takes a key from freshSymmetricKey.
 */
#include "ksef/ksef_crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "base/errors.h"
#include "ksef/ksef_api.h"

namespace ksef {
namespace {

// A unique_ptr deleter that calls the OpenSSL free function given as its template argument, so one
// template serves certificates, key contexts and cipher contexts.
template <auto Free>
struct Freer {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};
using X509Ptr = std::unique_ptr<X509, Freer<X509_free>>;
using KeyContextPtr = std::unique_ptr<EVP_PKEY_CTX, Freer<EVP_PKEY_CTX_free>>;
using CipherContextPtr = std::unique_ptr<EVP_CIPHER_CTX, Freer<EVP_CIPHER_CTX_free>>;

// OpenSSL's queue keeps what went wrong for whoever asks next; nobody here asks, so empty it.
[[noreturn]] void fail(const QString& text) {
  ERR_clear_error();
  throw AppError(text);
}

}  // namespace

QList<PublicKeyCertificate> parsePublicKeyCertificates(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray())
    fail(QStringLiteral("KSeF podał listę kluczy publicznych w nieznanej postaci."));
  QList<PublicKeyCertificate> certificates;
  const QJsonArray entries = document.array();
  for (const QJsonValue& value : entries) {
    // A value that is not an object becomes an empty object, which leaves empty der and invalid
    // dates, so the check below skips it instead of throwing.
    const QJsonObject entry = value.toObject();
    PublicKeyCertificate certificate;
    certificate.der = QByteArray::fromBase64(entry.value(QLatin1String("certificate")).toString().toLatin1());
    certificate.publicKeyId = entry.value(QLatin1String("publicKeyId")).toString();
    certificate.validFrom = parseApiDateTime(entry.value(QLatin1String("validFrom")).toString());
    certificate.validTo = parseApiDateTime(entry.value(QLatin1String("validTo")).toString());
    const QJsonArray usage = entry.value(QLatin1String("usage")).toArray();
    for (const QJsonValue& item : usage) certificate.usage << item.toString();
    // Usage and publicKeyId are not checked here; an entry with no usage stays in the list, but
    // pickCertificate never chooses it.
    if (certificate.der.isEmpty() || !certificate.validFrom.isValid() || !certificate.validTo.isValid()) continue;
    certificates << certificate;
  }
  return certificates;
}

std::optional<PublicKeyCertificate> pickCertificate(const QList<PublicKeyCertificate>& certificates,
                                                    const QString& usage, const QDateTime& now) {
  std::optional<PublicKeyCertificate> best;
  for (const PublicKeyCertificate& certificate : certificates) {
    if (!certificate.usage.contains(usage)) continue;
    // The window is half-open: at now == validFrom the certificate counts, and at now == validTo
    // it no longer does.
    if (now < certificate.validFrom || now >= certificate.validTo) continue;
    // The comparison is strict, so of two valid entries with the same validFrom the earlier one in
    // list order stays; with validFrom T1 < T2, both still valid, the T2 one wins.
    if (!best || certificate.validFrom > best->validFrom) best = certificate;
  }
  return best;
}

QByteArray rsaOaepEncrypt(const QByteArray& certificateDer, const QByteArray& plain) {
  // d2i_X509 advances the pointer it is given, so it gets this copy and not the array's own data
  // pointer.
  const auto* cursor = reinterpret_cast<const unsigned char*>(certificateDer.constData());
  const X509Ptr certificate(d2i_X509(nullptr, &cursor, certificateDer.size()));
  if (!certificate) fail(QStringLiteral("Nie można odczytać certyfikatu klucza publicznego KSeF."));
  EVP_PKEY* key = X509_get0_pubkey(certificate.get());  // owned by the certificate
  if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA)
    fail(QStringLiteral("Certyfikat klucza publicznego KSeF nie zawiera klucza RSA."));

  const KeyContextPtr context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  // The first EVP_PKEY_encrypt, with a null output, only puts the largest possible result length
  // into size; a text too long for the key makes this chain fail.
  size_t size = 0;
  if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha256()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(context.get(), EVP_sha256()) <= 0 ||
      EVP_PKEY_encrypt(context.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(plain.constData()),
                       plain.size()) <= 0)
    fail(QStringLiteral("Nie można przygotować szyfrowania kluczem publicznym KSeF."));
  QByteArray encrypted(static_cast<qsizetype>(size), Qt::Uninitialized);
  if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char*>(encrypted.data()), &size,
                       reinterpret_cast<const unsigned char*>(plain.constData()), plain.size()) <= 0)
    fail(QStringLiteral("Nie można zaszyfrować danych kluczem publicznym KSeF."));
  // The second call set size to the real length written, which may be below the estimate used to
  // allocate.
  encrypted.resize(static_cast<qsizetype>(size));
  return encrypted;
}

SymmetricKey freshSymmetricKey() {
  // 32 key bytes for AES-256 and 16 for the CBC vector, left uninitialised for RAND_bytes to
  // overwrite in place.
  SymmetricKey material{QByteArray(32, Qt::Uninitialized), QByteArray(16, Qt::Uninitialized)};
  // Only a return of 1 counts as success; any other value fails.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(material.key.data()), material.key.size()) != 1 ||
      RAND_bytes(reinterpret_cast<unsigned char*>(material.iv.data()), material.iv.size()) != 1)
    fail(QStringLiteral("Generator liczb losowych nie dał klucza szyfrowania."));
  return material;
}

QByteArray aes256CbcEncrypt(const QByteArray& plain, const SymmetricKey& key) {
  // Callers may pass a key built elsewhere, so the lengths are checked before OpenSSL reads past
  // them.
  if (key.key.size() != 32 || key.iv.size() != 16) fail(QStringLiteral("Klucz szyfrowania faktury ma złą długość."));
  const CipherContextPtr context(EVP_CIPHER_CTX_new());
  // PKCS#7 padding is the cipher context's default.
  if (!context || EVP_EncryptInit_ex2(context.get(), EVP_aes_256_cbc(),
                                      reinterpret_cast<const unsigned char*>(key.key.constData()),
                                      reinterpret_cast<const unsigned char*>(key.iv.constData()), nullptr) != 1)
    fail(QStringLiteral("Nie można przygotować szyfrowania faktury."));
  // Padding adds 1 to 16 bytes, so this room is always enough: 20 plain bytes give 32, and 32 give
  // 48.
  QByteArray encrypted(plain.size() + 16, Qt::Uninitialized);
  int written = 0;
  int tail = 0;
  auto* out = reinterpret_cast<unsigned char*>(encrypted.data());
  if (EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(plain.constData()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), out + written, &tail) != 1)
    fail(QStringLiteral("Nie można zaszyfrować faktury."));
  // For 20 plain bytes, Update writes one 16-byte block and keeps 4, Final pads and writes 16
  // more, so the result is 32.
  encrypted.resize(written + tail);
  return encrypted;
}

QByteArray sha256(const QByteArray& data) {
  QByteArray digest(32, Qt::Uninitialized);
  unsigned int size = 0;
  // The output length is checked as well, so the digest is always exactly 32 bytes.
  if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), reinterpret_cast<unsigned char*>(digest.data()),
                 &size, EVP_sha256(), nullptr) != 1 ||
      size != 32)
    fail(QStringLiteral("Nie można obliczyć skrótu SHA-256."));
  return digest;
}

QString sha256Base64(const QByteArray& data) {
  // Base64 is ASCII, so Latin-1 reads it losslessly; 32 bytes give 44 characters ending in one
  // '='.
  return QString::fromLatin1(sha256(data).toBase64());
}

}  // namespace ksef
