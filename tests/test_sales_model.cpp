#include <QAbstractItemModelTester>
#include <QSqlQuery>

#include "fixtures.h"
#include "sale/sales_model.h"
#include "store/db_store.h"
#include "store/encodings.h"

namespace {
class SalesModelTest : public DataFolderTest {
 protected:
  // Inserts a sale row exactly as given, bypassing the frame, so odd stored values can be read back.
  void InsertRaw(const QString& values) {
    QSqlQuery q(DbConnection->Database());
    ASSERT_TRUE(
        q.exec("INSERT INTO sale (id, Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP, Doc_ID) "
               "VALUES (" +
               values + ")"));
  }
  std::vector<SaleRow> ReadAll() {
    DbQuery->SetSQL("select * from Sale ORDER BY ID Desc;");
    DbQuery->Open();
    std::vector<SaleRow> rows = ReadSaleRows(*DbQuery);
    DbQuery->Close();
    return rows;
  }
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
  model.Reset(ReadAll());
  ASSERT_EQ(model.rowCount(), 4);
  const QStringList expected[] = {
      {"4", "1969-12-31", "12", "0,001", "0,01", "0", "Mleko", "", "0"},
      {"3", "1970-01-01", "-19,99", "1,5", "-29,98", "zw", "Zwrot", "123", ""},
      {"2", "2024-06-30", "12,34", "0,333", "4,1", "0", "Herbata", "9876543210", "7"},
      {"1", "2025-04-25", "12,5", "2", "25", "0", "Kawa", "", ""},
  };
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(Texts(model, r), expected[r]) << "row " << r;
    for (int c = 0; c < SalesModel::ColumnCount; ++c) EXPECT_EQ(model.CellText(r, c), expected[r][c]);
  }
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "ID");
  EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Ilość"));
  EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), "Rachunek");
}

TEST_F(SalesModelTest, EmptyTableGivesNoRows) {
  CreateFreshDatabase();
  SalesModel model;
  model.Reset(ReadAll());
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 9);
}

TEST(SalesModel, CheckMarksOnTheFirstColumnOnlyAndClearedByAReset) {
  SalesModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  std::vector<SaleRow> rows(3);
  for (int i = 0; i < 3; ++i) rows[i].id = 3 - i;
  model.Reset(rows);

  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());

  EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_FALSE(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
  EXPECT_FALSE(model.setData(model.index(2, 0), "x", Qt::EditRole));
  EXPECT_FALSE(model.IsChecked(0));
  EXPECT_TRUE(model.IsChecked(1));
  EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  model.SetChecked(1, false);
  EXPECT_FALSE(model.IsChecked(1));
  model.SetChecked(2, true);

  model.Reset(rows);
  EXPECT_FALSE(model.IsChecked(2));
  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

// The sum reads numbers without making every text; they must be what the texts read back.
TEST(SalesModel, CellNumbersAreWhatTheTextsReadBack) {
  const qint64 values[] = {0,
                           1,
                           -1,
                           10,
                           125,
                           1999,
                           2998,
                           41092,
                           -29985,
                           99999999,
                           2147483647,
                           -2147483648LL,
                           123456789012345LL,
                           999999999999999LL,
                           1000000000000000LL,
                           4611686014132420LL,
                           -4611686014132420LL};
  std::vector<SaleRow> rows;
  for (qint64 v : values) {
    SaleRow r;
    r.id = v < 0 ? -v : v;
    r.amount = v;
    r.quantity = v;
    r.totalGrosz = v;
    rows.push_back(r);
  }
  SalesModel model;
  model.Reset(rows);
  for (int i = 0; i < model.rowCount(); ++i)
    for (int c : {SalesModel::ColAmount, SalesModel::ColQuantity, SalesModel::ColTotal}) {
      const std::optional<double> fromText = enc::ParseNumber(model.CellText(i, c));
      ASSERT_TRUE(fromText.has_value()) << model.CellText(i, c).toStdString();
      EXPECT_EQ(model.CellNumber(i, c), *fromText) << values[i] << " column " << c;
    }
}
