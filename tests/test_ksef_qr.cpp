#include <gtest/gtest.h>

#include <QDate>

#include "fixtures.h"
#include "sale/ksef/ksef_qr.h"

namespace {

// Two files differing only in their line ends, each hashed on the command line
// (openssl dgst -sha256 -binary | base64, + / turned into - _, = dropped).
const QByteArray kLfInvoice =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Faktura><Fa><P_1>2026-02-01</P_1><P_2>FV/1/2026</P_2></Fa></Faktura>\n";
const QByteArray kCrLfInvoice =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Faktura><Fa><P_1>2026-02-01</P_1><P_2>FV/1/2026</P_2></Fa></Faktura>\r\n";

struct LinkCase {
  ksef::Environment environment;
  qint64 nip;
  QDate issued;
  QByteArray xml;
  const char* link;
};

// The link carries the exact bytes' hash in Base64URL without padding, the NIP as ten digits and
// the date day first with leading zeros, on the host of the environment.
TEST(KsefQr, VerificationLinkOfEachEnvironment) {
  const LinkCase cases[] = {
      {ksef::Environment::Test, 1111111111, QDate(2026, 2, 1), kLfInvoice,
       "https://qr-test.ksef.mf.gov.pl/invoice/1111111111/01-02-2026/Y5phn5f5oeiuTF5uD3D48UknOkX3SMR9Ldg4ISnNy0Y"},
      {ksef::Environment::Demo, 5260250274, QDate(2025, 12, 31), kCrLfInvoice,
       "https://qr-demo.ksef.mf.gov.pl/invoice/5260250274/31-12-2025/HNXyY6OOJ0eH_jSmEOGi74VLHX-M1dmYJIFVuTRvZG0"},
      {ksef::Environment::Production, 123456789, QDate(2026, 7, 9), QByteArray("Zażółć gęślą jaźń"),
       "https://qr.ksef.mf.gov.pl/invoice/0123456789/09-07-2026/vFNI_Xwt2Lv0EfC5JoJl98Lg0x6_MUaViCuBcMfh6dc"},
  };
  for (const LinkCase& c : cases)
    EXPECT_EQ(ksef::invoiceVerificationLink(c.environment, c.nip, c.issued, c.xml), QString::fromLatin1(c.link));
}

TEST(KsefQr, CaptionIsTheKsefNumberOrOffline) {
  const std::pair<QString, QString> cases[] = {
      {"5265877635-20250826-0100001AF629-AF", "5265877635-20250826-0100001AF629-AF"},
      {" 5265877635-20250826-0100001AF629-AF\n", "5265877635-20250826-0100001AF629-AF"},
      {"", "OFFLINE"},
      {"   ", "OFFLINE"},
  };
  for (const auto& [number, caption] : cases) EXPECT_EQ(ksef::verificationCaption(number), caption) << number.toStdString();
}

}  // namespace
