/*
 * Checks how ksef_settings stores and reads back the KSeF environment, the VAT exemption basis and
 * the seller's NIP, each test on a fresh database. The readers fall back to a default (Test, a
 * fixed basis, 0) whenever the stored text is missing or not one they accept.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "sale/ksef/ksef_settings.h"
#include "store/settings_store.h"

namespace {

// The base SetUp runs first, then CreateFreshDatabase, so the first test can expect no
// Ksef_Environment row.
class KsefSettingsTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    CreateFreshDatabase();
  }
};

// A file without the rows reads the defaults; each choice is stored under its code and read back.
TEST_F(KsefSettingsTest, EnvironmentIsStoredByCodeAndTestUntilChosen) {
  EXPECT_FALSE(store::setting("Ksef_Environment").has_value());
  EXPECT_EQ(ksef::storedEnvironment(), ksef::Environment::Test);

  const std::pair<ksef::Environment, QString> cases[] = {
      {ksef::Environment::Production, "prod"}, {ksef::Environment::Demo, "demo"}, {ksef::Environment::Test, "test"}};
  for (const auto& [environment, code] : cases) {
    ksef::storeEnvironment(environment);
    EXPECT_EQ(ReadSetting("Ksef_Environment"), code);
    EXPECT_EQ(ksef::storedEnvironment(), environment) << code.toStdString();
  }
  // A value the program never writes (edited by hand, a later version's) is no reason to send
  // invoices to production.
  for (const QString& odd : QStringList{"PROD", "produkcyjne", ""}) {
    // putSetting writes the raw text and bypasses storeEnvironment; the reader must still map any
    // unknown code, letter case included, to Test.
    store::putSetting("Ksef_Environment", odd);
    EXPECT_EQ(ksef::storedEnvironment(), ksef::Environment::Test) << odd.toStdString();
  }
}

TEST_F(KsefSettingsTest, ExemptionBasisIsTrimmedAndBlankReadsAsTheDefault) {
  EXPECT_EQ(ksef::storedExemptionBasis(), "art. 113 ust. 1 ustawy o VAT");
  // The surrounding spaces are dropped before storing, as the raw ReadSetting below shows.
  ksef::storeExemptionBasis("  art. 43 ust. 1 pkt 29 ustawy o VAT ");
  EXPECT_EQ(ReadSetting("Ksef_Exemption_Basis"), "art. 43 ust. 1 pkt 29 ustawy o VAT");
  EXPECT_EQ(ksef::storedExemptionBasis(), "art. 43 ust. 1 pkt 29 ustawy o VAT");
  // A basis of whitespace only reads back as the default.
  ksef::storeExemptionBasis(" \t");
  EXPECT_EQ(ksef::storedExemptionBasis(), "art. 113 ust. 1 ustawy o VAT");
}

TEST_F(KsefSettingsTest, SellerNipIsReadAsTenDigitsOrNone) {
  EXPECT_EQ(ksef::storedSellerNip(), 0) << "no row";
  // Spaces and hyphens are ignored and exactly ten digits are required, otherwise 0. "0123456789"
  // gives 123456789 because the result is a number. "+526025027" fails on both counts: a sign and
  // only nine digits.
  const std::pair<QString, qint64> cases[] = {
      {"5260250274", 5260250274},  {"526-025-02-74", 5260250274}, {" 526 025 02 74 ", 5260250274},
      {"0123456789", 123456789},   {"", 0},                       {"526025027", 0},
      {"52602502745", 0},          {"52602502a4", 0},             {"+526025027", 0},
  };
  for (const auto& [text, nip] : cases) {
    store::putSetting("Seller_NIP", text);
    EXPECT_EQ(ksef::storedSellerNip(), nip) << text.toStdString();
  }
}

}  // namespace
