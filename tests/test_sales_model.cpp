#include <QAbstractItemModelTester>
#include <QSqlQuery>

#include "base/encodings.h"
#include "base/money.h"
#include "gui_fixtures.h"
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
  EXPECT_EQ(money::fixedText(-enc::GroszSum(1) << 126, 2), "-850705917302346158658436518579420528,64");
}

