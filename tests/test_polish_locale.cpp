// What the user reads is Polish whatever the desktop's locale. ctest runs these cases three more
// times, under LANG=C, en_US.UTF-8 and pl_PL.UTF-8 (naming the desktop locale in
// TALLYROOK_TEST_DESKTOP_LOCALE), and each run must print exactly the Polish texts below.
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTreeView>
#include <cstdio>
#include <string>

#include "controls/date_picker.h"
#include "gui_fixtures.h"
#include "sale/documents/sale_document.h"
#include "sale/register/sales_register.h"
#include "sale/sales_model.h"
#include "settings/f_settings.h"
#include "store/backups.h"
#include "store/documents_store.h"
#include "store/sales_store.h"

namespace {

class PolishLocaleTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    CreateFreshDatabase();
    // Ten of a small price and one of a large, on one bill; a fractional quantity with a large
    // price the next day, and a correction taking some of it back.
    const qint64 first = enc::dateToSeconds(QDate(2026, 10, 1)), second = enc::dateToSeconds(QDate(2026, 10, 2));
    ids_ << store::recordSale({first, 1160, 10000, 0, 0, QStringLiteral("Usługa"), QStringLiteral("Sztuka")});
    ids_ << store::recordSale({first, 123456, 1000, 0, 0, QStringLiteral("Kawa"), QStringLiteral("Sztuka")});
    ids_ << store::recordSale({second, 123450, 1500, 0, 5260250274, QStringLiteral("Herbata"), QStringLiteral("kg")});
    ids_ << store::recordSale({second, 250, -1500, 0, 0, QStringLiteral("Korekta"), QStringLiteral("kg")});
  }

  QList<qint64> ids_;
};

// Texts compared as UTF-8, so a failure shows them readably.
std::string Std(const QString& text) {
  return text.toStdString();
}

QString PdfText(const QString& pdf) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(60000));
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

}  // namespace

// The program's locale, whatever the run's environment; and the environment is the one the run
// names, so a run under LANG=C really has a desktop that is not Polish.
TEST(PolishLocale, IsTheProgramsWhateverTheDesktopSays) {
  const QString desktop = QLocale::system().name();
  ::testing::Test::RecordProperty("desktop_locale", desktop.toStdString());
  std::printf("desktop locale: %s\n", qPrintable(desktop));
  const QString named = qEnvironmentVariable("TALLYROOK_TEST_DESKTOP_LOCALE");
  if (!named.isEmpty()) {
    EXPECT_EQ(Std(desktop), Std(named));
  }

  EXPECT_EQ(Std(QLocale().name()), "pl_PL");
  EXPECT_EQ(Std(QLocale().decimalPoint()), ",");
  // A widget takes the locale it was made with.
  const QWidget widget;
  EXPECT_EQ(Std(widget.locale().name()), "pl_PL");
}

// The list's cells and the row text its filter reads: decimal commas, no grouping.
TEST_F(PolishLocaleTest, SalesListShowsDecimalCommas) {
  SalesModel model;
  model.setSales(store::allSales());
  ASSERT_EQ(model.rowCount(), 4);
  const QStringList expected[] = {
      {"4", "2026-10-02", "2,5", "-1,5", "-3,75", "0", "Korekta", "", ""},
      {"3", "2026-10-02", "1234,5", "1,5", "1851,75", "0", "Herbata", "5260250274", ""},
      {"2", "2026-10-01", "1234,56", "1", "1234,56", "0", "Kawa", "", ""},
      {"1", "2026-10-01", "11,6", "10", "116", "0", "Usługa", "", ""},
  };
  for (int r = 0; r < model.rowCount(); ++r) {
    SCOPED_TRACE(r);
    QStringList cells;
    for (int c = 0; c < SalesModel::ColumnCount; ++c) cells << model.data(model.index(r, c)).toString();
    EXPECT_EQ(Std(cells.join(u'|')), Std(expected[r].join(u'|')));
    EXPECT_EQ(Std(model.rowText(r)), Std(expected[r].join(u'\t') + u'\t'));
  }
}

// The bill's rows in the filled HTML, and the PDF the real converter makes from the shipped
// template: quantities with three decimals, prices and the total with a decimal comma.
TEST_F(PolishLocaleTest, BillPrintsPolishFigures) {
  const store::AssignOutcome issued = store::assignSaleDocument(
      QStringLiteral("Jan Kowalski\r\n"), enc::dateToSeconds(QDate(2026, 10, 1)), {ids_[0], ids_[1]});
  ASSERT_TRUE(issued.documentId.has_value());
  const int id = *issued.documentId;

  EXPECT_EQ(
      Std(BuildDetailRows(id).rows),
      Std(QStringLiteral("<tr><td>1</td><td>Usługa</td><td>Sztuka</td><td>10,000</td><td>11,60</td><td>116,00</td></tr>"
                         "<tr><td>2</td><td>Kawa</td><td>Sztuka</td><td>1,000</td><td>1234,56</td><td>1234,56</td>"
                         "</tr>")));

  const QString text = PdfText(renderSaleDocument(id, enc::dateToSeconds(QDate(2026, 10, 1))));
  const QString words = text.simplified();
  for (const char* expected : {"Usługa Sztuka 10,000 11,60 116,00", "Kawa Sztuka 1,000 1234,56 1234,56",
                               "Razem do zapłaty: 1350,56 PLN", "tysiąc trzysta pięćdziesiąt PLN 56/100"})
    EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  static const QRegularExpression pointNumber(QStringLiteral("\\d\\.\\d"));
  EXPECT_FALSE(words.contains(pointNumber)) << text.toStdString();
}

// The register's rows, its total and limit line as its template gets them, and its CSV's bytes.
TEST_F(PolishLocaleTest, RegisterPrintsAndWritesDecimalCommas) {
  const ledger::Register reg = ledger::readRegister({ledger::Kind::Quarter, 2026, 4});
  const QString rows = QStringLiteral(
      "<table class=\"register\">"
      "<tr><td>1</td><td>2026-10-01</td><td>Usługa</td><td>10,000</td><td>Sztuka</td><td>11,60</td><td>116,00</td>"
      "<td></td></tr>"
      "<tr><td>2</td><td>2026-10-01</td><td>Kawa</td><td>1,000</td><td>Sztuka</td><td>1234,56</td><td>1234,56</td>"
      "<td></td></tr>"
      "<tr class=\"sum\"><td colspan=\"6\">Razem 2026-10-01</td><td>1350,56</td><td>1350,56</td></tr></table>"
      "<table class=\"register\">"
      "<tr><td>3</td><td>2026-10-02</td><td>Herbata</td><td>1,500</td><td>kg</td><td>1234,50</td><td>1851,75</td>"
      "<td></td></tr>"
      "<tr><td>4</td><td>2026-10-02</td><td>Korekta</td><td>-1,500</td><td>kg</td><td>2,50</td><td>-3,75</td>"
      "<td></td></tr>"
      "<tr class=\"sum\"><td colspan=\"6\">Razem 2026-10-02</td><td>1848,00</td><td>3198,56</td></tr></table>");
  EXPECT_EQ(Std(ledger::registerRows(reg)), Std(rows));

  const QString html = ledger::registerHtml(reg).lines.join(u'\n');
  EXPECT_TRUE(html.contains(rows));
  for (const QString& expected :
       {QStringLiteral("3198,56 zł"), QStringLiteral("trzy tysiące sto dziewięćdziesiąt osiem zł 56/100"),
        QStringLiteral("2026 Q4: 3\u00A0198,56 zł z 10\u00A0813,50 zł (29 %)")})
    EXPECT_TRUE(html.contains(expected)) << expected.toStdString();

  EXPECT_EQ(ledger::csvBytes(reg), QByteArray("\xEF\xBB\xBF"
                                              "Lp.;Data;Produkt;Ilość;Jednostka;Cena jednostkowa;Wartość;NIP\r\n"
                                              "1;2026-10-01;Usługa;10,000;Sztuka;11,60;116,00;\r\n"
                                              "2;2026-10-01;Kawa;1,000;Sztuka;1234,56;1234,56;\r\n"
                                              "3;2026-10-02;Herbata;1,500;kg;1234,50;1851,75;5260250274\r\n"
                                              "4;2026-10-02;Korekta;-1,500;kg;2,50;-3,75;\r\n"));
}

// Date fields in the short order show the Polish day, month and year.
TEST(PolishLocale, ShortOrderDateFieldsAreDayMonthYearWithDots) {
  DatePicker picker;
  picker.setPartOrder(DatePicker::PartOrder::SystemShort);
  picker.setSelectedDate(QDate(2026, 12, 10));
  EXPECT_EQ(Std(picker.displayFormat()), "dd.MM.yyyy");
  EXPECT_EQ(Std(picker.text()), "10.12.2026");
}

// The backups list gives sizes with a decimal comma.
TEST_F(PolishLocaleTest, BackupSizesHaveADecimalComma) {
  store::makeBackup(store::BackupKind::Manual);
  Tfrm_Settings settings;
  settings.InitSettings();
  settings.showBackups();
  auto* list = settings.findChild<QTreeView*>(QStringLiteral("ListBackups"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->model()->rowCount(), 1);
  const QString size = list->model()->index(0, 2).data().toString();
  static const QRegularExpression polishSize(QStringLiteral("^[0-9]+,[0-9]{2} KiB$"));
  EXPECT_TRUE(polishSize.match(size).hasMatch()) << size.toStdString();
}
