/*
 * Checks the sale store's read side against rows written straight into the table with raw SQL.
 * Each test gets a freshly created database and seeds rows with fixed ids. It then compares what
 * allSales or findSales returns, field by field.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "fixtures.h"
#include "store/sales_store.h"

namespace {
class SalesStoreTest : public DataFolderTest {
 protected:
  // The base fixture's SetUp runs first, and the fresh database is created only after it.
  void SetUp() override {
    DataFolderTest::SetUp();
    CreateFreshDatabase();
  }
  // Pastes the text unchanged into an INSERT naming all ten sale columns, so callers give every
  // value in column order. On failure it prints the values and leaves the helper, but the test
  // goes on.
  void InsertRaw(const QString& values) {
    QSqlQuery q(DbConnection->database());
    ASSERT_TRUE(
        q.exec("INSERT INTO sale (id, Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP, Doc_ID) "
               "VALUES (" +
               values + ")"))
        << values.toStdString();
  }
};
}  // namespace

// The packed list gives back every stored value: texts of any length and script side by side,
// a few distinct tax texts, totals with and without a fraction, empty and set document ids.
TEST_F(SalesStoreTest, PackedRowsGiveBackWhatIsStored) {
  InsertRaw("1, 1745539200, 1250, 2000, 'Sztuka', 2500, 0, 'Kawa', 0, NULL");
  InsertRaw("2, 1719705600, 1234, 333, 'Sztuka', 410.922, 'zw', 'Żółta łódź — 10 m²', 9876543210, 7");
  InsertRaw("3, 0, -1999, 1500, 'Metr', -2998.5, 0, '', 123, NULL");
  InsertRaw("4, 86400, 5, 1000, 'Litr', 5, 'np', 'Herbata', 0, 0");

  const store::SaleList sales = store::allSales();
  ASSERT_EQ(sales.size(), 4u);
  // Rows come back highest id first, so the expected values run from id 4 down to 1.
  const qint64 ids[] = {4, 3, 2, 1};
  const char* products[] = {"Herbata", "", "Żółta łódź — 10 m²", "Kawa"};
  const char* taxes[] = {"np", "0", "zw", "0"};
  // Totals are cut toward zero: 410.922 becomes 410 and -2998.5 becomes -2998.
  const qint64 totals[] = {5, -2998, 410, 2500};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sales[i].id, ids[i]);
    EXPECT_EQ(sales.product(i), QString::fromUtf8(products[i])) << i;
    EXPECT_EQ(sales.tax(i), QString::fromUtf8(taxes[i])) << i;
    EXPECT_EQ(sales[i].totalGrosz, totals[i]) << i;
  }
  // A Doc_ID of 0 still counts as set; only NULL clears hasDoc.
  EXPECT_TRUE(sales[0].hasDoc);
  EXPECT_EQ(sales[0].docId, 0);
  EXPECT_FALSE(sales[1].hasDoc);
  EXPECT_EQ(sales[2].nip, 9876543210LL);
  EXPECT_EQ(sales[2].docId, 7);
}

TEST_F(SalesStoreTest, SearchNarrowsByEveryFilter) {
  InsertRaw("1, 1745539200, 1250, 1000, 'Sztuka', 1250, 0, 'Kawa', 0, NULL");
  InsertRaw("2, 1745539200, 1250, 1000, 'Sztuka', 1250, 0, 'Kawa mielona', 5260250274, NULL");
  InsertRaw("3, 1745625600, 999, 1000, 'Sztuka', 999, 0, 'kawa', 5260250274, NULL");

  auto ids = [](const store::SaleList& list) {
    std::vector<qint64> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list[i].id);
    std::sort(out.begin(), out.end());
    return out;
  };
  const qint64 from = 1745539200, to = 1745625600;
  EXPECT_EQ(ids(store::findSales({from, to, 0, 100000, 0, {}})), (std::vector<qint64>{1, 2, 3}));
  // The text is matched case-insensitively against the whole product, so 'kawa' finds Kawa and
  // kawa but not Kawa mielona. A NIP of 0 and an empty text filter nothing. Both date bounds
  // include their ends.
  EXPECT_EQ(ids(store::findSales({from, to, 0, 100000, 0, "kawa"})), (std::vector<qint64>{1, 3}));
  EXPECT_EQ(ids(store::findSales({from, to, 0, 100000, 5260250274, "%"})), (std::vector<qint64>{2, 3}));
  EXPECT_EQ(ids(store::findSales({from, from, 1000, 1250, 0, "Kawa%"})), (std::vector<qint64>{1, 2}));
  EXPECT_TRUE(store::findSales({to, from, 0, 100000, 0, {}}).empty());
}
