#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

#include "base/encodings.h"
#include "controls/VYR.CheckBox.h"
#include "controls/date_picker.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

namespace {
class SaleFrameTest : public FrameTest<TFrame_Sale> {
 protected:
  void OpenFrame() {
    frame_ = std::make_unique<TFrame_Sale>();
    frame_->resize(1154, 752);
    frame_->show();
    frame_->InitFrame();
  }
  void Type(const char* name, const QString& text) {
    auto* e = W<QLineEdit>(name);
    e->clear();
    // QTest types ASCII keys only; other letters go in as an input method would put them.
    bool ascii = true;
    for (QChar ch : text) ascii = ascii && ch.unicode() < 128;
    if (ascii)
      QTest::keyClicks(e, text);
    else
      e->insert(text);
  }
  void SetValue(const char* name, double v) { W<QDoubleSpinBox>(name)->setValue(v); }
  void SetDate(const char* name, const QDate& d) { W<DatePicker>(name)->setSelectedDate(d); }
  int Page() { return W<QStackedWidget>("Notebook1")->currentIndex(); }

  // Records a sale through the entry page.
  void AddSale(const QString& product, double price, double quantity, const QDate& date, const QString& nip = "") {
    Click("BCButtonFocus5");
    SetDate("Dt_NewDate", date);
    SetValue("FSE_NewAmount", price);
    SetValue("SP_Quantity", quantity);
    Type("Edit_NewProduct", product);
    Type("Edit_NewNip", nip);
    Click("Button1");
  }
  void Search(const QDate& from, const QDate& to, double amountFrom, double amountTo, const QString& name,
              const QString& nip) {
    Click("BCButtonFocus6");
    SetDate("Dt_From", from);
    SetDate("DT_To", to);
    SetValue("FSE_AmountFrom", amountFrom);
    SetValue("FSE_AmountTo", amountTo);
    Type("Edit_SearchName", name);
    Type("Edit_SearchNip", nip);
    Click("Button2");
  }
  QAbstractItemModel* List() { return W<QTreeView>("ListView2")->model(); }
  QString Cell(int row, int column) { return List()->data(List()->index(row, column)).toString(); }
  // The products the list shows, top to bottom.
  QStringList ListedProducts() {
    QStringList out;
    for (int r = 0; r < List()->rowCount(); ++r) out << Cell(r, 6);
    return out;
  }
  QStringList StoredRows(const QString& sql) {
    QStringList out;
    QSqlQuery q(DbConnection->database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out << cells.join('|');
    }
    return out;
  }
  int SaleCount() { return StoredRows("select count(*) from sale").value(0).toInt(); }
  void ClearSales() { QSqlQuery(DbConnection->database()).exec("DELETE FROM sale"); }
};
}  // namespace

TEST_F(SaleFrameTest, OpensOnTheEntryPageWithItsInitialValues) {
  OpenFrame();
  const QDate today = QDate::currentDate();
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(W<DatePicker>("Dt_NewDate")->selectedDate(), today);
  EXPECT_EQ(W<DatePicker>("Dt_Doc")->selectedDate(), today);
  EXPECT_EQ(W<DatePicker>("DT_To")->selectedDate(), today);
  EXPECT_EQ(W<DatePicker>("Dt_From")->selectedDate(), QDate(2025, 1, 1));
  EXPECT_EQ(W<QDoubleSpinBox>("FSE_NewAmount")->value(), 0.0);
  EXPECT_EQ(W<QDoubleSpinBox>("SP_Quantity")->value(), 0.0);
  EXPECT_EQ(W<QDoubleSpinBox>("FSE_AmountFrom")->value(), 0.0);
  EXPECT_EQ(W<QDoubleSpinBox>("FSE_AmountTo")->value(), 999999.0);
  EXPECT_EQ(W<QComboBox>("ComboBox2")->currentText(), "Sztuka");
  EXPECT_EQ(W<QComboBox>("ComboBox1")->currentText(), "0");
  EXPECT_FALSE(W<QComboBox>("ComboBox1")->isEnabled());
  EXPECT_TRUE(W<QLineEdit>("Edt_Sum")->text().isEmpty());
  EXPECT_TRUE(W<QLineEdit>("Edt_Sum")->isReadOnly());
  auto* toggle = W<TVYRCheckbox>("CheckBox1");
  EXPECT_FALSE(toggle->Checked());
  EXPECT_TRUE(toggle->isEnabled());
  EXPECT_EQ(toggle->Caption(), "Faktura");
  QStringList captions;
  for (int c = 0; c < List()->columnCount(); ++c) captions << List()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(captions, QStringList({"ID", "Data", "Kwota", QString::fromUtf8("Ilość"), "Razem", "Vat", "Produkt", "NIP",
                                   "Rachunek"}));
  EXPECT_EQ(List()->rowCount(), 0);
}

TEST_F(SaleFrameTest, ToolbarSwitchesPagesAndNeverShowsTheTemplatePage) {
  OpenFrame();
  const std::pair<const char*, int> buttons[] = {{"BCButtonFocus6", 0}, {"BCButtonFocus5", 1},  {"BCButtonFocus8", 2},
                                                 {"BCButtonFocus9", 3}, {"BCButtonFocus10", 5}, {"BCButtonFocus7", 5}};
  for (const auto& [name, page] : buttons) {
    Click(name);
    EXPECT_EQ(Page(), page) << name;
  }
  // "Szukaj" puts today back into the end of the range.
  SetDate("DT_To", QDate(2025, 3, 3));
  Click("BCButtonFocus5");
  Click("BCButtonFocus6");
  EXPECT_EQ(W<DatePicker>("DT_To")->selectedDate(), QDate::currentDate());

  // The page no button shows holds the shipped invoice template itself.
  QFile shipped(QStringLiteral(TALLYROOK_SOURCE_DATA_DIR "/f_template.dat"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  EXPECT_EQ(W<QPlainTextEdit>("Memo2")->toPlainText(), QString::fromUtf8(shipped.readAll()));
}

TEST_F(SaleFrameTest, RecordsTheKawaSaleInTheStorageEncodings) {
  OpenFrame();
  AddSale("Kawa", 19.99, 1, QDate(2025, 4, 25));
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_EQ(
      StoredRows("select Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP, Doc_ID is null from sale"),
      QStringList({"1745539200|1999|1000|Sztuka|1999|0|Kawa|0|1"}));
  EXPECT_EQ(StoredRows("select typeof(Amount_Total), typeof(Tax), typeof(NIP) from sale"),
            QStringList({"integer|text|integer"}));
  // An empty NIP field means none, and stays empty.
  EXPECT_EQ(W<QLineEdit>("Edit_NewNip")->text(), "");
  ASSERT_EQ(List()->rowCount(), 1);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(0, 1), "2025-04-25");
  EXPECT_EQ(Cell(0, 2), "19,99");
  EXPECT_EQ(Cell(0, 4), "19,99");
  EXPECT_EQ(Cell(0, 7), "");
  EXPECT_EQ(Cell(0, 8), "");

  // The fields keep their values: a second press stores an equal sale, listed first.
  Click("Button1");
  EXPECT_EQ(SaleCount(), 2);
  EXPECT_EQ(Cell(0, 0), "2");
}

TEST_F(SaleFrameTest, TypedValuesBecomeGroszAndThousandthsWithoutLoss) {
  OpenFrame();
  struct Case {
    double price, quantity;
    QString nip;
    QString stored;  // Amount|Quantity|Amount_Total|NIP
    QString listedTotal;
  };
  const Case cases[] = {
      {4.35, 1.001, "", "435|1001|435.435|0", "4,35"},
      {12.34, 0.333, "", "1234|333|410.922|0", "4,1"},
      {19.99, 1.5, "9876543210", "1999|1500|2998.5|9876543210", "29,98"},
      {21474836.47, 0.001, "", "2147483647|1|2147483.647|0", "21474,83"},
  };
  for (const Case& c : cases) {
    AddSale("Towar", c.price, c.quantity, QDate(2025, 5, 1), c.nip);
    EXPECT_EQ(StoredRows("select Amount, Quantity, Amount_Total, NIP from sale order by id desc limit 1"),
              QStringList({c.stored}))
        << c.price;
    EXPECT_EQ(Cell(0, 4), c.listedTotal) << c.price;
  }
  EXPECT_TRUE(recorder_.messages.isEmpty());
}

TEST_F(SaleFrameTest, EmptyProductNameStoresNothingAndReloadsTheList) {
  OpenFrame();
  AddSale("Kawa", 10, 1, QDate(2025, 4, 25));
  AddSale("Herbata", 10, 1, QDate(2025, 4, 25));
  Search(QDate(2025, 1, 1), QDate(2025, 12, 31), 0, 999999, "Kawa", "");
  ASSERT_EQ(ListedProducts(), QStringList({"Kawa"}));

  AddSale("", 10, 1, QDate(2025, 4, 25));
  EXPECT_EQ(recorder_.messages, QStringList({QString::fromUtf8("Nazwa produktu nie może być pusta.")}));
  EXPECT_EQ(SaleCount(), 2);
  EXPECT_EQ(ListedProducts(), QStringList({"Herbata", "Kawa"}));

  // A name of spaces is a name.
  AddSale("  ", 10, 1, QDate(2025, 4, 25));
  EXPECT_EQ(SaleCount(), 3);
}

TEST_F(SaleFrameTest, InputOutsideTheStoreEncodingsIsRefusedWithAMessage) {
  OpenFrame();
  struct Case {
    const char* what;
    double price, quantity;
    QDate date;  // invalid: the picker is emptied
    QString nip;
  };
  const Case cases[] = {
      {"price above 21 474 836,47", 21474836.48, 1, QDate(2025, 1, 1), ""},
      {"price below the 32-bit range", -21474836.49, 1, QDate(2025, 1, 1), ""},
      {"quantity above 2 147 483,647", 1, 2147483.648, QDate(2025, 1, 1), ""},
      {"emptied date", 1, 1, QDate(), ""},
      {"NIP with a letter", 1, 1, QDate(2025, 1, 1), "12a"},
      {"NIP of eleven digits", 1, 1, QDate(2025, 1, 1), "12345678901"},
      {"price of zero", 0, 1, QDate(2025, 1, 1), ""},
      {"negative price", -19.99, 1, QDate(2025, 1, 1), ""},
      {"price that rounds to no grosz", 0.004, 1, QDate(2025, 1, 1), ""},
      {"quantity of zero", 1, 0, QDate(2025, 1, 1), ""},
      {"negative quantity", 1, -1, QDate(2025, 1, 1), ""},
  };
  for (const Case& c : cases) {
    recorder_.messages.clear();
    Click("BCButtonFocus5");
    if (c.date.isValid())
      SetDate("Dt_NewDate", c.date);
    else
      W<DatePicker>("Dt_NewDate")->clearDate();
    SetValue("FSE_NewAmount", c.price);
    SetValue("SP_Quantity", c.quantity);
    Type("Edit_NewProduct", "Kawa");
    W<QLineEdit>("Edit_NewNip")->setText(c.nip);  // past the validator, as a paste of old data could be
    Click("Button1");
    EXPECT_EQ(recorder_.messages.size(), 1) << c.what;
    EXPECT_EQ(SaleCount(), 0) << c.what;
  }
  // The last date that fits is stored.
  recorder_.messages.clear();
  AddSale("Kawa", 1, 1, QDate(2038, 1, 19));
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_EQ(StoredRows("select Date from sale"), QStringList({"2147472000"}));
}

TEST_F(SaleFrameTest, SearchFiltersByInclusiveRangesPatternAndNip) {
  OpenFrame();
  const QDate today = QDate::currentDate();
  AddSale("Kawa", 19.99, 1, QDate(2024, 12, 31));
  AddSale("Kawa", 10, 1, today);
  AddSale("Kawa mielona", 20, 1, QDate(2025, 2, 1), "1234567890");
  AddSale("Herbata", 5, 2, QDate(2025, 2, 10), "1234567890");
  AddSale(QString::fromUtf8("Żurek"), 7, 1, QDate(2025, 3, 1));

  // The filters as a new frame sets them.
  Click("BCButtonFocus6");
  Click("Button2");
  EXPECT_EQ(W<QLineEdit>("Edit_SearchNip")->text(), "");
  const QStringList found = ListedProducts();
  EXPECT_EQ(found.count("Kawa"), 1);  // today's, not 2024-12-31's
  EXPECT_EQ(List()->rowCount(), 4);

  struct Case {
    QDate from, to;
    double amountFrom, amountTo;
    QString name, nip;
    QStringList expected;
  };
  const QDate y2025(2025, 1, 1), end2025(2037, 12, 31);  // past today's sale
  const Case cases[] = {
      {QDate(2025, 2, 1), QDate(2025, 2, 10), 0, 999999, "", "", {"Kawa mielona", "Herbata"}},
      {QDate(2025, 2, 2), QDate(2025, 2, 9), 0, 999999, "", "", {}},
      {QDate(2024, 1, 1), end2025, 19.99, 19.99, "", "", {"Kawa"}},
      {QDate(2024, 1, 1), end2025, 5, 7, "", "", {"Herbata", QString::fromUtf8("Żurek")}},
      {QDate(2024, 1, 1), end2025, 0, 999999, "kawa", "", {"Kawa", "Kawa"}},
      {QDate(2024, 1, 1), end2025, 0, 999999, "kawa%", "", {"Kawa", "Kawa", "Kawa mielona"}},
      {QDate(2024, 1, 1), end2025, 0, 999999, QString::fromUtf8("żurek"), "", {}},
      {QDate(2024, 1, 1), end2025, 0, 999999, "", "1234567890", {"Kawa mielona", "Herbata"}},
      {QDate(2024, 1, 1), end2025, 0, 999999, "Herbata", "1234567890", {"Herbata"}},
      {end2025, y2025, 0, 999999, "", "", {}},
      {QDate(2024, 1, 1), end2025, 30, 1, "", "", {}},
  };
  for (const Case& c : cases) {
    Search(c.from, c.to, c.amountFrom, c.amountTo, c.name, c.nip);
    QStringList got = ListedProducts();
    QStringList want = c.expected;
    got.sort();
    want.sort();
    EXPECT_EQ(got, want) << c.name.toStdString() << " " << c.from.toString().toStdString() << " " << c.amountFrom;
  }
  EXPECT_TRUE(recorder_.messages.isEmpty());
}

TEST_F(SaleFrameTest, SearchAndFullListShowTheSameTexts) {
  OpenFrame();
  AddSale("Kawa", 12.34, 0.333, QDate(2025, 6, 1), "9876543210");
  QStringList full;
  for (int c = 0; c < 9; ++c) full << Cell(0, c);
  Search(QDate(2025, 1, 1), QDate(2025, 12, 31), 0, 999999, "Kawa", "9876543210");
  ASSERT_EQ(List()->rowCount(), 1);
  QStringList searched;
  for (int c = 0; c < 9; ++c) searched << Cell(0, c);
  EXPECT_EQ(searched, full);
}

TEST_F(SaleFrameTest, BadSearchInputSearchesNothing) {
  OpenFrame();
  AddSale("Kawa", 10, 1, QDate::currentDate());
  Search(QDate(2030, 1, 1), QDate(2030, 1, 2), 0, 999999, "", "");
  ASSERT_EQ(List()->rowCount(), 0);

  const std::function<void()> spoil[] = {
      [&] { W<DatePicker>("Dt_From")->clearDate(); },          [&] { W<DatePicker>("DT_To")->clearDate(); },
      [&] { W<QLineEdit>("Edit_SearchNip")->setText("12a"); }, [&] { SetValue("FSE_AmountTo", 21474836.48); },
      [&] { SetValue("FSE_AmountFrom", -30000000); },          [&] { SetDate("DT_To", QDate(2040, 1, 1)); },
  };
  for (size_t i = 0; i < std::size(spoil); ++i) {
    recorder_.messages.clear();
    Click("BCButtonFocus6");
    SetDate("Dt_From", QDate(2025, 1, 1));
    SetValue("FSE_AmountFrom", 0);
    SetValue("FSE_AmountTo", 999999);
    W<QLineEdit>("Edit_SearchNip")->clear();
    spoil[i]();
    Click("Button2");
    EXPECT_EQ(recorder_.messages.size(), 1) << i;
    EXPECT_EQ(List()->rowCount(), 0) << "the earlier result stays: " << i;
  }
}

TEST_F(SaleFrameTest, SumsTheListedTotalsWithTwoDecimals) {
  OpenFrame();
  Click("BCButtonFocus7");
  EXPECT_EQ(W<QLineEdit>("Edt_Sum")->text(), "0,00");

  AddSale("A", 12.5, 1, QDate(2025, 4, 1));
  AddSale("B", 7.25, 1, QDate(2025, 4, 1));
  Click("BCButtonFocus7");
  EXPECT_EQ(W<QLineEdit>("Edt_Sum")->text(), "19,75");

  AddSale("C", 0.1, 1, QDate(2025, 4, 2));
  AddSale("D", 0.2, 1, QDate(2025, 4, 2));
  Search(QDate(2025, 4, 2), QDate(2025, 4, 2), 0, 999999, "", "");
  Click("BCButtonFocus7");
  EXPECT_EQ(W<QLineEdit>("Edt_Sum")->text(), "0,30");
  EXPECT_EQ(Page(), 0);

  // A stored sale reloads the list, and a sum of rows no longer listed goes; no thousands separator.
  AddSale("E", 1234.5 - 19.75 - 0.3, 1, QDate(2025, 4, 3));
  EXPECT_EQ(W<QLineEdit>("Edt_Sum")->text(), "");
  Click("BCButtonFocus7");
  EXPECT_EQ(W<QLineEdit>("Edt_Sum")->text(), "1234,50");
}

TEST_F(SaleFrameTest, LimitsListedNewestFirstOnce) {
  {
    QSqlQuery q(DbConnection->database());
    ASSERT_TRUE(
        q.exec("INSERT INTO sale_limits (Date_Min, Date_Max, Amount, LimitTime) "
               "VALUES (1640995200, 1672531199, 100000, 2)"));
  }
  OpenFrame();
  Click("BCButtonFocus9");
  Click("BCButtonFocus9");
  EXPECT_EQ(Page(), 3);
  QAbstractItemModel* m = W<QTreeView>("ListView3")->model();
  QStringList captions;
  for (int c = 0; c < m->columnCount(); ++c) captions << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(captions, QStringList({"Date Poczatkowa", QString::fromUtf8("Data Końcowa"), "Limit", "Limit w czasie"}));
  QStringList rows;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << m->data(m->index(r, c)).toString();
    rows << cells.join('|');
  }
  EXPECT_EQ(rows,
            QStringList({QString::fromUtf8("2026-01-01|2026-12-31|10813,5|Kwartał"),
                         QString::fromUtf8("2025-01-01|2025-12-31|3499,5|Miesiąc"),
                         QString::fromUtf8("2024-07-01|2024-12-31|3225|Miesiąc"),
                         QString::fromUtf8("2024-01-01|2024-06-30|3181,5|Miesiąc"), "2022-01-01|2022-12-31|1000|"}));
}

TEST_F(SaleFrameTest, SellerDetailsRoundTripWithCrLfLineEnds) {
  OpenFrame();
  Click("BCButtonFocus10");
  EXPECT_EQ(Page(), 5);
  auto* memo = W<QPlainTextEdit>("Memo3");
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  memo->setPlainText(QString::fromUtf8("Jan Kowalski\nul. Polna 1, 00-001 Łódź"));
  Type("Edit1", QString::fromUtf8(" Kraków "));
  Click("Button3");
  const QString stored = QString::fromUtf8("Jan Kowalski\r\nul. Polna 1, 00-001 Łódź\r\n");
  EXPECT_EQ(ReadSetting("Seller"), stored);
  EXPECT_EQ(ReadSetting("Doc_City"), QString::fromUtf8(" Kraków "));

  // Unsaved edits are replaced, twice in a row shows the lines once, and saving again keeps the text.
  memo->setPlainText("x");
  Click("BCButtonFocus10");
  Click("BCButtonFocus10");
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("Jan Kowalski\nul. Polna 1, 00-001 Łódź"));
  EXPECT_EQ(memo->document()->blockCount(), 2);
  Click("Button3");
  EXPECT_EQ(ReadSetting("Seller"), stored);

  memo->clear();
  W<QLineEdit>("Edit1")->clear();
  Click("Button3");
  EXPECT_EQ(ReadSetting("Seller"), "");
  EXPECT_EQ(ReadSetting("Doc_City"), "");
}

// The note printed on documents: empty at first, a ready text picked from the drop-down goes into
// the field (the drop-down offers both again), "Zapisz" stores it with the other details, and the
// page shows the stored note when it opens again.
TEST_F(SaleFrameTest, SellerDocumentNoteTakesAReadyTextAndIsStoredWithTheDetails) {
  OpenFrame();
  Click("BCButtonFocus10");
  auto* note = W<QLineEdit>("Edit_DocumentNote");
  auto* ready = W<QComboBox>("Cmb_ReadyDocumentNote");
  EXPECT_TRUE(note->text().isEmpty());
  EXPECT_EQ(ReadSetting("Document_Note"), "");
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(ready->isVisible());
  // Both fit inside the page at its design width, below the seller's details.
  const QWidget* page = W<QWidget>("Page6");
  EXPECT_LE(ready->geometry().right(), page->width());
  EXPECT_GT(note->y(), W<QPlainTextEdit>("Memo3")->geometry().bottom());

  const QString texts[] = {
      QString::fromUtf8("Sprzedawca zwolniony z VAT na podstawie art. 113 ust. 1 ustawy o VAT."),
      QString::fromUtf8("Sprzedaż w ramach działalności nierejestrowanej (art. 5 ust. 1 ustawy Prawo przedsiębiorców)."),
  };
  ASSERT_EQ(ready->count(), 2);
  for (int i : {1, 0}) {
    emit ready->activated(i);
    EXPECT_EQ(note->text(), texts[i]);
    EXPECT_EQ(ready->currentIndex(), -1);
  }
  // Picked, not yet stored.
  EXPECT_EQ(ReadSetting("Document_Note"), "");
  Type("Edit1", "Kraków");
  Click("Button3");
  EXPECT_EQ(ReadSetting("Document_Note"), texts[0]);
  EXPECT_EQ(ReadSetting("Doc_City"), "Kraków");

  note->setText("x");
  Click("BCButtonFocus10");
  EXPECT_EQ(note->text(), texts[0]);
  // Typed by hand, trimmed; emptied, none.
  Type("Edit_DocumentNote", "  Uwaga wlasna  ");
  Click("Button3");
  EXPECT_EQ(ReadSetting("Document_Note"), "Uwaga wlasna");
  note->clear();
  Click("Button3");
  EXPECT_EQ(ReadSetting("Document_Note"), "");
}

// "NIP sprzedawcy" takes a NIP as people write it, is checked as the other NIP fields are (digits
// only; a check digit that does not fit asks first), is stored with the other details and shown
// again when the page opens; emptied, the seller has none.
TEST_F(SaleFrameTest, SellerNipIsCheckedStoredAndShownAgain) {
  OpenFrame();
  Click("BCButtonFocus10");
  auto* nip = W<QLineEdit>("Edit_SellerNip");
  EXPECT_TRUE(nip->isVisible());
  EXPECT_TRUE(nip->text().isEmpty());
  EXPECT_EQ(ReadSetting("Seller_NIP"), "");
  // Beside its caption, inside the page, clear of the other fields.
  const QWidget* page = W<QWidget>("Page6");
  EXPECT_EQ(W<QLabel>("Lbl_SellerNip")->text(), QString::fromUtf8("NIP sprzedawcy"));
  EXPECT_GT(nip->x(), W<QLabel>("Lbl_SellerNip")->geometry().right());
  EXPECT_LE(nip->geometry().right(), page->width());
  for (const char* other : {"Edit_BankAccount", "Edit_DocumentNote", "Button3", "Lbl_SellerSaved", "Button_KsefSettings"})
    EXPECT_FALSE(nip->geometry().intersects(W<QWidget>(other)->geometry())) << other;
  // A NIP typed with its dashes shows whole.
  EXPECT_LE(nip->fontMetrics().horizontalAdvance("526-025-02-74"), nip->contentsRect().width() - 8);

  Type("Edit_SellerNip", "526-025-02-74");
  EXPECT_EQ(nip->text(), "5260250274");
  Click("Button3");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
  EXPECT_TRUE(recorder_.questions.isEmpty());
  EXPECT_EQ(ReadSetting("Seller_NIP"), "5260250274");
  // The confirmation shows whole beside "Zapisz".
  auto* saved = W<QLabel>("Lbl_SellerSaved");
  EXPECT_LE(saved->sizeHint().width(), saved->width());
  nip->setText("x");
  Click("BCButtonFocus10");
  EXPECT_EQ(nip->text(), "5260250274");

  // A wrong check digit: "No" keeps the stored NIP, "Yes" stores the typed one.
  recorder_.answers = {false, true};
  Type("Edit_SellerNip", "5260250275");
  Click("Button3");
  EXPECT_EQ(recorder_.questions,
            QStringList{QString::fromUtf8("Numer NIP 5260250275 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?")});
  EXPECT_EQ(ReadSetting("Seller_NIP"), "5260250274");
  Click("Button3");
  EXPECT_EQ(ReadSetting("Seller_NIP"), "5260250275");

  nip->clear();
  Click("Button3");
  EXPECT_EQ(ReadSetting("Seller_NIP"), "");
  EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
}

TEST_F(SaleFrameTest, SearchRangePickersCarryIntoTheNextPart) {
  OpenFrame();
  auto* from = W<DatePicker>("Dt_From");
  from->setSelectedDate(QDate(2025, 1, 31));
  from->setCurrentSection(QDateTimeEdit::DaySection);
  from->stepBy(1);
  EXPECT_EQ(from->selectedDate(), QDate(2025, 2, 1));
  from->setSelectedDate(QDate(2025, 12, 15));
  from->setCurrentSection(QDateTimeEdit::MonthSection);
  from->stepBy(1);
  EXPECT_EQ(from->selectedDate(), QDate(2026, 1, 15));
}

// A NIP pasted or typed with dashes and blanks keeps its digits; a ten-digit NIP whose check digit
// does not fit is stored only when the user says so.
TEST_F(SaleFrameTest, NipAsPeopleWriteItAndItsCheckDigit) {
  OpenFrame();
  struct Case {
    const char* entered;
    bool paste;
    const char* shown;
    std::deque<bool> answers;  // to the check-digit question, when it is asked
    const char* stored;        // the NIP stored, or nullptr for nothing
  } cases[] = {
      {"526-025-02-74", true, "5260250274", {}, "5260250274"},
      {"526 025 02 74", false, "5260250274", {}, "5260250274"},
      {"526-02-50-274", false, "5260250274", {}, "5260250274"},
      {"5260250275", false, "5260250275", {false}, nullptr},
      {"5260250275", false, "5260250275", {true}, "5260250275"},
      {"123", false, "123", {}, "123"},
      {"52602502741", true, "", {}, "0"},  // more than ten digits is not taken at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    ClearSales();
    recorder_.questions.clear();
    recorder_.answers = c.answers;
    Click("BCButtonFocus5");
    SetValue("FSE_NewAmount", 10);
    SetValue("SP_Quantity", 1);
    Type("Edit_NewProduct", "Kawa");
    auto* nip = W<QLineEdit>("Edit_NewNip");
    nip->clear();
    if (c.paste) {
      QApplication::clipboard()->setText(QString::fromUtf8(c.entered));
      QTest::keyClick(nip, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(nip, QString::fromUtf8(c.entered));
    }
    EXPECT_EQ(nip->text(), QString::fromUtf8(c.shown));
    Click("Button1");
    EXPECT_EQ(recorder_.questions.size(), c.answers.size());
    if (!c.answers.empty()) {
      EXPECT_EQ(recorder_.questions.value(0),
                QString::fromUtf8("Numer NIP 5260250275 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?"));
    }
    EXPECT_EQ(StoredRows("select NIP from sale"), c.stored ? QStringList{c.stored} : QStringList());
  }
}

// One press, one sale: the second press of a double click stores nothing, separate clicks do.
TEST_F(SaleFrameTest, ADoubleClickOnDodajStoresOnce) {
  OpenFrame();
  Click("BCButtonFocus5");
  SetValue("FSE_NewAmount", 10);
  SetValue("SP_Quantity", 1);
  Type("Edit_NewProduct", "Kawa");
  doubleClick(W<QAbstractButton>("Button1"));
  EXPECT_EQ(SaleCount(), 1);
  Click("Button1");
  EXPECT_EQ(SaleCount(), 2);
  W<QAbstractButton>("Button1")->click();
  EXPECT_EQ(SaleCount(), 3);
  // A key held down presses once.
  W<QAbstractButton>("Button1")->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  for (QKeyEvent* e : {&press, &repeat, &repeat, &release}) QApplication::sendEvent(W<QAbstractButton>("Button1"), e);
  EXPECT_EQ(SaleCount(), 4);
}

TEST_F(SaleFrameTest, StoredDatesEndWhereTheDatabaseDoes) {
  OpenFrame();
  for (const char* name : {"Dt_NewDate", "Dt_Doc"}) EXPECT_EQ(W<DatePicker>(name)->maximumDate(), QDate(2038, 1, 19));
}

// What a person types, key by key, is what is stored, or it is refused with a message: a dot or a
// comma as the decimal sign, blanks between thousands, a date typed after a click into its middle.
TEST_F(SaleFrameTest, TypedFiguresAndDatesAreStoredAsMeantOrRefused) {
  OpenFrame();
  QApplication::setActiveWindow(frame_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  struct Case {
    const char* price;
    const char* quantity;
    const char* date;     // typed after a click into the middle of the shown date
    const char* stored;   // Date|Amount|Quantity, or nullptr when refused
    const char* message;  // how the refusal begins
  } cases[] = {
      {"12.50", "1.5", "10.12.2026", "1796860800|1250|1500", nullptr},
      {"1 234,56", "2", "10122026", "1796860800|123456|2000", nullptr},
      {"0,5", "0.001", "1.1.2026", "1767225600|50|1", nullptr},
      {"12a", "1", "10.12.2026", nullptr, "Pole „Kwota” nie zawiera liczby."},
      {"12", "1,2,3", "10.12.2026", nullptr, "Pole „Ilość” nie zawiera liczby."},
      {"12", "1", "10.12.", nullptr, "Data w polu „Data” jest niepełna"},
      {"12", "1", "31.02.2026", nullptr, "Data w polu „Data” jest niepełna"},
      {"12", "1", "20.01.2038", nullptr, "Data w polu „Data” jest niepełna"},  // a day past the last storable
  };
  auto typeInto = [](QWidget* field, const char* text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromUtf8(text));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price + std::string(" / ") + c.quantity + " / " + c.date);
    ClearSales();
    recorder_.messages.clear();
    Click("BCButtonFocus5");
    typeInto(W<QWidget>("FSE_NewAmount"), c.price);
    typeInto(W<QWidget>("SP_Quantity"), c.quantity);
    auto* picker = W<DatePicker>("Dt_NewDate");
    auto* shown = picker->findChild<QLineEdit*>();
    picker->setFocus();
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(shown->width() / 4, shown->height() / 2));
    QTest::keyClicks(picker, QString::fromUtf8(c.date));
    Type("Edit_NewProduct", "Kawa");
    Click("Button1");
    if (c.stored) {
      EXPECT_TRUE(recorder_.messages.isEmpty()) << recorder_.messages.join('\n').toStdString();
      EXPECT_EQ(StoredRows("select Date, Amount, Quantity from sale"), QStringList{c.stored});
    } else {
      ASSERT_EQ(recorder_.messages.size(), 1);
      EXPECT_TRUE(recorder_.messages[0].startsWith(QString::fromUtf8(c.message)))
          << recorder_.messages[0].toStdString();
      EXPECT_EQ(SaleCount(), 0);
    }
  }
}

// A day still to come is asked about, after every other check has passed, when a sale is added
// and when a changed one is saved; "Nie" stores nothing.
TEST_F(SaleFrameTest, ASaleDatedAfterTodayIsAskedAbout) {
  OpenFrame();
  const QString question = QString::fromUtf8("Data sprzedaży jest późniejsza niż dzisiejsza. Zapisać?");
  const QDate today = QDate::currentDate();
  struct Case {
    QDate date;
    const char* product;
    const char* nip;
    std::deque<bool> answers;
    QStringList asked;
    bool stored;
  } cases[] = {
      {today, "Kawa", "", {}, {}, true},
      {today.addDays(-400), "Kawa", "", {}, {}, true},
      {today.addDays(1), "Kawa", "", {true}, {question}, true},
      {today.addDays(1), "Kawa", "", {false}, {question}, false},
      {QDate(2038, 1, 19), "Kawa", "", {false}, {question}, false},
      // Refused by a check first: nothing is asked.
      {today.addDays(1), "", "", {}, {}, false},
      // The check digit is asked about before the date; "Nie" there ends it.
      {today.addDays(1), "Kawa", "5260250275", {true, true},
       {QString::fromUtf8("Numer NIP 5260250275 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?"), question}, true},
      {today.addDays(1), "Kawa", "5260250275", {false},
       {QString::fromUtf8("Numer NIP 5260250275 ma niepoprawną cyfrę kontrolną. Zapisać mimo to?")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + c.nip + " " + std::to_string(c.answers.size()));
    ClearSales();
    recorder_.questions.clear();
    recorder_.messages.clear();
    recorder_.answers = c.answers;
    AddSale(QString::fromUtf8(c.product), 10, 1, c.date, QString::fromUtf8(c.nip));
    EXPECT_EQ(recorder_.questions, c.asked);
    EXPECT_EQ(SaleCount(), c.stored ? 1 : 0);
    if (c.stored) {
      EXPECT_EQ(StoredRows("select Date from sale"), QStringList{QString::number(enc::dateToSeconds(c.date))});
    }
  }

  // "Popraw": the changed date is asked about the same way.
  ClearSales();
  recorder_.answers.clear();
  AddSale("Kawa", 10, 1, today);
  const QString stored = QString::number(enc::dateToSeconds(today));
  auto* list = W<QTreeView>("ListView2");
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    recorder_.questions.clear();
    recorder_.answers = {yes};
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Click("Button_EditSale");
    SetDate("Dt_NewDate", today.addDays(3));
    Click("Button_SaveSale");
    EXPECT_EQ(recorder_.questions, QStringList{question});
    EXPECT_EQ(StoredRows("select Date from sale"),
              QStringList{yes ? QString::number(enc::dateToSeconds(today.addDays(3))) : stored});
    // "Nie" leaves the change open, as a refused check does.
    EXPECT_EQ(W<QAbstractButton>("Button_SaveSale")->isVisible(), !yes);
    if (!yes) Click("Button_CancelEdit");
  }
}

// The unit list: the fixed units, then those stored with sales before (most used first), once the
// field is first used; "Sztuka" chosen at first. A unit stored now is offered at once.
TEST_F(SaleFrameTest, UnitsTypedOnceAreOfferedAgain) {
  const qint64 day = enc::dateToSeconds(QDate(2025, 4, 1));
  const std::pair<const char*, int> stored[] = {{"skrzynka", 1}, {"paleta", 3}, {"kg", 2}, {"KPL.", 1},
                                                {"Sztuka", 1},   {"worek", 3},  {"", 1}};
  for (const auto& [unit, times] : stored)
    for (int i = 0; i < times; ++i) store::recordSale({day, 100, 1000, 0, 0, "Kawa", QString::fromUtf8(unit)});
  const QStringList fixed = {"Sztuka", "Metr", "Litr", "kg", "godz.", QString::fromUtf8("usługa"), "kpl.", "opak."};
  const auto offered = [this] {
    QStringList units;
    auto* combo = W<QComboBox>("ComboBox2");
    for (int i = 0; i < combo->count(); ++i) units << combo->itemText(i);
    return units;
  };

  OpenFrame();
  QApplication::setActiveWindow(frame_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  auto* combo = W<QComboBox>("ComboBox2");
  EXPECT_EQ(combo->currentText(), "Sztuka");
  W<QWidget>("Edit_NewProduct")->setFocus();
  combo->setFocus();
  // Equally used: the first used first.
  EXPECT_EQ(offered(), fixed + QStringList({"paleta", "worek", "skrzynka"}));
  EXPECT_EQ(combo->currentText(), "Sztuka");

  // Typed and stored: offered at once and in the next session; Enter alone adds nothing.
  combo->setEditText("beczka");
  QTest::keyClick(combo, Qt::Key_Return);
  QTest::qWait(20);
  EXPECT_EQ(offered().count("beczka"), 0);
  AddSale("Wino", 10, 1, QDate(2025, 4, 1));
  EXPECT_EQ(StoredRows("select Unit from sale where Product = 'Wino'"), QStringList{"beczka"});
  EXPECT_EQ(offered().count("beczka"), 1);
  frame_.reset();
  OpenFrame();
  QApplication::setActiveWindow(frame_.get());
  W<QWidget>("ComboBox2")->setFocus();
  EXPECT_EQ(offered(), fixed + QStringList({"paleta", "worek", "skrzynka", "beczka"}));
  EXPECT_EQ(W<QComboBox>("ComboBox2")->currentText(), "Sztuka");
}

// Tab walks the entry page in reading order, the date as one stop, the disabled VAT field passed
// over; Shift+Tab walks back the same way.
TEST_F(SaleFrameTest, TabWalksTheEntryFieldsInReadingOrder) {
  OpenFrame();
  QApplication::setActiveWindow(frame_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  const QStringList order = {"Dt_NewDate",     "FSE_NewAmount", "SP_Quantity", "ComboBox2",
                             "Edit_NewProduct", "Edit_NewNip",   "Button1"};
  const auto focused = [] {
    QWidget* w = QApplication::focusWidget();
    // The line edit inside a field stands for the field.
    while (w && w->objectName().isEmpty()) w = w->parentWidget();
    return w ? w->objectName() : QString();
  };
  W<QWidget>("Dt_NewDate")->setFocus();
  QStringList forward = {focused()};
  for (int i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward << focused();
  }
  EXPECT_EQ(forward, order);
  QStringList back = {focused()};
  for (int i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    back << focused();
  }
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, order);

  // A date typed in part is read when Tab leaves the field.
  auto* picker = W<DatePicker>("Dt_NewDate");
  picker->setFocus();
  QTest::keyClicks(picker, "3.1.2025");
  QTest::keyClick(picker, Qt::Key_Tab);
  EXPECT_EQ(focused(), "FSE_NewAmount");
  EXPECT_EQ(picker->selectedDate(), QDate(2025, 1, 3));
}
