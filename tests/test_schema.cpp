#include <gtest/gtest.h>

#include <QSqlQuery>

#include "base/errors.h"
#include "fixtures.h"
#include "store/schema.h"
#include "store/settings_store.h"

namespace {
class SchemaTest : public DataFolderTest {
 protected:
  QStringList Tables() {
    QStringList names;
    QSqlQuery q(DbConnection->database());
    q.exec("select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name");
    while (q.next()) names << q.value(0).toString();
    return names;
  }
  // Two later versions, as later schema changes would add them.
  const std::vector<store::UpgradeStep> steps_ = {
      {2, {"CREATE TABLE \"buyer\"( \"id\" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, \"Name\" Text NOT NULL)"}},
      {3, {"ALTER TABLE \"buyer\" ADD COLUMN \"NIP\" Integer", "INSERT INTO buyer (Name, NIP) VALUES ('Jan', 0)"}},
  };
};
}  // namespace

TEST_F(SchemaTest, AVersionOneFileIsUpgradedStepByStepInOneGo) {
  CreateFreshDatabase();
  EXPECT_EQ(store::schemaVersion(), 1);
  // The program's own steps: a new file already is what they reach.
  EXPECT_EQ(store::upgradeDatabase(), store::currentSchemaVersion());

  EXPECT_EQ(store::upgradeDatabase(steps_), 3);
  EXPECT_EQ(ReadSetting("DBVER"), "3");
  EXPECT_TRUE(Tables().contains("buyer"));
  QSqlQuery q(DbConnection->database());
  ASSERT_TRUE(q.exec("select Name, NIP from buyer"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Jan");

  // Nothing is run twice: a file at the newest version is left as it is.
  EXPECT_EQ(store::upgradeDatabase(steps_), 3);
  ASSERT_TRUE(q.exec("select count(*) from buyer"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(SchemaTest, AFailingStepLeavesTheFileAsItWas) {
  CreateFreshDatabase();
  std::vector<store::UpgradeStep> broken = steps_;
  broken[1].statements << "INSERT INTO no_such_table VALUES (1)";
  EXPECT_THROW(store::upgradeDatabase(broken), DbError);
  EXPECT_EQ(ReadSetting("DBVER"), "1");
  EXPECT_FALSE(Tables().contains("buyer"));
  // The failure left no transaction open: the good steps run afterwards.
  EXPECT_EQ(store::upgradeDatabase(steps_), 3);
}

TEST_F(SchemaTest, AFileWithoutItsVersionRowCountsAsVersionOneAndGetsTheRow) {
  CreateFreshDatabase();
  QSqlQuery(DbConnection->database()).exec("DELETE FROM Settings WHERE Name='DBVER'");
  EXPECT_EQ(store::schemaVersion(), 1);
  EXPECT_EQ(store::upgradeDatabase(steps_), 3);
  EXPECT_EQ(ReadSetting("DBVER"), "3");
}
