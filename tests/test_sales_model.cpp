#include <QAbstractItemModelTester>
#include <QSqlQuery>
#include <algorithm>

#include "base/encodings.h"
#include "base/money.h"
#include "gui_fixtures.h"
#include "sale/documents/amount_words.h"
#include "sale/documents/document_checks.h"
#include "sale/documents/sale_document.h"
#include "sale/register/sales_register.h"
#include "sale/sales_model.h"
#include "store/db_store.h"

namespace {
class SalesModelTest : public DialogsTest {
 protected:
  // Inserts a sale row exactly as given, bypassing the frame, so odd stored values can be read back.
  void InsertRaw(const QString& values) {
    QSqlQuery q(DbConnection->database());
    ASSERT_TRUE(
        q.exec("INSERT INTO sale (id, Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP, Doc_ID) "
               "VALUES (" +
               values + ")"));
  }
  store::SaleList ReadAll() { return store::allSales(); }
  static QStringList Texts(const SalesModel& m, int row) {
    QStringList out;
    for (int c = 0; c < SalesModel::ColumnCount; ++c) out << m.data(m.index(row, c)).toString();
    return out;
  }
};
}  // namespace

// Stored values as SQLite gives them back, and the cell texts the list shows under a Polish locale.
TEST_F(SalesModelTest, CellTextsOfStoredSales) {
  CreateFreshDatabase();
  // 12,50 zł × 2 = 25 zł; 0,333 × 12,34 zł keeps 410.922 grosz; a negative fraction drops toward zero;
  // a ten-digit NIP and a document id; a whole price.
  InsertRaw("1, 1745539200, 1250, 2000, 'Sztuka', 2500, 0, 'Kawa', 0, NULL");
  InsertRaw("2, 1719705600, 1234, 333, 'Sztuka', 410.922, 0, 'Herbata', 9876543210, 7");
  InsertRaw("3, 0, -1999, 1500, 'Metr', -2998.5, 'zw', 'Zwrot', 123, NULL");
  InsertRaw("4, -86400, 1200, 1, 'Litr', 1.2, 0, 'Mleko', 0, 0");

  SalesModel model;
  model.setSales(ReadAll());
  ASSERT_EQ(model.rowCount(), 4);
  const QStringList expected[] = {
      {"4", "1969-12-31", "12", "0,001", "0,01", "0", "Mleko", "", "0"},
      {"3", "1970-01-01", "-19,99", "1,5", "-29,98", "zw", "Zwrot", "123", ""},
      {"2", "2024-06-30", "12,34", "0,333", "4,1", "0", "Herbata", "9876543210", "7"},
      {"1", "2025-04-25", "12,5", "2", "25", "0", "Kawa", "", ""},
  };
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(Texts(model, r), expected[r]) << "row " << r;
    for (int c = 0; c < SalesModel::ColumnCount; ++c) EXPECT_EQ(model.cellText(r, c), expected[r][c]);
  }
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "ID");
  EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Ilość"));
  EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), "Rachunek");
}

// Numbers line up by their last digit, captions over them too; the texts stay at the left.
TEST(SalesModel, NumberColumnsAlignRight) {
  SalesModel model;
  store::SaleList rows;
  store::SaleRecord r;
  r.id = 7;
  rows.append(r, QStringLiteral("Kawa"), QStringLiteral("0"));
  model.setSales(rows);
  const int right = Qt::AlignRight | Qt::AlignVCenter;
  const std::pair<int, bool> columns[] = {
      {SalesModel::ColId, true},   {SalesModel::ColDate, false},   {SalesModel::ColAmount, true},
      {SalesModel::ColQuantity, true}, {SalesModel::ColTotal, true}, {SalesModel::ColTax, false},
      {SalesModel::ColProduct, false}, {SalesModel::ColNip, true},   {SalesModel::ColDoc, true},
  };
  for (const auto& [column, alignedRight] : columns) {
    SCOPED_TRACE(SalesModel::columnCaption(column).toStdString());
    const QVariant cell = model.data(model.index(0, column), Qt::TextAlignmentRole);
    const QVariant caption = model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    if (alignedRight) {
      EXPECT_EQ(cell.toInt(), right);
      EXPECT_EQ(caption.toInt(), right);
    } else {
      EXPECT_FALSE(cell.isValid());
      EXPECT_FALSE(caption.isValid());
    }
  }
}

TEST_F(SalesModelTest, EmptyTableGivesNoRows) {
  CreateFreshDatabase();
  SalesModel model;
  model.setSales(ReadAll());
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 9);
}

TEST(SalesModel, CheckMarksOnTheFirstColumnOnlyAndClearedByAReset) {
  SalesModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  store::SaleList rows;
  for (int i = 0; i < 3; ++i) {
    store::SaleRecord r;
    r.id = 3 - i;
    rows.append(r, QStringLiteral("Kawa"), QStringLiteral("0"));
  }
  model.setSales(rows);

  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());

  EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_FALSE(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
  EXPECT_FALSE(model.setData(model.index(2, 0), "x", Qt::EditRole));
  EXPECT_FALSE(model.isTicked(0));
  EXPECT_TRUE(model.isTicked(1));
  EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  model.setTicked(1, false);
  EXPECT_FALSE(model.isTicked(1));
  model.setTicked(2, true);

  model.setSales(rows);
  EXPECT_FALSE(model.isTicked(2));
  model.clear();
  EXPECT_EQ(model.rowCount(), 0);
}

// "Sumuj" adds the whole grosz of every listed sale exactly, at any size the column holds.
TEST(SalesModel, TheTotalIsExactAtTheExtremes) {
  struct Case {
    std::vector<qint64> totals;
    const char* text;
  } cases[] = {
      {{}, "0,00"},
      {{2998, 2998, 5}, "60,01"},
      {{-2998, 5}, "-29,93"},
      {{-5}, "-0,05"},
      // The highest price times the highest quantity, three times: beyond what a double holds exactly.
      {{4611686014132420LL, 4611686014132420LL, 4611686014132420LL}, "138350580423972,60"},
      // Enough rows at the top of the column to pass any 64-bit sum.
      {std::vector<qint64>(4, 9223372036854775807LL), "368934881474191032,28"},
  };
  for (const Case& c : cases) {
    store::SaleList rows;
    for (qint64 total : c.totals) {
      store::SaleRecord r;
      r.totalGrosz = total;
      rows.append(r, QString(), QString());
    }
    SalesModel model;
    model.setSales(rows);
    EXPECT_EQ(money::fixedText(model.totalGrosz(), 2), QString::fromUtf8(c.text)) << c.text;
  }
  EXPECT_EQ(money::fixedText(-money::GroszSum(1) << 126, 2), "-850705917302346158658436518579420528,64");
}

namespace {
// The value cell (the seventh) of each sale row of the register's tables, in order.
QStringList registerValues(const QString& rows) {
  QStringList values;
  for (const QString& row : rows.split(QStringLiteral("<tr><td>")).mid(1))
    values << row.split(QStringLiteral("</td><td>")).value(6);
  return values;
}
}  // namespace

// A sale line whose price × quantity leaves a fraction of a grosz counts the same whole grosz
// everywhere it shows: the product rule, the list's cells and "Sumuj", the document's row, total and
// words, the register's rows in the PDF and the CSV and its total.
TEST_F(SalesModelTest, ALinesValueIsTheSameWholeGroszEverywhere) {
  CreateFreshDatabase();
  struct Case {
    qint64 price;        // grosz
    qint64 thousandths;  // quantity
    const char* listed;  // the list's "Razem"
    const char* fixed;   // the document's and the register's value
    const char* words;
  } cases[] = {
      {1, 333, "0", "0,00", "zero PLN 0/100"},  // 0,01 zł × 0,333
      {1234, 1001, "12,35", "12,35", "dwanaście PLN 35/100"},
      {333, 3000, "9,99", "9,99", "dziewięć PLN 99/100"},
      {7, 500, "0,03", "0,03", "zero PLN 3/100"},
      {1234, 333, "4,1", "4,10", "cztery PLN 10/100"},
      // The top of both 32-bit columns: a double of the product ÷ 1000 rounds up to the next grosz.
      {2147483647, 2147483647, "46116860141324,2", "46116860141324,20",
       "czterdzieści sześć bilionów sto szesnaście miliardów osiemset sześćdziesiąt milionów "
       "sto czterdzieści jeden tysięcy trzysta dwadzieścia cztery PLN 20/100"},
      {2147483647, 1, "21474,83", "21474,83", "dwadzieścia jeden tysięcy czterysta siedemdziesiąt cztery PLN 83/100"},
      // Corrections' negative quantities drop the fraction toward zero too.
      {1999, -1500, "-29,98", "-29,98", "minus dwadzieścia dziewięć PLN 98/100"},
      {1, -333, "0", "0,00", "zero PLN 0/100"},
      {2147483647, -2147483647, "-46116860141324,2", "-46116860141324,20",
       "minus czterdzieści sześć bilionów sto szesnaście miliardów osiemset sześćdziesiąt milionów "
       "sto czterdzieści jeden tysięcy trzysta dwadzieścia cztery PLN 20/100"},
  };
  std::vector<qint64> ids;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const QDate day(2025, 3, static_cast<int>(i) + 1);
    ids.push_back(store::recordSale({enc::dateToSeconds(day), c.price, c.thousandths, 0, 0, "Kawa", "Sztuka"}));
    const Result<int> document = assignSaleDocument({"Firma\r\n", {ids.back()}}, day);
    ASSERT_TRUE(document.ok()) << document.messages().join('\n').toStdString();

    SCOPED_TRACE(c.fixed);
    const qint64 grosz = *money::parseScaled(QString::fromUtf8(c.fixed), 2);
    EXPECT_EQ(money::lineValue(money::Money(c.price), c.thousandths).grosz(), grosz);
    const DetailRows rows = BuildDetailRows(*document);
    EXPECT_TRUE(rows.rows.endsWith(QStringLiteral("<td>%1</td></tr>").arg(QString::fromUtf8(c.fixed))))
        << rows.rows.toStdString();
    EXPECT_EQ(rows.totalGrosz, grosz);
    EXPECT_EQ(amountInWords(rows.totalGrosz), QString::fromUtf8(c.words));
  }

  SalesModel model;
  model.setSales(ReadAll());
  money::GroszSum expected = 0;
  for (int row = 0; row < model.rowCount(); ++row) {
    const size_t i = std::find(ids.begin(), ids.end(), model.sales()[row].id) - ids.begin();
    ASSERT_LT(i, std::size(cases));
    const Case& c = cases[i];
    SCOPED_TRACE(c.fixed);
    EXPECT_EQ(model.cellText(row, SalesModel::ColTotal), QString::fromUtf8(c.listed));
    EXPECT_EQ(model.rowGrosz(row), *money::parseScaled(QString::fromUtf8(c.fixed), 2));
    EXPECT_EQ(model.rowText(row), Texts(model, row).join('\t') + '\t');
    expected += model.rowGrosz(row);
  }
  EXPECT_EQ(money::fixedText(model.totalGrosz(), 2), "21471,32");
  EXPECT_EQ(model.totalGrosz(), expected);

  const ledger::Register reg = ledger::readRegister({ledger::Kind::Month, 2025, 3});
  const QStringList csv = QString::fromUtf8(ledger::csvBytes(reg)).split(QStringLiteral("\r\n"));
  const QStringList html = registerValues(ledger::registerRows(reg));
  ASSERT_EQ(html.size(), static_cast<qsizetype>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].fixed);
    EXPECT_EQ(html[i], QString::fromUtf8(cases[i].fixed));
    EXPECT_EQ(csv.value(static_cast<qsizetype>(i) + 1).split(';').value(6), QString::fromUtf8(cases[i].fixed));
  }
  EXPECT_EQ(reg.total(), model.totalGrosz());
  EXPECT_EQ(amountInWords(reg.total()), "dwadzieścia jeden tysięcy czterysta siedemdziesiąt jeden PLN 32/100");
}
