#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include "base/encodings.h"
#include "base/errors.h"
#include "fixtures.h"
#include "store/documents_store.h"
#include "store/limits_store.h"
#include "store/settings_store.h"

namespace {
// A second, independent connection to the file, as another program would see it.
class Peek {
 public:
  explicit Peek(const QString& file) : name_(QUuid::createUuid().toString()) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
    db.setDatabaseName(file);
    db.open();
  }
  ~Peek() {
    QSqlDatabase::database(name_).close();
    QSqlDatabase::removeDatabase(name_);
  }
  QVariantList Column(const QString& sql) {
    QVariantList out;
    QSqlQuery q(QSqlDatabase::database(name_));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) out << q.value(0);
    return out;
  }
  QStringList Rows(const QString& sql) {
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(name_));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out << cells.join('|');
    }
    return out;
  }

 private:
  QString name_;
};

class DbStoreTest : public DataFolderTest {};

// Run on every connection opened while it is registered: double-quoted text is a name only, never
// a string, as in a SQLite built with SQLITE_DQS=0.
int noDoubleQuotedStrings(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  return SQLITE_OK;
}
}  // namespace

TEST_F(DbStoreTest, FirstStartCreatesTheSchemaAndSeedRows) {
  CreateFreshDatabase(false);
  ASSERT_TRUE(QFileInfo::exists(DatabaseFile));
  Peek peek(DatabaseFile);
  EXPECT_EQ(peek.Rows("select name from sqlite_master where type='table' and name not like 'sqlite_%' order by name"),
            QStringList({"Donations", "Settings", "sale", "sale_document", "sale_limits"}));
  EXPECT_EQ(peek.Rows("select Name, Value from Settings order by id"),
            QStringList({"DBVER|1", "Modules_Sale|1", "Modules_Donation|1", "Seller|", "Doc_City|"}));
  EXPECT_EQ(peek.Rows("select Date_Min, Date_Max, Amount, LimitTime from sale_limits order by id"),
            QStringList({"1704067200|1719791999|318150|1", "1719792000|1735689599|322500|1",
                         "1735689600|1767225599|349950|1", "1767225600|1798761599|1081350|3"}));
  // Only Donations.Comment and sale.Doc_ID may be null.
  EXPECT_EQ(peek.Rows("select m.name || '.' || p.name from sqlite_master m join pragma_table_info(m.name) p "
                      "where m.type='table' and m.name not like 'sqlite_%' and p.\"notnull\"=0 and p.pk=0 "
                      "order by 1"),
            QStringList({"Donations.Comment", "sale.Doc_ID"}));

  // The next start finds the file and does nothing.
  connectDbObjects(DatabaseFile);
  EXPECT_EQ(CreateDatabase(), -1);
  EXPECT_EQ(peek.Column("select count(*) from Settings").value(0).toInt(), 5);
}

TEST_F(DbStoreTest, FirstStartWorksWhereDoubleQuotedTextIsNoString) {
  ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(noDoubleQuotedStrings)), SQLITE_OK);
  struct Unregister {
    ~Unregister() { sqlite3_reset_auto_extension(); }
  } unregister;
  InitAppFolders();
  connectDbObjects(DatabaseFile);
  ASSERT_EQ(CreateDatabase(), 0);
  // The program's own connection is one of them.
  {
    QSqlQuery probe(DbConnection->database());
    EXPECT_FALSE(probe.exec("SELECT \"a string\""));
  }
  EXPECT_EQ(store::upgradeDatabase(), store::currentSchemaVersion());
  Peek peek(DatabaseFile);
  EXPECT_EQ(
      peek.Rows("select Name, Value from Settings order by id"),
      QStringList({"DBVER|" + QString::number(store::currentSchemaVersion()), "Modules_Sale|1", "Modules_Donation|1",
                   "Seller|", "Doc_City|", "Bank_Account|", "Document_Note|", "Seller_NIP|", "Modules_Cost|0"}));
  EXPECT_EQ(peek.Column("select count(*) from sale_limits").value(0).toInt(), 4);
}

TEST_F(DbStoreTest, FailedCreationLeavesNoHalfBuiltFile) {
  InitAppFolders();
  // A folder where the journal must go makes the first CREATE fail after the file was opened.
  ASSERT_TRUE(QDir().mkpath(DatabaseFile + "-journal"));
  connectDbObjects(DatabaseFile);
  EXPECT_EQ(CreateDatabase(), 1);
  EXPECT_FALSE(QFileInfo::exists(DatabaseFile));

  connectDbObjects(HomePath() + "/no/such/folder/qm_tallyrook.db");
  EXPECT_EQ(CreateDatabase(), 1);
  EXPECT_FALSE(QFileInfo::exists(HomePath() + "/no/such/folder/qm_tallyrook.db"));
}

// A setting later versions added has no row in an older file: it reads as absent (not as empty
// text) until its first write adds the row; later writes change that one row.
TEST_F(DbStoreTest, SettingWithoutARowIsAbsentUntilPutAddsIt) {
  CreateFreshDatabase();
  EXPECT_EQ(store::setting("Seller"), QString(""));
  EXPECT_EQ(store::setting("Later_Setting"), std::nullopt);
  const int rows = Peek(DatabaseFile).Column("select count(*) from Settings").value(0).toInt();

  store::putSetting("Later_Setting", "");
  EXPECT_EQ(store::setting("Later_Setting"), QString(""));
  store::putSetting("Later_Setting", "drugi");
  store::putSetting("Seller", "Jan");
  Peek peek(DatabaseFile);
  EXPECT_EQ(peek.Column("select count(*) from Settings").value(0).toInt(), rows + 1);
  EXPECT_EQ(peek.Rows("select Value from Settings where Name in ('Later_Setting', 'Seller') order by Name"),
            QStringList({"drugi", "Jan"}));
}

TEST_F(DbStoreTest, SettingsReadAndWriteByName) {
  CreateFreshDatabase();
  EXPECT_EQ(ReadSetting("Modules_Sale"), "1");
  EXPECT_EQ(ReadSetting("Seller"), "");
  EXPECT_EQ(ReadSetting("No_Such_Name"), "");

  WriteSetting("0", "Modules_Donation");
  EXPECT_EQ(ReadSetting("Modules_Donation"), "0");
  WriteSetting("Jan Kowalski\r\nul. Długa 5\r\n", "Seller");
  EXPECT_EQ(ReadSetting("Seller"), "Jan Kowalski\r\nul. Długa 5\r\n");

  // An unknown name adds no row; every write is committed for other readers.
  const int rows = Peek(DatabaseFile).Column("select count(*) from Settings").value(0).toInt();
  WriteSetting("x", "No_Such_Name");
  Peek peek(DatabaseFile);
  EXPECT_EQ(peek.Column("select count(*) from Settings").value(0).toInt(), rows);
  EXPECT_TRUE(peek.Column("select Value from Settings where Name='No_Such_Name'").isEmpty());
  EXPECT_EQ(peek.Column("select Value from Settings where Name='Modules_Donation'").value(0).toString(), "0");
}

TEST_F(DbStoreTest, SaleDocumentsGetIdsAndSalesAreLinked) {
  CreateFreshDatabase();
  DbConnection->executeDirect(
      "INSERT INTO sale (Date,Amount,Quantity,Unit,Amount_Total,Tax,Product,NIP) "
      "VALUES (0,100,1000,'Sztuka',100,0,'Kawa',0)");
  EXPECT_EQ(AddSaleDocument("Firma\r\n", enc::dateToSeconds(QDate(2025, 4, 2))), 1);
  EXPECT_EQ(AddSaleDocument("Inna\r\n", enc::dateToSeconds(QDate(2025, 4, 3))), 2);
  SetSaleDocument(1, 1);
  SetSaleDocument(1, 2);
  SetSaleDocument(99, 1);  // no such sale: nothing changes
  Peek peek(DatabaseFile);
  EXPECT_EQ(peek.Rows("select id, Doc_ID from sale"), QStringList({"1|2"}));
  EXPECT_EQ(peek.Rows("select id, Buyer, Date from sale_document order by id"),
            QStringList({"1|Firma\r\n|1743552000", "2|Inna\r\n|1743638400"}));
}

TEST_F(DbStoreTest, ValuesOutsideThirtyTwoBitsAreRefusedNotWrapped) {
  CreateFreshDatabase();
  EXPECT_THROW(SetSaleDocument(1, 2147483648LL), DbError);
  EXPECT_THROW(AddSaleDocument("X", -2147483649LL), DbError);
  Peek peek(DatabaseFile);
  EXPECT_EQ(peek.Column("select count(*) from sale_document").value(0).toInt(), 0);
}

TEST_F(DbStoreTest, DatabaseErrorsCarrySqliteMessage) {
  CreateFreshDatabase();
  DbQuery->setSql("select * from no_such_table");
  try {
    DbQuery->open();
    FAIL() << "expected an error";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.text().contains("no such table")) << e.what();
  }
}

TEST_F(DbStoreTest, SecondCopyWaitsForTheLockInsteadOfFailing) {
  CreateFreshDatabase();
  const QString file = DatabaseFile;
  std::atomic<bool> locked{false};
  std::chrono::steady_clock::time_point released;
  std::thread other([file, &locked, &released] {
    const QString name = "other-copy";
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(file);
      db.open();
      QSqlQuery q(db);
      q.exec("BEGIN IMMEDIATE");
      q.exec("UPDATE Settings SET Value='x' WHERE Name='Seller'");
      locked = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      released = std::chrono::steady_clock::now();
      q.exec("COMMIT");
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  });
  while (!locked) std::this_thread::yield();
  EXPECT_NO_THROW(WriteSetting("Kraków", "Doc_City"));
  const auto written = std::chrono::steady_clock::now();
  other.join();
  // The write could only finish once the other copy let go of its lock.
  EXPECT_GT(written, released);
  EXPECT_EQ(ReadSetting("Doc_City"), "Kraków");
  EXPECT_EQ(ReadSetting("Seller"), "x");
}

TEST_F(DbStoreTest, AnIdleProgramHoldsNoLockAfterReading) {
  CreateFreshDatabase();
  EXPECT_EQ(ReadSetting("Modules_Sale"), "1");
  DbQuery->setSql("select * from sale_limits");
  DbQuery->open();
  DbQuery->close();
  // Another copy of the program writes at once: nothing here still holds a read lock.
  Peek other(DatabaseFile);
  EXPECT_EQ(other.Rows("BEGIN IMMEDIATE"), QStringList());
  EXPECT_EQ(other.Rows("UPDATE Settings SET Value='Gdańsk' WHERE Name='Doc_City'"), QStringList());
  EXPECT_EQ(other.Rows("COMMIT"), QStringList());
  EXPECT_EQ(ReadSetting("Doc_City"), "Gdańsk");
  // Writes still commit, and a write after a read is not lost.
  WriteSetting("Kraków", "Doc_City");
  EXPECT_EQ(other.Column("select Value from Settings where Name='Doc_City'").value(0).toString(), "Kraków");
}

// Two reads open at once, as when a nested event loop runs one handler in the middle of another:
// each reads all of its own rows, the transaction the first started lasts until the last of them
// closes, and then nothing holds the file.
TEST_F(DbStoreTest, OverlappingReadsEachReadTheirRowsAndEndTogether) {
  CreateFreshDatabase();
  store::Query outer(QStringLiteral("SELECT Amount FROM sale_limits ORDER BY id"));
  outer.open();
  ASSERT_FALSE(outer.eof());
  QStringList amounts{outer.asText(0)};
  outer.next();

  EXPECT_EQ(ReadSetting("Modules_Sale"), "1");
  EXPECT_EQ(store::allLimits().size(), 4u);
  EXPECT_TRUE(DbTransaction->active());

  for (; !outer.eof(); outer.next()) amounts << outer.asText(0);
  EXPECT_EQ(amounts, QStringList({"318150", "322500", "349950", "1081350"}));
  outer.close();
  EXPECT_FALSE(DbTransaction->active());
  Peek other(DatabaseFile);
  EXPECT_EQ(other.Rows("BEGIN IMMEDIATE"), QStringList());
  EXPECT_EQ(other.Rows("UPDATE Settings SET Value='x' WHERE Name='Seller'"), QStringList());
  EXPECT_EQ(other.Rows("COMMIT"), QStringList());
}

// A write ends an open read's transaction before it starts its own; that read, closed later,
// never ends the transaction of a read opened after the write.
TEST_F(DbStoreTest, AReadAWriteEndedNeverEndsALaterRead) {
  CreateFreshDatabase();
  auto first = std::make_unique<store::Query>(QStringLiteral("SELECT id FROM sale_limits ORDER BY id"));
  first->open();
  WriteSetting("Gdańsk", "Doc_City");
  EXPECT_FALSE(DbTransaction->active());

  store::Query second(QStringLiteral("SELECT id FROM sale_limits ORDER BY id"));
  second.open();
  first.reset();
  EXPECT_TRUE(DbTransaction->active());
  int rows = 0;
  for (; !second.eof(); second.next()) ++rows;
  EXPECT_EQ(rows, 4);
  second.close();
  EXPECT_FALSE(DbTransaction->active());
  EXPECT_EQ(Peek(DatabaseFile).Column("select Value from Settings where Name='Doc_City'").value(0).toString(),
            "Gdańsk");
}

// Another copy of the program stores an overlapping limit just as this one adds its own: the
// look for overlaps waits for the other's write and finds its row, so the two are never both
// stored.
TEST_F(DbStoreTest, ALimitIsCheckedForOverlapsInsideTheWriteThatStoresIt) {
  CreateFreshDatabase();
  const QString file = DatabaseFile;
  std::atomic<bool> locked{false};
  std::thread other([file, &locked] {
    const QString name = "other-copy";
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(file);
      db.open();
      QSqlQuery q(db);
      q.exec("BEGIN IMMEDIATE");
      // 2027-07-01 to 2027-09-30, a quarter
      q.exec(
          "INSERT INTO sale_limits (Date_Min, Date_Max, Amount, LimitTime) VALUES (1814400000, 1822348799, 1100000, "
          "3)");
      locked = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      q.exec("COMMIT");
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  });
  while (!locked) std::this_thread::yield();
  const qint64 from = enc::dateToSeconds(QDate(2027, 1, 1));
  const qint64 to = enc::dateToSeconds(QDate(2027, 12, 31)) + enc::kSecondsPerDay - 1;
  const std::vector<store::LimitRow> overlapping = store::insertLimitUnlessOverlapping(from, to, 1200000, 3);
  other.join();
  ASSERT_EQ(overlapping.size(), 1u);
  EXPECT_EQ(overlapping[0].first, QDate(2027, 7, 1));
  EXPECT_EQ(overlapping[0].last, QDate(2027, 9, 30));
  Peek peek(DatabaseFile);
  EXPECT_EQ(peek.Rows("select Amount from sale_limits where Date_Min >= 1798761600"), QStringList({"1100000"}));

  // The day after the other's range is free: stored.
  EXPECT_TRUE(store::insertLimitUnlessOverlapping(enc::dateToSeconds(QDate(2027, 10, 1)), to, 1200000, 3).empty());
  EXPECT_EQ(peek.Rows("select Amount from sale_limits where Date_Min >= 1798761600 order by Date_Min"),
            QStringList({"1100000", "1200000"}));
  EXPECT_FALSE(DbTransaction->active());
}

TEST(Encodings, DatesAreMidnightUtcWhateverTheTimeZone) {
  const QByteArray saved = qgetenv("TZ");
  for (const char* zone : {"Pacific/Kiritimati", "America/Los_Angeles", "Europe/Warsaw"}) {
    qputenv("TZ", zone);
    tzset();
    EXPECT_EQ(enc::dateToSeconds(QDate(2024, 6, 30)), 1719705600) << zone;
    EXPECT_EQ(enc::secondsToDateText(1719791999), "2024-06-30") << zone;
    EXPECT_EQ(enc::dateToSeconds(QDate(2025, 4, 25)), 1745539200) << zone;
  }
  if (saved.isEmpty())
    qunsetenv("TZ");
  else
    qputenv("TZ", saved);
  tzset();
  EXPECT_EQ(enc::secondsToDateText(-1), "1969-12-31");
  EXPECT_EQ(enc::secondsToDate(enc::dateToSeconds(QDate(1901, 12, 14))), QDate(1901, 12, 14));
  EXPECT_TRUE(enc::fitsInt32(enc::dateToSeconds(QDate(2038, 1, 19))));
  EXPECT_FALSE(enc::fitsInt32(enc::dateToSeconds(QDate(2038, 1, 20))));
}

// A stored total keeps a fraction of a grosz; every reader drops it toward zero.
TEST(Encodings, StoredTotalsAndWholeNumbers) {
  EXPECT_EQ(enc::wholeGrosz(410.922), 410);
  EXPECT_EQ(enc::wholeGrosz(-410.922), -410);
  EXPECT_EQ(enc::parseWholeNumber("9999999999"), 9999999999LL);
  EXPECT_FALSE(enc::parseWholeNumber("12a").has_value());
}

TEST_F(DbStoreTest, AWriteThatIsNotCommittedIsNeverStored) {
  CreateFreshDatabase();
  {
    WriteTransaction transaction;
    WriteSetting("Gdańsk", "Doc_City");  // joins the outer guard: not committed by itself
  }
  EXPECT_EQ(ReadSetting("Doc_City"), "");

  // An error inside rolls back everything the guard wrote before it.
  try {
    WriteTransaction transaction;
    WriteSetting("Gdańsk", "Doc_City");
    SetSaleDocument(1, 2147483648LL);
    transaction.commit();
    FAIL() << "expected an error";
  } catch (const DbError&) {
  }
  EXPECT_EQ(ReadSetting("Doc_City"), "");
  EXPECT_FALSE(DbTransaction->active());

  // A write after the failed one stands on its own, and another program sees it at once.
  WriteSetting("Kraków", "Doc_City");
  Peek other(DatabaseFile);
  EXPECT_EQ(other.Column("select Value from Settings where Name='Doc_City'").value(0).toString(), "Kraków");
}

TEST_F(DbStoreTest, AFailedStatementOutsideAGuardIsNotCarriedIntoTheNextWrite) {
  CreateFreshDatabase();
  // A statement run on its own starts a transaction and fails after writing.
  DbQuery->setSql("UPDATE Settings SET Value='zapomniane' WHERE Name='Seller'");
  DbQuery->exec();
  DbQuery->setSql("INSERT INTO no_such_table VALUES (1)");
  EXPECT_THROW(DbQuery->exec(), DbError);
  // The next guarded write begins afresh: what was left open is rolled back, not committed.
  WriteSetting("Kraków", "Doc_City");
  EXPECT_EQ(ReadSetting("Seller"), "");
  EXPECT_EQ(ReadSetting("Doc_City"), "Kraków");
}

// Another program holds the write lock while the user saves: the save fails, is never stored
// later, and holds no lock that would keep the other program out afterwards.
TEST_F(DbStoreTest, ASaveThatMeetsALockIsNeverStoredLater) {
  CreateFreshDatabase();
  DbConnection->setBusyTimeout(100);
  Peek other(DatabaseFile);
  EXPECT_EQ(other.Rows("BEGIN IMMEDIATE"), QStringList());
  EXPECT_THROW(store::insertLimit(1861920000, 1893455999, 100000, 3), DbError);
  EXPECT_THROW(WriteSetting("Gdańsk", "Doc_City"), DbError);
  EXPECT_EQ(other.Rows("COMMIT"), QStringList());

  // The other program writes in between: nothing here holds it up.
  EXPECT_EQ(other.Rows("BEGIN IMMEDIATE"), QStringList());
  EXPECT_EQ(other.Rows("UPDATE Settings SET Value='x' WHERE Name='Seller'"), QStringList());
  EXPECT_EQ(other.Rows("COMMIT"), QStringList());

  WriteSetting("Kraków", "Doc_City");
  EXPECT_EQ(other.Column("select count(*) from sale_limits").value(0).toInt(), 4);
  EXPECT_EQ(other.Column("select Value from Settings where Name='Doc_City'").value(0).toString(), "Kraków");
  EXPECT_EQ(ReadSetting("Seller"), "x");
}

// A full disk in the middle of a save: nothing of it is stored, and the next saves work.
TEST_F(DbStoreTest, ASaveOnAFullDiskStoresNothingAndTheNextOneWorks) {
  CreateFreshDatabase();
  QSqlQuery pragma(DbConnection->database());
  ASSERT_TRUE(pragma.exec("PRAGMA page_count"));
  ASSERT_TRUE(pragma.next());
  const int pages = pragma.value(0).toInt();
  ASSERT_TRUE(pragma.exec(QString("PRAGMA max_page_count = %1").arg(pages)));
  pragma.finish();

  try {
    WriteTransaction transaction;
    WriteSetting("Gdańsk", "Doc_City");
    WriteSetting(QString(64 * 1024, QChar('x')), "Seller");  // needs pages the file may not have
    transaction.commit();
    FAIL() << "expected a full disk";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.text().contains("full")) << e.what();
  }
  EXPECT_FALSE(DbTransaction->active());
  EXPECT_EQ(ReadSetting("Doc_City"), "");

  WriteSetting("Kraków", "Doc_City");  // fits in the pages there are
  EXPECT_EQ(ReadSetting("Doc_City"), "Kraków");
  EXPECT_EQ(ReadSetting("Seller"), "");
  ASSERT_TRUE(pragma.exec(QString("PRAGMA max_page_count = %1").arg(pages * 100)));
  pragma.finish();
  WriteSetting(QString(64 * 1024, QChar('x')), "Seller");
  EXPECT_EQ(ReadSetting("Seller").size(), 64 * 1024);
}
