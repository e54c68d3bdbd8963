#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <functional>

#include "base/errors.h"
#include "fixtures.h"
#include "store/costs_store.h"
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
      {2,
       {"CREATE TABLE \"buyer\"( \"id\" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, \"Name\" Text NOT NULL)"},
       {"buyer"}},
      {3, {"ALTER TABLE \"buyer\" ADD COLUMN \"NIP\" Integer", "INSERT INTO buyer (Name, NIP) VALUES ('Jan', 0)"}, {}},
  };
};
}  // namespace

TEST_F(SchemaTest, AVersionOneFileIsUpgradedStepByStepInOneGo) {
  CreateFreshDatabase(false);
  EXPECT_EQ(store::schemaVersion(), 1);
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
  CreateFreshDatabase(false);
  std::vector<store::UpgradeStep> broken = steps_;
  broken[1].statements << "INSERT INTO no_such_table VALUES (1)";
  EXPECT_THROW(store::upgradeDatabase(broken), DbError);
  EXPECT_EQ(ReadSetting("DBVER"), "1");
  EXPECT_FALSE(Tables().contains("buyer"));
  // The failure left no transaction open: the good steps run afterwards.
  EXPECT_EQ(store::upgradeDatabase(steps_), 3);
}

TEST_F(SchemaTest, AFileWithoutItsVersionRowCountsAsVersionOneAndGetsTheRow) {
  CreateFreshDatabase(false);
  QSqlQuery(DbConnection->database()).exec("DELETE FROM Settings WHERE Name='DBVER'");
  EXPECT_EQ(store::schemaVersion(), 1);
  EXPECT_EQ(store::upgradeDatabase(steps_), 3);
  EXPECT_EQ(ReadSetting("DBVER"), "3");
}

namespace {
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a file with a second connection, as another program (or an older start) left it.
void MakeFile(const QString& path, const QStringList& statements) {
  const QString name = "maker";
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    for (const QString& sql : statements) ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}
}  // namespace

// The program's own steps: documents issued before the step keep the issuer in force at it.
TEST_F(SchemaTest, TheProgramsStepsKeepEarlierDocumentsAsIssued) {
  CreateFreshDatabase(false);
  WriteSetting("Firma Nowak\r\n", "Seller");
  WriteSetting("Łódź", "Doc_City");
  QSqlQuery(DbConnection->database()).exec("INSERT INTO sale_document (Buyer, Date) VALUES ('Jan', 0)");
  EXPECT_EQ(store::upgradeDatabase(), store::currentSchemaVersion());
  EXPECT_EQ(store::checkDatabaseFile().state, store::FileState::Ready);
  QSqlQuery q(DbConnection->database());
  ASSERT_TRUE(q.exec("select Doc_ID, Seller, City from sale_document_issuer"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  EXPECT_EQ(q.value(1).toString(), "Firma Nowak\r\n");
  EXPECT_EQ(q.value(2).toString(), "Łódź");
  EXPECT_FALSE(q.next());
}

// A file from before the costs module gets its tables empty and the module switched off; what it
// held stays as it was.
TEST_F(SchemaTest, AnOlderFileGetsTheCostsTablesEmptyAndTheModuleOff) {
  CreateFreshDatabase(false);
  store::upgradeDatabase(std::vector<store::UpgradeStep>(store::upgradeSteps().begin(), store::upgradeSteps().begin() + 6));
  ASSERT_EQ(store::schemaVersion(), 7);
  QSqlQuery q(DbConnection->database());
  ASSERT_TRUE(q.exec("INSERT INTO sale (Date, Amount, Quantity, Unit, Amount_Total, Tax, Product, NIP) VALUES "
                     "(1767225600, 1000, 1000, 'Sztuka', 1000, '0', 'Kubek', 0)"));
  EXPECT_FALSE(Tables().contains("cost"));
  EXPECT_EQ(store::upgradeDatabase(), store::currentSchemaVersion());
  EXPECT_EQ(store::checkDatabaseFile().state, store::FileState::Ready);
  EXPECT_TRUE(Tables().contains("cost"));
  EXPECT_TRUE(Tables().contains("cost_log"));
  EXPECT_TRUE(store::allCosts().empty());
  EXPECT_EQ(store::costSumBetween(0, 2000000000), 0);
  EXPECT_EQ(ReadSetting("Modules_Cost"), "0");
  ASSERT_TRUE(q.exec("select count(*) from sale"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
}

// A first start that failed or was killed leaves an empty file; the next start makes it anew.
TEST_F(SchemaTest, AFileWithoutTablesIsCreatedAsNew) {
  InitAppFolders();
  for (const QStringList& leftover : {QStringList{}, QStringList{"PRAGMA user_version = 7"}}) {
    QFile::remove(DatabaseFile);
    if (leftover.isEmpty())
      QFile(DatabaseFile).open(QIODevice::WriteOnly);  // 0 bytes
    else
      MakeFile(DatabaseFile, leftover);
    connectDbObjects(DatabaseFile);
    EXPECT_EQ(CreateDatabase(), 0);
    EXPECT_EQ(store::checkDatabaseFile().state, store::FileState::Ready);
    EXPECT_EQ(ReadSetting("Modules_Sale"), "1");
  }
}

TEST_F(SchemaTest, AFailedFirstStartIsNotOpenedAgainAndTheNextStartRepairsIt) {
  InitAppFolders();
  // A folder where the journal must go makes the first CREATE fail after the file was opened.
  ASSERT_TRUE(QDir().mkpath(DatabaseFile + "-journal"));
  connectDbObjects(DatabaseFile);
  EXPECT_EQ(CreateDatabase(), 1);
  EXPECT_FALSE(databaseAvailable());
  // Nothing reads or writes it any more, so no empty file appears in its place.
  EXPECT_THROW(ReadSetting("Modules_Sale"), DbError);
  EXPECT_THROW(WriteSetting("1", "Modules_Sale"), DbError);
  EXPECT_FALSE(QFileInfo::exists(DatabaseFile));

  ASSERT_TRUE(QDir().rmdir(DatabaseFile + "-journal"));
  connectDbObjects(DatabaseFile);
  EXPECT_EQ(CreateDatabase(), 0);
  EXPECT_EQ(store::checkDatabaseFile().state, store::FileState::Ready);
}

// Files that are not this program's, or are damaged, are neither read nor written nor replaced.
TEST_F(SchemaTest, AForeignOrDamagedFileIsLeftAlone) {
  InitAppFolders();
  struct Case {
    const char* name;
    std::function<void(const QString&)> make;
  };
  const Case cases[] = {
      {"another program's database",
       [](const QString& f) { MakeFile(f, {"CREATE TABLE notes (id INTEGER, text TEXT)"}); }},
      {"a table without its columns",
       [](const QString& f) {
         MakeFile(f, {"CREATE TABLE Settings (id INTEGER PRIMARY KEY, Name TEXT, Value TEXT)",
                      "INSERT INTO Settings (Name, Value) VALUES ('DBVER', '1')", "CREATE TABLE Donations (id INTEGER)",
                      "CREATE TABLE sale (id INTEGER)", "CREATE TABLE sale_limits (id INTEGER)",
                      "CREATE TABLE sale_document (id INTEGER)"});
       }},
      {"not a database at all",
       [](const QString& f) {
         QFile file(f);
         file.open(QIODevice::WriteOnly);
         file.write(QByteArray(8192, 'x'));
       }},
      {"a damaged page",
       [](const QString& f) {
         // A real file of ours, then garbage over its second page.
         connectDbObjects(f);
         ASSERT_EQ(CreateDatabase(), 0);
         DbConnection->close();
         QFile file(f);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         file.seek(4096);
         file.write(QByteArray(4096, '\x5a'));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(DatabaseFile);
    c.make(DatabaseFile);
    const QByteArray before = FileBytes(DatabaseFile);
    connectDbObjects(DatabaseFile);
    EXPECT_EQ(CreateDatabase(), -1);
    const store::FileCheck check = store::checkDatabaseFile();
    EXPECT_EQ(check.state, store::FileState::Foreign);
    EXPECT_TRUE(check.message.contains(DatabaseFile)) << check.message.toStdString();
    EXPECT_THROW(ReadSetting("Modules_Sale"), DbError);
    EXPECT_THROW(WriteSetting("0", "Modules_Sale"), DbError);
    DbConnection->close();
    EXPECT_EQ(FileBytes(DatabaseFile), before);
  }
}

TEST_F(SchemaTest, AFileFromANewerVersionIsReadButNeverWritten) {
  CreateFreshDatabase();
  QSqlQuery(DbConnection->database()).exec("UPDATE Settings SET Value='99' WHERE Name='DBVER'");
  DbConnection->close();
  const QByteArray before = FileBytes(DatabaseFile);

  connectDbObjects(DatabaseFile);
  EXPECT_EQ(CreateDatabase(), -1);
  const store::FileCheck check = store::checkDatabaseFile();
  EXPECT_EQ(check.state, store::FileState::Newer);
  EXPECT_TRUE(check.message.contains("nowszej wersji programu")) << check.message.toStdString();
  EXPECT_EQ(store::upgradeDatabase(), 99);
  EXPECT_EQ(ReadSetting("Modules_Sale"), "1");
  try {
    WriteSetting("0", "Modules_Sale");
    FAIL() << "a write must be refused";
  } catch (const DbError& e) {
    EXPECT_EQ(e.text(), check.message);
  }
  DbConnection->close();
  EXPECT_EQ(FileBytes(DatabaseFile), before);
}
