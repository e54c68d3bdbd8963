/*
 * Checks the ksef crypto helpers: AES-256-CBC with PKCS#7 padding, RSA-OAEP with SHA-256 under
 * test certificates, Base64 SHA-256 digests, and reading and choosing public-key certificates from
 * a key list. Decryption goes through unqualified helpers from the test headers, so each
 * encryption is checked by a separate inverse. Bad keys, bad certificates, oversized input and
 * malformed lists are all expected to throw AppError.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/errors.h"
#include "fixtures.h"
#include "ksef/ksef_crypto.h"
#include "ksef_test_server.h"

namespace {

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt).
TEST(KsefCrypto, AesMatchesTheNistVectorAndPadsWithAWholeBlock) {
  const ksef::SymmetricKey key{QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
                               QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")};
  const QByteArray plain = QByteArray::fromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const QByteArray encrypted = ksef::aes256CbcEncrypt(plain, key);
  // Only the first 64 bytes are compared with the vector; the last 16 are the padding block.
  EXPECT_EQ(encrypted.left(64).toHex(),
            "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
            "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
  // PKCS#7: a text of whole blocks gets a whole block of padding.
  EXPECT_EQ(encrypted.size(), 80);
  EXPECT_EQ(aes256CbcDecrypt(encrypted, key.key, key.iv), plain);
}

TEST(KsefCrypto, AesRoundTripsEveryLengthAroundABlock) {
  const ksef::SymmetricKey key = ksef::freshSymmetricKey();
  for (const int length : {0, 1, 15, 16, 17, 31, 32, 1000}) {
    SCOPED_TRACE(length);
    const QByteArray plain(length, 'x');
    const QByteArray encrypted = ksef::aes256CbcEncrypt(plain, key);
    // Worked sizes: 0 or 15 bytes give 16, 16 or 17 give 32, and 1000 gives 1008.
    EXPECT_EQ(encrypted.size(), (length / 16 + 1) * 16);
    EXPECT_EQ(aes256CbcDecrypt(encrypted, key.key, key.iv), plain);
  }
}

TEST(KsefCrypto, FreshKeysHaveTheirSizesAndDiffer) {
  const ksef::SymmetricKey first = ksef::freshSymmetricKey();
  const ksef::SymmetricKey second = ksef::freshSymmetricKey();
  EXPECT_EQ(first.key.size(), 32);
  EXPECT_EQ(first.iv.size(), 16);
  EXPECT_NE(first.key, second.key);
  EXPECT_NE(first.iv, second.iv);
  // A 16-byte key must be refused: only a 32-byte key is accepted.
  EXPECT_THROW((void)ksef::aes256CbcEncrypt("x", {first.key.left(16), first.iv}), AppError);
}

TEST(KsefCrypto, RsaOaepWithSha256DecryptsUnderThePrivateKey) {
  const TestKey& key = sharedRsaKey(0);
  const QByteArray plain = "20251010-EC-0123456789-ABCDEF0123-45|nip-5265877635|abc|1752236636015";
  const QByteArray encrypted = ksef::rsaOaepEncrypt(key.certificateDer, plain);
  // The ciphertext is as long as the 2048-bit modulus, 256 bytes.
  EXPECT_EQ(encrypted.size(), 256);
  // The decryption asks for SHA-256 in OAEP and in MGF1: any other digest fails it.
  EXPECT_EQ(rsaOaepDecrypt(key, encrypted), plain);
  // OAEP is randomised.
  EXPECT_NE(ksef::rsaOaepEncrypt(key.certificateDer, plain), encrypted);
}

TEST(KsefCrypto, RsaRefusesWhatIsNoRsaCertificate) {
  EXPECT_THROW((void)ksef::rsaOaepEncrypt(makeEcKey().certificateDer, "x"), AppError);
  EXPECT_THROW((void)ksef::rsaOaepEncrypt(QByteArray("not a certificate"), "x"), AppError);
  // Longer than a 2048-bit key takes with OAEP SHA-256 (190 bytes).
  EXPECT_THROW((void)ksef::rsaOaepEncrypt(sharedRsaKey(0).certificateDer, QByteArray(191, 'x')), AppError);
}

TEST(KsefCrypto, Sha256Base64) {
  EXPECT_EQ(ksef::sha256Base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  EXPECT_EQ(ksef::sha256Base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

// The certificate is the Base64 of the text "der of" plus the id, so a parsed der can be compared
// as plain text.
QJsonObject keyEntry(const QString& id, const QString& from, const QString& to, const QStringList& usage) {
  return {{"certificate", QString::fromLatin1(QByteArray("der of " + id.toLatin1()).toBase64())},
          {"certificateId", id},
          {"publicKeyId", id},
          {"validFrom", from},
          {"validTo", to},
          {"usage", QJsonArray::fromStringList(usage)}};
}

TEST(KsefCrypto, PicksTheKeyValidNowForItsUsageLatestFirst) {
  const QByteArray list = QJsonDocument(QJsonArray{
      keyEntry("expired", "2023-01-01T00:00:00+00:00", "2025-01-01T00:00:00+00:00", {"KsefTokenEncryption"}),
      keyEntry("older", "2025-01-01T00:00:00+00:00", "2027-01-01T00:00:00+00:00", {"KsefTokenEncryption"}),
      keyEntry("newer", "2025-06-01T00:00:00.1234567+00:00", "2027-06-01T00:00:00+00:00", {"KsefTokenEncryption"}),
      keyEntry("future", "2026-01-01T00:00:00+00:00", "2028-01-01T00:00:00+00:00",
               {"KsefTokenEncryption", "SymmetricKeyEncryption"}),
      keyEntry("both", "2025-02-01T00:00:00+00:00", "2027-02-01T00:00:00+00:00",
               {"KsefTokenEncryption", "SymmetricKeyEncryption"}),
      QJsonObject{{"publicKeyId", "no certificate"}, {"usage", QJsonArray{"SymmetricKeyEncryption"}}},
  }).toJson();
  const QList<ksef::PublicKeyCertificate> keys = ksef::parsePublicKeyCertificates(list);
  // Six entries go in and five come out: the entry without a certificate is dropped, while the
  // expired one is kept.
  ASSERT_EQ(keys.size(), 5);
  EXPECT_EQ(keys[0].der, "der of expired");

  struct Case {
    const char* now;
    const char* usage;
    const char* expected;  // nullptr: none
  };
  // A worked case: on 2025-07-01 the token keys valid are older, both and newer, and newer has the
  // latest validFrom. On 2024-06-01 only expired holds a token key, and no key is valid for
  // symmetric use. The fractional validFrom of newer must still parse.
  const Case cases[] = {
      {"2025-07-01T00:00:00Z", ksef::kTokenEncryption, "newer"},
      {"2025-03-01T00:00:00Z", ksef::kTokenEncryption, "both"},
      {"2025-03-01T00:00:00Z", ksef::kSymmetricKeyEncryption, "both"},
      {"2024-06-01T00:00:00Z", ksef::kTokenEncryption, "expired"},
      {"2024-06-01T00:00:00Z", ksef::kSymmetricKeyEncryption, nullptr},
      {"2026-03-01T00:00:00Z", ksef::kSymmetricKeyEncryption, "future"},
      // validTo is the first moment no longer valid.
      {"2027-06-01T00:00:00Z", ksef::kTokenEncryption, "future"},
      {"2030-01-01T00:00:00Z", ksef::kTokenEncryption, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.now) + " " + c.usage);
    const std::optional<ksef::PublicKeyCertificate> picked =
        ksef::pickCertificate(keys, QLatin1String(c.usage), QDateTime::fromString(QLatin1String(c.now), Qt::ISODate));
    if (!c.expected) {
      EXPECT_FALSE(picked.has_value());
    } else {
      ASSERT_TRUE(picked.has_value());
      EXPECT_EQ(picked->publicKeyId, QLatin1String(c.expected));
    }
  }
}

TEST(KsefCrypto, AKeyListThatIsNoListIsRefused) {
  // A JSON object and non-JSON text are both refused, while an empty array simply yields no keys.
  EXPECT_THROW((void)ksef::parsePublicKeyCertificates("{\"certificate\":\"x\"}"), AppError);
  EXPECT_THROW((void)ksef::parsePublicKeyCertificates("<html>"), AppError);
  EXPECT_TRUE(ksef::parsePublicKeyCertificates("[]").isEmpty());
}

}  // namespace
