#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <optional>

#include "base/app_paths.h"
#include "base/file_write.h"
#include "fixtures.h"
#include "store/backups.h"
#include "store/costs_store.h"
#include "store/buyers_store.h"
#include "store/db_store.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

namespace {
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30, 5));

class BackupsTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    CreateFreshDatabase();
    for (const char* product : {"Kawa", "Herbata"})
      store::recordSale({enc::dateToSeconds(QDate(2025, 4, 1)), 1250, 1000, 0, 0, product, "Sztuka"});
  }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QStringList Names() {
    QStringList names;
    for (const store::BackupInfo& b : store::listBackups()) names << QFileInfo(b.path).fileName();
    return names;
  }
};
}  // namespace

// Another program reading at the same time does not keep the copy from being whole and checked.
TEST_F(BackupsTest, ACopyIsConsistentWhileAnotherConnectionReads) {
  EXPECT_TRUE(store::backupDue(kNow));
  const QString name = "reader";
  {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", name);
    other.setDatabaseName(DatabaseFile);
    ASSERT_TRUE(other.open());
    QSqlQuery read(other);
    ASSERT_TRUE(read.exec("BEGIN"));
    ASSERT_TRUE(read.exec("SELECT count(*) FROM sale"));
    ASSERT_TRUE(read.next());
    const QString copy = store::makeBackup(store::BackupKind::Automatic, kNow);
    EXPECT_EQ(QFileInfo(copy).fileName(), "qm_tallyrook-2026-12-14-093005.db");
    EXPECT_TRUE(store::fileIsSound(copy));
    read.exec("COMMIT");
    other.close();
  }
  QSqlDatabase::removeDatabase(name);
  const std::vector<store::BackupInfo> backups = store::listBackups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].sales, 2);
  EXPECT_EQ(backups[0].made, kNow);
  EXPECT_GT(backups[0].size, 0);
  EXPECT_FALSE(store::backupDue(kNow.addSecs(23 * 3600)));
  EXPECT_TRUE(store::backupDue(kNow.addDays(1)));
}

TEST_F(BackupsTest, RotationKeepsTheNewestFourteenAutomaticCopiesAndEveryOtherKind) {
  for (int day = 0; day < 16; ++day) store::makeBackup(store::BackupKind::Automatic, kNow.addDays(-day));
  store::makeBackup(store::BackupKind::Manual, kNow.addDays(-30));
  store::makeBackup(store::BackupKind::BeforeRestore, kNow.addDays(-31));
  store::rotateBackups();
  const QStringList names = Names();
  EXPECT_EQ(names.size(), 16);
  EXPECT_EQ(names.first(), "qm_tallyrook-2026-12-14-093005.db");
  EXPECT_TRUE(names.contains("qm_tallyrook-2026-12-01-093005.db"));   // the 14th
  EXPECT_FALSE(names.contains("qm_tallyrook-2026-11-30-093005.db"));  // the 15th
  EXPECT_TRUE(names.contains("qm_tallyrook-2026-11-14-093005-reczna.db"));
  EXPECT_TRUE(names.contains("qm_tallyrook-2026-11-13-093005-przed-przywroceniem.db"));
}

TEST_F(BackupsTest, RestoringBringsBackTheRowsAndKeepsTheReplacedFile) {
  store::recordCost({enc::dateToSeconds(QDate(2025, 4, 1)), "FV 1", "Hurtownia", 0, "Glina", 2500, "Towary", ""});
  const QString copy = store::makeBackup(store::BackupKind::Manual, kNow);
  store::recordSale({enc::dateToSeconds(QDate(2025, 4, 2)), 100, 1000, 0, 0, "Mleko", "Litr"});
  store::deleteCost(store::allCosts().front().id);
  WriteSetting("Po kopii", "Seller");
  ASSERT_EQ(store::allSales().size(), 3u);

  ASSERT_TRUE(store::restoreBackup(copy, kNow.addSecs(60)).ok());
  EXPECT_EQ(store::allSales().size(), 2u);
  // The costs travel in the same file.
  ASSERT_EQ(store::allCosts().size(), 1u);
  EXPECT_EQ(store::allCosts().front().values.description, "Glina");
  EXPECT_EQ(ReadSetting("Seller"), "");
  // The file it replaced is kept as a copy, with its three sales.
  const std::vector<store::BackupInfo> backups = store::listBackups();
  ASSERT_EQ(backups.front().kind, store::BackupKind::BeforeRestore);
  EXPECT_EQ(backups.front().sales, 3);
  // The restored file is in use: writes work.
  store::recordSale({enc::dateToSeconds(QDate(2025, 4, 3)), 100, 1000, 0, 0, "Chleb", "Sztuka"});
  EXPECT_EQ(store::allSales().size(), 3u);
}

TEST_F(BackupsTest, ADamagedCopyIsRefusedAndNothingChanges) {
  const QString copy = store::makeBackup(store::BackupKind::Manual, kNow);
  {
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Flipped bytes in the first page's tree, where the tables are found.
    f.seek(100);
    QByteArray page = f.read(1000);
    for (char& c : page) c = static_cast<char>(~c);
    f.seek(100);
    f.write(page);
  }
  EXPECT_FALSE(store::fileIsSound(copy));
  DbConnection->close();
  const QByteArray before = Bytes(DatabaseFile);
  const Result<Done> restored = store::restoreBackup(copy, kNow.addSecs(60));
  ASSERT_FALSE(restored.ok());
  EXPECT_TRUE(restored.messages().value(0).contains("uszkodzona")) << restored.messages().value(0).toStdString();
  EXPECT_EQ(Bytes(DatabaseFile), before);
  EXPECT_EQ(store::allSales().size(), 2u);
  EXPECT_EQ(store::listBackups().size(), 1u);
}

namespace {
// Runs statements on a file of its own connection (made when missing), as another program would.
void RunOn(const QString& file, const QStringList& statements) {
  const QString name = "other-file";
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    for (const QString& statement : statements) EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
  }
  QSqlDatabase::removeDatabase(name);
}

// Everything in the data folder and in Backups/, so a file left behind by a failed step shows.
QStringList DataFiles() {
  QStringList files = QDir(AppDataDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& backup : QDir(store::backupsDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
    files << "Backups/" + backup;
  return files;
}

// The rename step fails for one target, while it lives.
class FailingRename {
 public:
  explicit FailingRename(std::function<bool(const QString& target)> fails) {
    previous_ = files::setRenameFault([fails](const QString&, const QString& target) {
      return fails(target) ? QString("Operacja niedozwolona") : QString();
    });
  }
  ~FailingRename() { files::setRenameFault(previous_); }

 private:
  files::RenameFault previous_;
};
}  // namespace

// Copies that are whole SQLite files but cannot stand in for the database: each is listed with
// its state, refused with that reason, and the database stays byte for byte as it was.
TEST_F(BackupsTest, CopiesNotFitToRestoreAreListedAsSuchAndRefused) {
  const QString folder = store::backupsDir();
  QDir().mkpath(folder);
  const QString foreign = folder + "qm_tallyrook-2026-12-10-080000-reczna.db";
  RunOn(foreign, {"CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)", "INSERT INTO notes (text) VALUES ('x')"});
  const QString newer = store::makeBackup(store::BackupKind::Manual, kNow.addDays(-3));
  RunOn(newer, {QString("UPDATE Settings SET Value='%1' WHERE Name='DBVER'").arg(store::currentSchemaVersion() + 1)});
  // Says it is of this version, but lacks a table this version has.
  const QString partial = store::makeBackup(store::BackupKind::Manual, kNow.addDays(-2));
  RunOn(partial, {"DROP TABLE buyer"});
  const QString sound = store::makeBackup(store::BackupKind::Manual, kNow.addDays(-1));

  std::map<QString, store::BackupState> states;
  for (const store::BackupInfo& b : store::listBackups()) states[QFileInfo(b.path).fileName()] = b.state;
  EXPECT_EQ(states.size(), 4u);
  EXPECT_EQ(states[QFileInfo(foreign).fileName()], store::BackupState::Foreign);
  EXPECT_EQ(states[QFileInfo(newer).fileName()], store::BackupState::Newer);
  EXPECT_EQ(states[QFileInfo(partial).fileName()], store::BackupState::Foreign);
  EXPECT_EQ(states[QFileInfo(sound).fileName()], store::BackupState::Sound);

  struct Case {
    QString copy;
    const char* reason;
  };
  for (const Case& c : {Case{foreign, "nie pochodzi z tego programu"}, Case{newer, "z nowszej wersji programu"},
                        Case{partial, "nie pochodzi z tego programu"}}) {
    SCOPED_TRACE(c.reason);
    WriteSetting("Bieżąca", "Seller");
    DbConnection->close();
    const QByteArray before = Bytes(DatabaseFile);
    const QStringList files = DataFiles();
    const Result<Done> restored = store::restoreBackup(c.copy, kNow);
    ASSERT_FALSE(restored.ok());
    EXPECT_TRUE(restored.messages().value(0).contains(c.reason)) << restored.messages().value(0).toStdString();
    EXPECT_TRUE(restored.messages().value(0).contains("baza danych pozostaje bez zmian"));
    EXPECT_EQ(Bytes(DatabaseFile), before);
    EXPECT_EQ(DataFiles(), files);
    EXPECT_EQ(store::allSales().size(), 2u);
    EXPECT_EQ(ReadSetting("Seller"), "Bieżąca");
  }
  EXPECT_TRUE(store::restoreBackup(sound, kNow).ok());
  EXPECT_EQ(ReadSetting("Seller"), "");
}

// A restore that fails at any step, with a good copy: it says so, and the database is the one it
// was, byte for byte, in use, with no file of the attempt left behind.
TEST_F(BackupsTest, ARestoreThatFailsMidwayLeavesTheDatabaseInPlace) {
  const QString copy = store::makeBackup(store::BackupKind::Manual, kNow);
  store::recordSale({enc::dateToSeconds(QDate(2025, 4, 2)), 100, 1000, 0, 0, "Mleko", "Litr"});
  std::vector<store::UpgradeStep> brokenStep = store::upgradeSteps();
  brokenStep.push_back({store::currentSchemaVersion() + 1, {"INSERT INTO no_such_table VALUES (1)"}, {}});

  struct Case {
    const char* what;
    std::function<void()> arrange;  // makes the step fail
    std::vector<store::UpgradeStep> steps;
    std::function<bool(const QString&)> failingRename;
  };
  const std::vector<Case> cases = {
      {"the copy cannot be put beside the database",
       [] {
         ASSERT_TRUE(QDir().mkpath(DatabaseFile + ".przywracana"));
         WriteBytes(DatabaseFile + ".przywracana/zajete", "x");
       },
       store::upgradeSteps(), nullptr},
      {"an upgrade step fails", [] {}, brokenStep, nullptr},
      {"the current database cannot be kept", [] {}, store::upgradeSteps(),
       [](const QString& target) { return target.endsWith("-przed-przywroceniem.db"); }},
      {"the copy cannot take the database's name", [] {}, store::upgradeSteps(),
       [](const QString& target) { return target == DatabaseFile; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    DbConnection->close();
    const QByteArray before = Bytes(DatabaseFile);
    const QStringList files = DataFiles();
    {
      std::optional<FailingRename> failing;
      if (c.failingRename) failing.emplace(c.failingRename);
      try {
        const Result<Done> restored = store::restoreBackup(copy, kNow.addSecs(60), c.steps);
        ADD_FAILURE() << "expected a failure, got " << restored.messages().join(' ').toStdString();
      } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith("Nie można przywrócić kopii „qm_tallyrook-2026-12-14-093005-reczna.db”"))
            << e.what();
        EXPECT_TRUE(e.text().endsWith("Baza danych pozostaje bez zmian.")) << e.what();
      }
    }
    EXPECT_EQ(Bytes(DatabaseFile), before);
    EXPECT_EQ(DataFiles(), files);
    EXPECT_EQ(store::allSales().size(), 3u);
    QDir(DatabaseFile + ".przywracana").removeRecursively();
  }
  // Still the database in use: writes work.
  store::recordSale({enc::dateToSeconds(QDate(2025, 4, 3)), 100, 1000, 0, 0, "Chleb", "Sztuka"});
  EXPECT_EQ(store::allSales().size(), 4u);
}

// A damaged database moved aside goes back to its place when the copy cannot take it.
TEST_F(BackupsTest, ADamagedDatabaseMovedAsideComesBackWhenTheRestoreFails) {
  const QString copy = store::makeBackup(store::BackupKind::Manual, kNow);
  DbConnection->close();
  const QByteArray damaged(8192, 'x');
  WriteBytes(DatabaseFile, damaged);
  connectDbObjects(DatabaseFile);
  ASSERT_EQ(store::checkDatabaseFile().state, store::FileState::Foreign);
  {
    // Only the prepared file's rename fails; the damaged file's way back is open.
    FailingRename failing(
        [renames = 0](const QString& target) mutable { return target == DatabaseFile && renames++ == 0; });
    EXPECT_THROW((void)store::restoreBackup(copy, kNow.addSecs(60)), AppError);
  }
  EXPECT_EQ(Bytes(DatabaseFile), damaged);
  EXPECT_FALSE(databaseAvailable());  // still refused, never opened
  EXPECT_EQ(DataFiles(), QStringList({"qm_tallyrook.db", "Backups/qm_tallyrook-2026-12-14-093005-reczna.db"}));

  ASSERT_TRUE(store::restoreBackup(copy, kNow.addSecs(120)).ok());
  EXPECT_EQ(store::allSales().size(), 2u);
  EXPECT_EQ(Bytes(store::backupsDir() + "qm_tallyrook-uszkodzona-2026-12-14-093205.db"), damaged);
}

// A copy of an earlier version is brought up to this one before it takes the database's place.
TEST_F(BackupsTest, ACopyOfAnEarlierVersionIsUpgradedBeforeItIsPutInPlace) {
  const QString copy = store::makeBackup(store::BackupKind::Manual, kNow);
  // What a version-1 file holds: none of the later steps' tables, nor the column a later step adds
  // to a table of version 1, and its version.
  QStringList downgrade;
  for (const store::UpgradeStep& step : store::upgradeSteps())
    for (const QString& table : step.tables) downgrade << "DROP TABLE " + table;
  downgrade << "ALTER TABLE sale_document DROP COLUMN Invoice";
  downgrade << "UPDATE Settings SET Value='1' WHERE Name='DBVER'";
  RunOn(copy, downgrade);

  QString versionPutInPlace;
  const files::RenameFault previous = files::setRenameFault([&](const QString& source, const QString& target) {
    if (target == DatabaseFile) {
      store::FileConnection staged(source, store::FileConnection::Mode::ReadOnly);
      versionPutInPlace = staged.column("SELECT Value FROM Settings WHERE Name='DBVER'").value(0);
    }
    return QString();
  });
  const Result<Done> restored = store::restoreBackup(copy, kNow.addSecs(60));
  files::setRenameFault(previous);
  ASSERT_TRUE(restored.ok()) << restored.messages().join(' ').toStdString();
  EXPECT_EQ(versionPutInPlace, QString::number(store::currentSchemaVersion()));
  EXPECT_EQ(store::schemaVersion(), store::currentSchemaVersion());
  EXPECT_EQ(store::allSales().size(), 2u);
  EXPECT_EQ(store::saveBuyer("Firma", "ul. Krótka 1", 0), 1);
}

// A copy is never made by dropping a write under way; a read left open is ended for it.
TEST_F(BackupsTest, ABackupWaitsForNoWriteButEndsAReadLeftOpen) {
  {
    WriteTransaction transaction;
    WriteSetting("W trakcie", "Seller");
    try {
      store::makeBackup(store::BackupKind::Manual, kNow);
      ADD_FAILURE() << "expected a refusal";
    } catch (const AppError& e) {
      EXPECT_TRUE(e.text().contains("trwa zapis do bazy danych")) << e.what();
    }
    transaction.commit();
  }
  EXPECT_EQ(ReadSetting("Seller"), "W trakcie");
  // A statement that wrote outside a guard and is not committed yet is a write under way too.
  DbQuery->setSql("UPDATE Settings SET Value='Gdynia' WHERE Name='Doc_City'");
  DbQuery->exec();
  EXPECT_THROW(store::makeBackup(store::BackupKind::Manual, kNow), AppError);
  DbTransaction->commit();
  EXPECT_EQ(ReadSetting("Doc_City"), "Gdynia");
  EXPECT_TRUE(Names().isEmpty());

  DbQuery->setSql("SELECT Product FROM sale");
  DbQuery->open();
  ASSERT_TRUE(DbTransaction->active());
  const QString copy = store::makeBackup(store::BackupKind::Manual, kNow);
  EXPECT_FALSE(DbTransaction->active());
  EXPECT_EQ(Names(), QStringList({"qm_tallyrook-2026-12-14-093005-reczna.db"}));
  EXPECT_TRUE(store::fileIsSound(copy));
}

// A copy saved anywhere (a USB stick) is made and checked beside its name and takes it only
// whole: a rename that fails leaves the earlier file there as it was and nothing of the attempt.
TEST_F(BackupsTest, ACopySavedOutsideTheDataFolderReplacesAnEarlierFileOnlyWhole) {
  QTemporaryDir stick;
  ASSERT_TRUE(stick.isValid());
  const QString target = stick.filePath("kopia.db");
  WriteBytes(target, "poprzednia kopia");
  {
    FailingRename failing([&](const QString& to) { return to == target; });
    EXPECT_THROW(store::saveBackupAs(target), AppError);
  }
  EXPECT_EQ(Bytes(target), "poprzednia kopia");
  EXPECT_EQ(QDir(stick.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kopia.db"}));

  store::saveBackupAs(target);
  EXPECT_EQ(QDir(stick.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kopia.db"}));
  EXPECT_EQ(store::checkBackup(target), store::BackupState::Sound);
  EXPECT_EQ(
      store::FileConnection(target, store::FileConnection::Mode::ReadOnly).column("SELECT count(*) FROM sale").value(0),
      "2");
  // Nothing lands in the data folder's own copies.
  EXPECT_TRUE(Names().isEmpty());
}

// Refused before anything is written: during a write, and over the database's own file.
TEST_F(BackupsTest, ACopySavedOutsideIsRefusedDuringAWriteAndOverTheDatabase) {
  QTemporaryDir stick;
  ASSERT_TRUE(stick.isValid());
  {
    WriteTransaction transaction;
    WriteSetting("W trakcie", "Seller");
    try {
      store::saveBackupAs(stick.filePath("kopia.db"));
      ADD_FAILURE() << "expected a refusal";
    } catch (const AppError& e) {
      EXPECT_TRUE(e.text().contains("trwa zapis do bazy danych")) << e.what();
    }
    transaction.commit();
  }
  EXPECT_TRUE(QDir(stick.path()).isEmpty(QDir::Files | QDir::Hidden));
  EXPECT_EQ(ReadSetting("Seller"), "W trakcie");

  DbConnection->close();
  const QByteArray before = Bytes(DatabaseFile);
  // The same file by another spelling of its path is the same file.
  const QFileInfo database(DatabaseFile);
  ASSERT_TRUE(QFile::link(database.absolutePath(), stick.filePath("dane")));
  for (const QString& path :
       {DatabaseFile, database.absolutePath() + "/../" + database.dir().dirName() + "/./" + database.fileName(),
        stick.filePath("dane/" + database.fileName())}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_THROW(store::saveBackupAs(path), AppError);
  }
  EXPECT_EQ(Bytes(DatabaseFile), before);
  EXPECT_FALSE(QFileInfo::exists(DatabaseFile + ".part"));
  EXPECT_EQ(store::allSales().size(), 2u);
}

// When a copy was made: the stamp in a name the program gave, else the file's last change.
TEST_F(BackupsTest, ACopysDateComesFromItsNameOrElseFromTheFile) {
  QTemporaryDir stick;
  ASSERT_TRUE(stick.isValid());
  const QDateTime changed(QDate(2024, 3, 2), QTime(7, 8, 9));
  struct Case {
    const char* name;
    QDateTime made;
  } cases[] = {
      {"qm_tallyrook-2026-12-14-093005.db", kNow},
      {"qm_tallyrook-2026-12-14-093005-reczna.db", kNow},
      {"qm_tallyrook-2026-12-14-093005-przed-przywroceniem.db", kNow},
      {"kopia z pendrive.db", changed},
      {"qm_tallyrook-2026-13-14-093005.db", changed},  // no such month
      {"qm_tallyrook-2026-12-14-093005.db.bak", changed},
  };
  for (const Case& c : cases) {
    const QString path = stick.filePath(c.name);
    WriteBytes(path, "x");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(store::backupMade(path), c.made) << c.name;
  }
}
