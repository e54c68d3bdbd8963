/*
 * Tests saved buyers and payment terms on the sales frame. Each test starts from three sales of
 * one day, each with a different NIP situation, and two saved buyers; the frame is initialised and
 * the document page opened. The tests then drive the buyer combo, the memo, the date pickers and
 * the buttons by object name, and read the results back through the store functions and the buyers
 * list. Confirmations are settled by answers queued in recorder_.answers, one per question, in the
 * order asked. A second fixture seeds the tables with raw SQL to check how the store counts each
 * buyer's documents and finds its latest date.
 */
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>
#include <vector>

#include "base/encodings.h"
#include "controls/VYR.CheckBox.h"
#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "sale/recording/new_sale_page.h"
#include "sale/documents/sale_document.h"
#include "sale/sales_model.h"
#include "store/buyers_store.h"
#include "store/documents_store.h"
#include "store/settings_store.h"

// Saved buyers and payment terms, driven through the sales frame's controls.
namespace {
// Stored buyer details use CRLF line ends with a trailing one; the memo shows them with LF and
// without the last break, and the issued document keeps this CRLF form.
const QString kBuyerA = QStringLiteral("Firma Ala Sp. z o.o.\r\nul. Długa 5\r\nNIP 526-025-02-74\r\n");

class SaleBuyersTest : public FrameTest<TFrame_Sale> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    // The store keeps dates as seconds, so every sale gets the same day, 2025-04-01, one day
    // before the document date used by Assign.
    const qint64 day = enc::dateToSeconds(QDate(2025, 4, 1));
    // The arguments are the day, the price in hundredths (12,50), the quantity scaled by 1000 (one
    // unit), 0, the sale's NIP (0: none), the product and the unit. This sale has no NIP, so it
    // never triggers the mismatch question.
    frame_->newSalePage()->InsertSale(day, 1250, 1000, 0, 0, "Kawa", "Sztuka");
    // This NIP differs from the one saved for kBuyerA, so issuing this sale to that buyer raises
    // the mismatch question.
    frame_->newSalePage()->InsertSale(day, 700, 1000, 0, 7740001454, "Herbata", "Sztuka");
    // This NIP equals kBuyerA's, so issuing it to that buyer asks only the usual confirmation.
    frame_->newSalePage()->InsertSale(day, 300, 1000, 0, 5260250274, "Cukier", "Sztuka");
    // The buyers are saved before InitFrame so that the combo reads them: the placeholder plus two
    // buyers gives a count of 3.
    store::saveBuyer("Firma Ala Sp. z o.o.", kBuyerA, 5260250274);
    // NIP 0 saves a buyer without a NIP; the store test below shows that such a buyer counts only
    // documents issued to it.
    store::saveBuyer("Bolek", "Bolek\r\n", 0);
    frame_->InitFrame();
    // Opens the document page, where Cmb_Buyer, Memo1, Dt_Doc and Button4 are found.
    frame_->BCButtonFocus8Click();
  }
  SalesModel* Model() { return frame_->sales(); }
  // Ticks every row whose product matches. The fixture's products are unique, so one row is
  // ticked.
  void Tick(const char* product) {
    for (int r = 0; r < Model()->rowCount(); ++r)
      if (Model()->cellText(r, SalesModel::ColProduct) == QString::fromUtf8(product)) Model()->setTicked(r, true);
  }
  // Picks the drop-down's entry as a user does, with the keyboard.
  void ChooseBuyer(const QString& name) {
    // The combo is worked through key presses rather than setCurrentIndex, so it changes as it
    // would for a user.
    auto* combo = W<QComboBox>("Cmb_Buyer");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    // Stops on the match or on the last entry; a missing name ends on the last entry and fails the
    // assertion below.
    while (combo->currentText() != name && combo->currentIndex() < combo->count() - 1)
      QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), name);
  }
  // The document date 2025-04-02 later shows up as the buyer's last-document date, and it is the
  // date from which the default payment due date is counted.
  void Assign() {
    W<DatePicker>("Dt_Doc")->setSelectedDate(QDate(2025, 4, 2));
    Click("Button4");
  }
  QString Memo() { return W<QPlainTextEdit>("Memo1")->toPlainText(); }
  // Linear search over allBuyers by exact name, returning nullopt when no buyer has it; callers
  // use -> only where the buyer must exist.
  std::optional<store::Buyer> Listed(const QString& name) {
    for (const store::Buyer& b : store::allBuyers())
      if (b.name == name) return b;
    return std::nullopt;
  }
};
}  // namespace

TEST_F(SaleBuyersTest, AChosenBuyerFillsTheFieldAndGoesOnTheDocument) {
  auto* combo = W<QComboBox>("Cmb_Buyer");
  // The placeholder comes first, then the saved buyers sorted by name.
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "— nowy nabywca —");
  EXPECT_EQ(combo->itemText(1), "Bolek");  // by name
  ChooseBuyer("Firma Ala Sp. z o.o.");
  EXPECT_EQ(Memo(), "Firma Ala Sp. z o.o.\nul. Długa 5\nNIP 526-025-02-74");

  // Cukier carries the chosen buyer's NIP, so no mismatch question is expected.
  Tick("Cukier");
  Assign();
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  // The same NIP on both sides: only the usual question.
  EXPECT_EQ(recorder_.questions, QStringList{"Sprawdź poprawność danych. Czy chcesz kontynować?"});
  const std::optional<store::SaleDocumentHeader> document = ReadSaleDocument(1);
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->buyer, kBuyerA);
  // Without any change to the payment controls, the terms stay at their defaults, cash and paid,
  // and keep the id of the chosen buyer.
  const std::optional<store::PaymentTerms> terms = store::documentTerms(1);
  ASSERT_TRUE(terms.has_value());
  EXPECT_EQ(terms->buyerId, Listed("Firma Ala Sp. z o.o.")->id);
  EXPECT_EQ(terms->method, "gotówka");
  EXPECT_TRUE(terms->paid);

  // The list counts it.
  Click("Button_Buyers");
  auto* list = W<QTreeView>("ListBuyers");
  // The list uses the same name order as the combo; the columns are name, NIP, number of documents
  // and the date of the latest one.
  ASSERT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(list->model()->index(1, 0).data().toString(), "Firma Ala Sp. z o.o.");
  EXPECT_EQ(list->model()->index(1, 1).data().toString(), "5260250274");
  EXPECT_EQ(list->model()->index(1, 2).data().toString(), "1");
  EXPECT_EQ(list->model()->index(1, 3).data().toString(), "2025-04-02");
  // The buyer without a NIP has no documents.
  EXPECT_EQ(list->model()->index(0, 2).data().toString(), "0");

  // Typing another buyer over the chosen one leaves the choice.
  ChooseBuyer("Bolek");
  // Editing the memo after a choice resets the combo to the placeholder at index 0, so the
  // document will not be linked to the buyer chosen before.
  W<QPlainTextEdit>("Memo1")->setPlainText("Lolek\nul. Krótka 1");
  EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(SaleBuyersTest, SavingANameAgainAsksBeforeReplacing) {
  auto* memo = W<QPlainTextEdit>("Memo1");
  memo->setPlainText("Zakład Cezary\nul. Stara 1");
  // A new name is saved without asking, stored in CRLF form and then selected in the combo.
  Click("Button_SaveBuyer");
  EXPECT_TRUE(recorder_.questions.isEmpty());
  EXPECT_EQ(Listed("Zakład Cezary")->details, "Zakład Cezary\r\nul. Stara 1\r\n");
  EXPECT_EQ(W<QComboBox>("Cmb_Buyer")->currentText(), "Zakład Cezary");

  memo->setPlainText("Zakład Cezary\nul. Nowa 2\nNIP 5260250274");
  // One "no" is queued for the replace question; declining keeps both the old details and the old
  // NIP of 0.
  recorder_.answers = {false};
  Click("Button_SaveBuyer");
  EXPECT_EQ(recorder_.questions, QStringList{"Nabywca „Zakład Cezary” już istnieje. Zastąpić jego dane?"});
  EXPECT_EQ(Listed("Zakład Cezary")->details, "Zakład Cezary\r\nul. Stara 1\r\n");
  EXPECT_EQ(Listed("Zakład Cezary")->nip, 0);

  recorder_.answers = {true};
  Click("Button_SaveBuyer");
  // After "yes", the NIP is taken from the "NIP" line of the text: 5260250274.
  EXPECT_EQ(Listed("Zakład Cezary")->details, "Zakład Cezary\r\nul. Nowa 2\r\nNIP 5260250274\r\n");
  EXPECT_EQ(Listed("Zakład Cezary")->nip, 5260250274);
  // Two fixture buyers plus this one: replacing updated the row instead of adding another.
  EXPECT_EQ(store::allBuyers().size(), 3u);

  // A NIP whose check digit does not fit is asked about first; "Nie" stores nothing.
  memo->setPlainText("Darek\nNIP 5260250275");
  recorder_.questions.clear();
  recorder_.answers = {false};
  Click("Button_SaveBuyer");
  EXPECT_EQ(recorder_.questions, QStringList{"Numer NIP 5260250275 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?"});
  EXPECT_FALSE(Listed("Darek").has_value());
  // An empty field is refused.
  memo->clear();
  Click("Button_SaveBuyer");
  EXPECT_EQ(recorder_.messages, QStringList{"Wpisz dane nabywcy: pierwszy wiersz to jego nazwa."});
  EXPECT_EQ(store::allBuyers().size(), 3u);
}

TEST_F(SaleBuyersTest, DeletingABuyerLeavesItsDocumentsAsIssued) {
  ChooseBuyer("Firma Ala Sp. z o.o.");
  Tick("Cukier");
  Assign();
  ASSERT_TRUE(ReadSaleDocument(1).has_value());

  Click("Button_Buyers");
  auto* list = W<QTreeView>("ListBuyers");
  // Row 1 is the company buyer, sorted after the short name in row 0.
  list->setCurrentIndex(list->model()->index(1, 0));
  recorder_.answers = {false};
  Click("Button_DeleteBuyer");
  EXPECT_EQ(recorder_.questions.last(), "Usunąć nabywcę „Firma Ala Sp. z o.o.”?");
  EXPECT_TRUE(Listed("Firma Ala Sp. z o.o.").has_value());

  // Reselected before the second delete, this time with no "no" queued.
  list->setCurrentIndex(list->model()->index(1, 0));
  Click("Button_DeleteBuyer");
  EXPECT_FALSE(Listed("Firma Ala Sp. z o.o.").has_value());
  EXPECT_EQ(list->model()->rowCount(), 1);
  // The combo loses the deleted buyer too: the placeholder plus one buyer.
  EXPECT_EQ(W<QComboBox>("Cmb_Buyer")->count(), 2);
  // The issued document keeps its copied buyer text and its terms, and no document is removed.
  EXPECT_EQ(ReadSaleDocument(1)->buyer, kBuyerA);
  EXPECT_EQ(store::documentTerms(1)->method, "gotówka");
  EXPECT_EQ(store::allDocuments().size(), 1u);
}

TEST_F(SaleBuyersTest, ABuyerWithAnotherNipIsAskedAbout) {
  const QString mismatch = "NIP nabywcy (5260250274) różni się od NIP w sprzedaży (7740001454). Kontynuować?";
  ChooseBuyer("Firma Ala Sp. z o.o.");
  Tick("Herbata");
  // "Yes" to the usual confirmation, then "no" to the mismatch, which is asked second: nothing is
  // stored.
  recorder_.answers = {true, false};
  Assign();
  EXPECT_EQ(recorder_.questions, QStringList({"Sprawdź poprawność danych. Czy chcesz kontynować?", mismatch}));
  EXPECT_FALSE(ReadSaleDocument(1).has_value());
  EXPECT_TRUE(store::allDocuments().empty());

  recorder_.questions.clear();
  // With both answered "yes", the document is issued under the chosen buyer's text despite the
  // mismatch.
  recorder_.answers = {true, true};
  Assign();
  EXPECT_EQ(recorder_.questions, QStringList({"Sprawdź poprawność danych. Czy chcesz kontynować?", mismatch}));
  ASSERT_TRUE(ReadSaleDocument(1).has_value());
  EXPECT_EQ(ReadSaleDocument(1)->buyer, kBuyerA);

  // A sale without a NIP is no mismatch.
  recorder_.questions.clear();
  // Kawa has no NIP (0), so only the usual question comes and a second document is issued.
  Tick("Kawa");
  Assign();
  EXPECT_EQ(recorder_.questions, QStringList{"Sprawdź poprawność danych. Czy chcesz kontynować?"});
  EXPECT_EQ(store::allDocuments().size(), 2u);
}

TEST_F(SaleBuyersTest, PaymentMethodSetsPaidAndDueAndIsStored) {
  auto* method = W<QComboBox>("Cmb_PaymentMethod");
  auto* paid = W<TVYRCheckbox>("Chk_Paid");
  auto* due = W<DatePicker>("Dt_PaymentDue");
  EXPECT_EQ(method->currentText(), "gotówka");
  // The four methods are cash, transfer, card and BLIK, as used below.
  EXPECT_EQ(method->count(), 4);
  EXPECT_TRUE(paid->Checked());
  EXPECT_FALSE(due->isEnabled());

  // The document date is set first, because the default due date is counted from it: 2025-04-02
  // plus 14 days gives 2025-04-16.
  W<DatePicker>("Dt_Doc")->setSelectedDate(QDate(2025, 4, 2));
  method->setCurrentText("przelew");
  EXPECT_FALSE(paid->Checked());
  EXPECT_TRUE(due->isEnabled());
  EXPECT_EQ(due->selectedDate(), QDate(2025, 4, 16));
  // A due date before the document is refused, nothing stored.
  W<QPlainTextEdit>("Memo1")->setPlainText("Bolek");
  Tick("Kawa");
  // A due date of 2025-04-01 falls a day before the document date, so it is refused before
  // anything is stored.
  due->setSelectedDate(QDate(2025, 4, 1));
  Click("Button4");
  EXPECT_EQ(recorder_.messages, QStringList{"Termin płatności nie może przypadać przed datą dokumentu."});
  EXPECT_TRUE(store::allDocuments().empty());

  due->setSelectedDate(QDate(2025, 4, 30));
  recorder_.messages.clear();
  Click("Button4");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  const std::optional<store::PaymentTerms> terms = store::documentTerms(1);
  ASSERT_TRUE(terms.has_value());
  EXPECT_EQ(terms->method, "przelew");
  EXPECT_FALSE(terms->paid);
  // The due date is stored in seconds, the same form the store uses for sale days.
  EXPECT_EQ(terms->due, enc::dateToSeconds(QDate(2025, 4, 30)));
  EXPECT_FALSE(terms->buyerId.has_value());  // typed, not chosen

  // Every method but transfer sets paid again and disables the due date; the loop ends on cash,
  // back at the default.
  for (const char* other : {"karta", "BLIK", "gotówka"}) {
    method->setCurrentText(QString::fromUtf8(other));
    EXPECT_TRUE(paid->Checked()) << other;
    EXPECT_FALSE(due->isEnabled()) << other;
  }
}

TEST_F(SaleBuyersTest, TheSellersAccountIsCheckedBeforeItIsStored) {
  // Opens the seller page, where Memo3, Edit_BankAccount, Button3 and Lbl_SellerSaved are found.
  frame_->BCButtonFocus10Click();
  auto* account = W<TEdit>("Edit_BankAccount");
  W<QPlainTextEdit>("Memo3")->setPlainText("Nowy sprzedawca");
  // The test expects this number to be refused, and neither the account nor the seller text is
  // written.
  account->setText("61 1090 1014 0000 0712 1981 2875");
  Click("Button3");
  ASSERT_EQ(recorder_.messages.size(), 1);
  EXPECT_TRUE(recorder_.messages[0].startsWith("Numer rachunku bankowego jest niepoprawny."));
  // Nothing of the page was stored, and no confirmation says otherwise.
  EXPECT_FALSE(W<QLabel>("Lbl_SellerSaved")->isVisible());
  EXPECT_EQ(ReadSetting("Bank_Account"), "");
  EXPECT_NE(ReadSetting("Seller"), "Nowy sprzedawca\r\n");

  // Accepted with the country prefix and spaces; it is stored as the bare 26 digits, and the
  // message count stays at 1, so no new message appears.
  account->setText("PL61 1090 1014 0000 0712 1981 2874");
  Click("Button3");
  EXPECT_EQ(recorder_.messages.size(), 1);
  EXPECT_EQ(ReadSetting("Bank_Account"), "61109010140000071219812874");
  EXPECT_EQ(ReadSetting("Seller"), "Nowy sprzedawca\r\n");
  EXPECT_TRUE(W<QLabel>("Lbl_SellerSaved")->isVisible());
  EXPECT_EQ(W<QLabel>("Lbl_SellerSaved")->text(), "Zapisano dane sprzedawcy.");
  account->clear();
  // Opening the page again reads the stored account and shows it in groups: two digits, then
  // groups of four.
  frame_->BCButtonFocus10Click();
  EXPECT_EQ(account->text(), "61 1090 1014 0000 0712 1981 2874");
  // An emptied field removes the account.
  account->clear();
  // Saving an empty field leaves the Bank_Account setting empty.
  Click("Button3");
  EXPECT_EQ(ReadSetting("Bank_Account"), "");
}

TEST_F(SaleBuyersTest, ChoosingANewBuyerEmptiesTheBuyersField) {
  ChooseBuyer("Bolek");
  EXPECT_FALSE(Memo().isEmpty());
  // Choosing the placeholder clears the memo for a new buyer to be typed.
  ChooseBuyer("— nowy nabywca —");
  EXPECT_EQ(Memo(), "");
}

// How many documents each saved buyer has, and the latest one's date: those issued to it, and those
// whose sales carry its NIP (issued before it was saved, or typed by hand), each once.
namespace {
// No frame here: the tables are filled directly and only store::allBuyers is checked.
class BuyersStoreTest : public DialogsTest {};
}  // namespace

TEST_F(BuyersStoreTest, ABuyersDocumentsCountByTheSavedBuyerAndByItsNip) {
  CreateFreshDatabase();
  QSqlQuery q(DbConnection->database());
  // Each statement must succeed; a failing SQL text is printed with the failure.
  const auto run = [&q](const QString& sql) { ASSERT_TRUE(q.exec(sql)) << sql.toStdString(); };
  // Days of March 2025 as seconds, as strings ready to go into the SQL.
  const auto day = [](int d) { return QString::number(enc::dateToSeconds(QDate(2025, 3, d))); };
  // saveBuyer returns the new buyer's id, which the terms rows refer to as Buyer_ID.
  const qint64 ala = store::saveBuyer("Ala", "Ala\r\n", 5260250274);
  const qint64 bolek = store::saveBuyer("Bolek", "Bolek\r\n", 0);
  const qint64 celina = store::saveBuyer("Celina", "Celina\r\n", 7740001454);
  // This NIP appears on no sale, so this buyer is expected to have no documents and no date.
  store::saveBuyer("Dawid", "Dawid\r\n", 1111111111);
  // Each document: its day, the saved buyer it was issued to (0: none; -1: no terms row, as before
  // the terms were kept) and the NIPs of its sales.
  const struct {
    int doc;
    int day;
    qint64 buyer;
    std::vector<qint64> nips;
  } documents[] = {
      {1, 10, ala, {5260250274, 5260250274}},  // issued to Ala, her NIP on two sales: once
      {2, 20, -1, {5260250274}},               // before Ala was saved: hers by the NIP, her latest
      {3, 25, 0, {7740001454}},                // a typed buyer with Celina's NIP: her latest
      {4, 28, bolek, {0}},                     // Bolek has no NIP: only what was issued to him
      {5, 30, 0, {0}},                         // no buyer, no NIP: nobody's, not Bolek's
      {6, 5, celina, {5260250274}},            // issued to Celina with Ala's NIP: both have it
  };
  for (const auto& d : documents) {
    run(QStringLiteral("INSERT INTO sale_document (id, Buyer, Date) VALUES (%1, 'X', %2)").arg(d.doc).arg(day(d.day)));
    // buyer -1 writes no terms row, and 0 writes one with a NULL Buyer_ID.
    if (d.buyer >= 0)
      run(QStringLiteral("INSERT INTO sale_document_terms (Doc_ID, Buyer_ID, Method, Paid, Due, Account) "
                         "VALUES (%1, %2, 'gotówka', 1, NULL, '')")
              .arg(d.doc)
              .arg(d.buyer > 0 ? QString::number(d.buyer) : QStringLiteral("NULL")));
    // One sale per listed NIP, each dated like its document; a repeated NIP makes two sales on the
    // same document.
    for (qint64 nip : d.nips)
      run(QStringLiteral("INSERT INTO sale (Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP, Doc_ID) "
                         "VALUES (%1, 100, 1000, 'Sztuka', 100, 0, 'Kawa', %2, %3)")
              .arg(day(d.day))
              .arg(nip)
              .arg(d.doc));
  }
  // A sale of Ala's NIP on no document counts for nothing.
  run(QStringLiteral("INSERT INTO sale (Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP) "
                     "VALUES (%1, 100, 1000, 'Sztuka', 100, 0, 'Kawa', 5260250274)")
          .arg(day(31)));

  const struct {
    const char* name;
    int documents;
    int lastDay;  // 0: none
  } expected[] = {{"Ala", 3, 20}, {"Bolek", 1, 28}, {"Celina", 2, 25}, {"Dawid", 0, 0}};
  const std::vector<store::Buyer> buyers = store::allBuyers();
  ASSERT_EQ(buyers.size(), std::size(expected));
  for (size_t i = 0; i < buyers.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(buyers[i].name, expected[i].name);
    EXPECT_EQ(buyers[i].documents, expected[i].documents);
    EXPECT_EQ(buyers[i].lastDocument.has_value(), expected[i].lastDay != 0);
    if (expected[i].lastDay) {
      EXPECT_EQ(*buyers[i].lastDocument, day(expected[i].lastDay).toLongLong());
    }
  }
}
