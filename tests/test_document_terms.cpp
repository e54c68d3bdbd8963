/*
 * Tests the parts a sale document's terms are built from. buyerFromLines reads a name and NIP from
 * the buyer's lines. checks reads, validates and formats Polish bank account numbers. paymentTerms
 * combines the payment method, due date, document date and buyer id with the account stored in
 * settings. The text helpers turn the terms into printed lines and print nothing when there are no
 * terms.
 */
#include <gtest/gtest.h>

#include "base/checks.h"
#include "base/encodings.h"
#include "fixtures.h"
#include "sale/documents/document_terms.h"
#include "store/settings_store.h"

// The buyer's name and NIP as the buyer's lines give them.
TEST(DocumentTerms, BuyerFromLines) {
  // Each case gives the lines, the name taken, the NIP found (0 for none) and whether a found NIP
  // fails its check digit, which still yields a result.
  struct Case {
    QStringList lines;
    const char* name;
    qint64 nip;
    bool checkDigitFails;
  } cases[] = {
      {{"  Firma Ala Sp. z o.o. ", "ul. Długa 5", "NIP: 526-025-02-74"}, "Firma Ala Sp. z o.o.", 5260250274, false},
      {{"Jan Kowalski", "nip 526 025 02 74"}, "Jan Kowalski", 5260250274, false},
      {{"Jan Kowalski", "5260250274"}, "Jan Kowalski", 5260250274, false},
      // The first line is the name even when it holds digits; a postcode line is no NIP.
      {{"5260250274", "00-001 Warszawa"}, "5260250274", 0, false},
      {{"Jan Kowalski", "NIP 5260250275"}, "Jan Kowalski", 5260250275, true},
      {{"Jan Kowalski", "tel. 600 100 200"}, "Jan Kowalski", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join('|').toStdString());
    const Result<BuyerText> buyer = buyerFromLines(c.lines);
    ASSERT_TRUE(buyer.ok());
    EXPECT_EQ(buyer->name, QString::fromUtf8(c.name));
    // details are the lines as typed, untrimmed, each ended with CRLF, whatever was read from
    // them.
    EXPECT_EQ(buyer->details, c.lines.join("\r\n") + "\r\n");
    EXPECT_EQ(buyer->nip, c.nip);
    EXPECT_EQ(buyer->nipCheckDigitFails, c.checkDigitFails);
  }
  // No lines at all, or a blank first line, fail even when later lines hold text.
  for (const QStringList& empty : {QStringList(), QStringList{"   ", "ul. Długa 5"}})
    EXPECT_EQ(buyerFromLines(empty).messages(), QStringList{"Wpisz dane nabywcy: pierwszy wiersz to jego nazwa."});
}

TEST(DocumentTerms, PolishBankAccounts) {
  struct Case {
    const char* typed;
    bool valid;
  } cases[] = {
      {"61109010140000071219812874", true},
      {"61 1090 1014 0000 0712 1981 2874", true},
      {"PL61 1090 1014 0000 0712 1981 2874", true},
      {" pl 27114020040000300201355387 ", true},
      {"61 1090 1014 0000 0712 1981 2875", false},  // one digit mistyped
      {"16 1090 1014 0000 0712 1981 2874", false},  // check digits swapped
      {"61 1090 1014 0000 0712 1981 287", false},   // 25 digits
      {"61-1090-1014-0000-0712-1981-2874", false},
      {"DE89370400440532013000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Spaces, surrounding blanks and a PL prefix in either case are accepted; a hyphenated form,
    // 25 digits, a foreign IBAN, a changed digit or swapped check digits are not.
    EXPECT_EQ(checks::bankAccountValid(checks::bankAccountDigits(QString::fromUtf8(c.typed))), c.valid);
  }
  // Twenty-six digits are grouped as 2 and then six groups of 4.
  EXPECT_EQ(checks::formatBankAccount("61109010140000071219812874"), "61 1090 1014 0000 0712 1981 2874");
}

class PaymentTermsTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // Each test starts on a fresh database, so the settings written below are the only ones.
    CreateFreshDatabase();
  }
};

TEST_F(PaymentTermsTest, TermsTakeTheAccountInForceAndRefuseADueDateBeforeTheDocument) {
  // The account in the terms comes from the Bank_Account setting at the time paymentTerms runs.
  WriteSetting("61109010140000071219812874", "Bank_Account");
  const QDate doc(2025, 4, 2);
  // Arguments: method, a flag (true in the cash case, where it adds the second line of the method
  // text), the picker's due date, the document date and the buyer id.
  const Result<store::PaymentTerms> transfer = paymentTerms("przelew", false, QDate(2025, 4, 16), doc, 7);
  ASSERT_TRUE(transfer.ok());
  EXPECT_EQ(transfer->due, enc::dateToSeconds(QDate(2025, 4, 16)));
  EXPECT_EQ(transfer->account, "61109010140000071219812874");
  EXPECT_EQ(transfer->buyerId, 7);
  EXPECT_EQ(paymentDueText(*transfer), "Termin płatności: 2025-04-16");
  EXPECT_EQ(bankAccountText(*transfer), "Numer rachunku: 61 1090 1014 0000 0712 1981 2874");
  EXPECT_EQ(paymentMethodText(*transfer), "Forma płatności: przelew");

  // Only a transfer has a due date; the picker's value is ignored for the others.
  const Result<store::PaymentTerms> cash = paymentTerms("gotówka", true, QDate(2020, 1, 1), doc, std::nullopt);
  ASSERT_TRUE(cash.ok());
  EXPECT_FALSE(cash->due.has_value());
  EXPECT_EQ(paymentDueText(*cash), "");
  EXPECT_EQ(bankAccountText(*cash), "");
  EXPECT_EQ(paymentMethodText(*cash), "Forma płatności: gotówka<br />Zapłacono gotówką");

  // A due date the day before the document is refused.
  EXPECT_EQ(paymentTerms("przelew", false, QDate(2025, 4, 1), doc, std::nullopt).messages(),
            QStringList{"Termin płatności nie może przypadać przed datą dokumentu."});
  EXPECT_EQ(paymentTerms("przelew", false, std::nullopt, doc, std::nullopt).messages(),
            QStringList{"Pole „Termin płatności” nie zawiera daty. Wybierz datę."});
  // 2038-01-20 is beyond the range a stored date may take, refused with one message.
  EXPECT_EQ(paymentTerms("przelew", false, QDate(2038, 1, 20), doc, std::nullopt).messages().size(), 1);
  // No terms at all: a document issued before there were any prints nothing.
  EXPECT_EQ(paymentMethodText(std::nullopt) + paymentDueText(std::nullopt) + bankAccountText(std::nullopt), "");
}
