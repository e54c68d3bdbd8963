#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "base/app_paths.h"
#include "fixtures.h"
#include "store/backups.h"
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
  const QString copy = store::makeBackup(store::BackupKind::Manual, kNow);
  store::recordSale({enc::dateToSeconds(QDate(2025, 4, 2)), 100, 1000, 0, 0, "Mleko", "Litr"});
  WriteSetting("Po kopii", "Seller");
  ASSERT_EQ(store::allSales().size(), 3u);

  ASSERT_TRUE(store::restoreBackup(copy, kNow.addSecs(60)).ok());
  EXPECT_EQ(store::allSales().size(), 2u);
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
