#include "store/schema.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "base/errors.h"
#include "store/db_store.h"
#include "store/settings_store.h"

namespace {
const char* const kSchemaVersion1[] = {
    R"(CREATE TABLE "Settings"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Name" Char(128) NOT NULL UNIQUE, "Value" Text NOT NULL);)",
    R"(CREATE TABLE "Donations"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Date" Integer NOT NULL, "Amount" Integer NOT NULL, "Name" Char(128) NOT NULL, "Mail" Char(128) NOT NULL, "Source" Char(128) NOT NULL, "Comment" Char(512));)",
    R"(CREATE TABLE "sale"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Date" Integer NOT NULL, "Amount" Integer NOT NULL, "Quantity" Integer NOT NULL, "Unit" Char(128) NOT NULL, "Amount_Total" Integer NOT NULL, "Tax" Char(128) NOT NULL, "Product" Char(256) NOT NULL, "NIP" Integer NOT NULL, "Doc_ID" Integer);)",
    R"(CREATE TABLE "sale_limits"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Date_Min" Integer NOT NULL, "Date_Max" Integer NOT NULL, "Amount" Integer NOT NULL, "LimitTime" Integer NOT NULL);)",
    R"(CREATE TABLE "sale_document"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Buyer" Text NOT NULL, "Date" Integer NOT NULL);)",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ('DBVER','1'))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ('Modules_Sale','1'))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ('Modules_Donation','1'))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ('Seller',''))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ('Doc_City',''))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1704067200,1719791999,318150,1))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1719792000,1735689599,322500,1))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1735689600,1767225599,349950,1))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1767225600,1798761599,1081350,3))",
};
}  // namespace

namespace {
// The tables of version 1 and their columns, as the statements above create them.
const std::pair<const char*, QStringList> kTablesVersion1[] = {
    {"Settings", {"id", "Name", "Value"}},
    {"Donations", {"id", "Date", "Amount", "Name", "Mail", "Source", "Comment"}},
    {"sale", {"id", "Date", "Amount", "Quantity", "Unit", "Amount_Total", "Tax", "Product", "NIP", "Doc_ID"}},
    {"sale_limits", {"id", "Date_Min", "Date_Max", "Amount", "LimitTime"}},
    {"sale_document", {"id", "Buyer", "Date"}},
};

// What the first look at an existing file found; a busy file is waited for once, not again.
enum class Probe { Empty, HasTables, Busy, Unreadable };
Probe g_lastProbe = Probe::HasTables;

Probe probeFile(const QString& file) {
  if (QFileInfo(file).size() == 0) return Probe::Empty;
  try {
    store::Query q(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    q.open();
    const qint64 objects = q.asInt64(0);
    q.close();
    return objects == 0 ? Probe::Empty : Probe::HasTables;
  } catch (const DbError& e) {
    return isBusyError(e) ? Probe::Busy : Probe::Unreadable;
  }
}
}  // namespace

int CreateDatabase() {
  if (!DbConnection) return 2;
  int result = -1;
  QString file;
  try {
    file = DbConnection->databaseName();
    g_lastProbe = Probe::HasTables;
    // A file without a single table is what a first start that failed or was killed leaves.
    if (QFileInfo::exists(file)) {
      g_lastProbe = probeFile(file);
      if (g_lastProbe != Probe::Empty) return result;
      DbConnection->close();
      if (!QFile::remove(file)) return 2;
    }
  } catch (...) {
    return 2;
  }
  try {
    DbConnection->open();
    WriteTransaction transaction;
    for (const char* statement : kSchemaVersion1) DbConnection->executeDirect(QString::fromUtf8(statement));
    transaction.commit();
    result = 0;
  } catch (...) {
    // Leave nothing half-built that a later start would take for a finished database, and never
    // open the file again: SQLite would make an empty one in its place.
    try {
      DbConnection->close();
    } catch (...) {
    }
    if (!file.isEmpty() && QFileInfo::exists(file)) QFile::remove(file);
    DbConnection->refuse(QStringLiteral("Nie można utworzyć bazy danych „%1”.").arg(file));
    result = 1;
  }
  return result;
}

namespace store {

const std::vector<UpgradeStep>& upgradeSteps() {
  // Each later schema change adds its step here, with the next version.
  static const std::vector<UpgradeStep> steps = {
      {2,
       {
           // What was done to a sale: when (Unix seconds), what, and its values before and after.
           R"(CREATE TABLE "sale_log"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "When" Integer NOT NULL, "Action" Text NOT NULL, "Sale_ID" Integer NOT NULL, "Before" Text NOT NULL, "After" Text NOT NULL);)",
           // A correcting sale and the sale it corrects.
           R"(CREATE TABLE "sale_correction"( "Sale_ID" Integer NOT NULL PRIMARY KEY, "Corrects_ID" Integer NOT NULL);)",
           // The seller and place of issue a document was issued with.
           R"(CREATE TABLE "sale_document_issuer"( "Doc_ID" Integer NOT NULL PRIMARY KEY, "Seller" Text NOT NULL, "City" Text NOT NULL);)",
           // Documents issued before keep the details in force now, from now on.
           R"(INSERT INTO sale_document_issuer (Doc_ID, Seller, City) SELECT id, COALESCE((SELECT Value FROM Settings WHERE Name='Seller'), ''), COALESCE((SELECT Value FROM Settings WHERE Name='Doc_City'), '') FROM sale_document)",
       },
       {"sale_log", "sale_correction", "sale_document_issuer"}},
      {3,
       {
           // Buyers the user keeps, by name.
           R"(CREATE TABLE "buyer"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Name" Text NOT NULL UNIQUE, "Details" Text NOT NULL, "NIP" Integer NOT NULL);)",
           // How a document is paid, and the buyer it was issued to when chosen from the saved ones.
           R"(CREATE TABLE "sale_document_terms"( "Doc_ID" Integer NOT NULL PRIMARY KEY, "Buyer_ID" Integer, "Method" Text NOT NULL, "Paid" Integer NOT NULL, "Due" Integer, "Account" Text NOT NULL);)",
           R"(INSERT OR IGNORE INTO Settings (Name, Value) VALUES ('Bank_Account', ''))",
       },
       {"buyer", "sale_document_terms"}},
      {4,
       {
           // The correcting document of a correction of a sale on a document: its own number series
           // each year, the reason, and the line before and after, kept as issued.
           R"(CREATE TABLE "sale_correction_document"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Number" Integer NOT NULL, "Year" Integer NOT NULL, "Date" Integer NOT NULL, "Doc_ID" Integer NOT NULL, "Sale_ID" Integer NOT NULL, "Correction_ID" Integer NOT NULL UNIQUE, "Reason" Text NOT NULL, "Sale_Date" Integer NOT NULL, "Product" Text NOT NULL, "Unit" Text NOT NULL, "Amount" Integer NOT NULL, "Quantity_Before" Integer NOT NULL, "Quantity_After" Integer NOT NULL, "Value_Before" Integer NOT NULL, "Difference" Integer NOT NULL, "Seller" Text NOT NULL, "City" Text NOT NULL, UNIQUE ("Year", "Number"));)",
       },
       {"sale_correction_document"}},
      {5,
       {
           // The note printed under a document's total, kept with the issuer; documents issued
           // before it carry none.
           R"(ALTER TABLE sale_document_issuer ADD COLUMN "Note" Text NOT NULL DEFAULT '')",
           R"(INSERT OR IGNORE INTO Settings (Name, Value) VALUES ('Document_Note', ''))",
       },
       {}},
      {6,
       {
           // Whether a document is an invoice ("Faktura"); those issued before are bills.
           R"(ALTER TABLE sale_document ADD COLUMN "Invoice" Integer NOT NULL DEFAULT 0)",
           // The seller's NIP a document was issued with; 0 for none, as for the earlier ones.
           R"(ALTER TABLE sale_document_issuer ADD COLUMN "Seller_NIP" Integer NOT NULL DEFAULT 0)",
           R"(INSERT OR IGNORE INTO Settings (Name, Value) VALUES ('Seller_NIP', ''))",
       },
       {}},
      {7,
       {
           // What KSeF made of each e-invoice sent: kept per document, an invoice's ("F") or a
           // correcting document's ("K").
           R"(CREATE TABLE "sale_document_ksef"( "Kind" Text NOT NULL, "Doc_ID" Integer NOT NULL, "Environment" Text NOT NULL, "State" Text NOT NULL, "Ksef_Number" Text NOT NULL, "Xml_Sha256" Text NOT NULL, "Accepted_At" Text, "Session_Ref" Text NOT NULL, "Invoice_Ref" Text NOT NULL, "Error_Code" Text NOT NULL, "Error_Text" Text NOT NULL, "Xml" Blob NOT NULL, PRIMARY KEY ("Kind", "Doc_ID"));)",
       },
       {"sale_document_ksef"}},
      {8,
       {
           // The costs of the activity: the document they are paid on, its seller, what was bought,
           // the grosz paid, a category, and the kept copy of the document, relative to the data
           // folder.
           R"(CREATE TABLE "cost"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "Date" Integer NOT NULL, "Document" Text NOT NULL, "Seller" Text NOT NULL, "NIP" Integer NOT NULL, "Description" Text NOT NULL, "Amount" Integer NOT NULL, "Category" Text NOT NULL, "Attachment" Text NOT NULL);)",
           R"(CREATE INDEX "cost_date" ON "cost" ("Date");)",
           // What was done to a cost, as sale_log keeps it for the sales.
           R"(CREATE TABLE "cost_log"( "id" Integer NOT NULL PRIMARY KEY AUTOINCREMENT, "When" Integer NOT NULL, "Action" Text NOT NULL, "Cost_ID" Integer NOT NULL, "Before" Text NOT NULL, "After" Text NOT NULL);)",
           R"(INSERT OR IGNORE INTO Settings (Name, Value) VALUES ('Modules_Cost', '0'))",
       },
       {"cost", "cost_log"}},
  };
  return steps;
}

int currentSchemaVersion() {
  const std::vector<UpgradeStep>& steps = upgradeSteps();
  return steps.empty() ? 1 : steps.back().version;
}

namespace {
// A "DBVER" value: 1 when the row is missing, AppError when it is not a version.
int versionFromText(const QString& text) {
  if (text.isEmpty()) return 1;
  bool ok = false;
  const int version = text.toInt(&ok);
  if (!ok || version < 1) throw AppError(QStringLiteral("Nieznana wersja bazy danych: „%1”.").arg(text));
  return version;
}

// The statements that bring a file from one version to the newest of the steps, in order.
struct UpgradePlan {
  QStringList statements;
  int version = 0;
};
UpgradePlan upgradePlan(int from, const std::vector<UpgradeStep>& steps) {
  UpgradePlan plan{{}, from};
  for (const UpgradeStep& step : steps) {
    if (step.version <= plan.version) continue;
    if (step.version != plan.version + 1)
      throw AppError(QStringLiteral("Brak kroku aktualizacji bazy danych do wersji %1.").arg(plan.version + 1));
    plan.statements << step.statements;
    plan.version = step.version;
  }
  return plan;
}
}  // namespace

int schemaVersion() {
  return versionFromText(ReadSetting(QStringLiteral("DBVER")));
}

SchemaFit schemaFit(const ColumnReader& read, const std::vector<UpgradeStep>& steps) {
  const QStringList tables = read("SELECT name FROM sqlite_master WHERE type='table'", {});
  auto hasTable = [&tables](const QString& name) { return tables.contains(name, Qt::CaseInsensitive); };
  for (const auto& [table, columns] : kTablesVersion1) {
    const QString name = QString::fromLatin1(table);
    if (!hasTable(name)) return SchemaFit::Foreign;
    const QStringList present = read("SELECT name FROM pragma_table_info(:Value)", name);
    for (const QString& column : columns)
      if (!present.contains(column, Qt::CaseInsensitive)) return SchemaFit::Foreign;
  }
  const QStringList versions = read("SELECT Value FROM Settings WHERE Name='DBVER'", {});
  int version = 0;
  try {
    version = versionFromText(versions.isEmpty() ? QString() : versions.last());
  } catch (const AppError&) {
    return SchemaFit::Foreign;
  }
  for (const UpgradeStep& step : steps)
    if (step.version <= version)
      for (const QString& table : step.tables)
        if (!hasTable(table)) return SchemaFit::Foreign;
  const int newest = steps.empty() ? 1 : steps.back().version;
  return version > newest ? SchemaFit::Newer : SchemaFit::Ours;
}

FileCheck checkDatabaseFile(const std::vector<UpgradeStep>& steps) {
  const QString file = DbConnection->databaseName();
  const FileCheck busy{FileState::Busy,
                       QStringLiteral("Baza danych jest używana przez inny program. Moduły pojawią się, gdy ten "
                                      "program ją zwolni.")};
  const FileCheck foreign{
      FileState::Foreign,
      QStringLiteral("Plik bazy danych „%1” jest uszkodzony albo nie pochodzi z tego programu. "
                     "Program niczego w nim nie zmieni. W „Ustawienia” → „Kopie zapasowe” można przywrócić kopię.")
          .arg(file)};
  if (g_lastProbe == Probe::Busy) {
    g_lastProbe = Probe::HasTables;  // the next check waits again
    return busy;
  }
  try {
    QString verdict;
    {
      Query q(QStringLiteral("PRAGMA quick_check"));
      q.open();
      if (!q.eof()) verdict = q.asText(0);
    }
    if (verdict != QLatin1String("ok")) {
      DbConnection->refuse(foreign.message);
      return foreign;
    }
    const ColumnReader read = [](const char* sql, const QString& value) {
      Query q(QString::fromUtf8(sql));
      if (!value.isNull()) q.bindText(QStringLiteral("Value"), value);
      QStringList rows;
      for (q.open(); !q.eof(); q.next()) rows << q.asText(0);
      return rows;
    };
    switch (schemaFit(read, steps)) {
      case SchemaFit::Ours: return {};
      case SchemaFit::Foreign: break;
      case SchemaFit::Newer: {
        const QString message = QStringLiteral(
                                    "Plik bazy danych „%1” pochodzi z nowszej wersji programu. Można go "
                                    "przeglądać, ale program niczego w nim nie zapisze.")
                                    .arg(file);
        DbConnection->setReadOnly(message);
        return {FileState::Newer, message};
      }
    }
    DbConnection->refuse(foreign.message);
    return foreign;
  } catch (const DbError& e) {
    if (isBusyError(e)) return busy;
    DbConnection->refuse(foreign.message);
    return foreign;
  } catch (const AppError&) {
    DbConnection->refuse(foreign.message);
    return foreign;
  }
}

int upgradeDatabase(const std::vector<UpgradeStep>& steps) {
  const int from = schemaVersion();
  const UpgradePlan plan = upgradePlan(from, steps);
  if (plan.version == from) return from;
  WriteTransaction transaction;
  for (const QString& statement : plan.statements) DbConnection->executeDirect(statement);
  writeSchemaVersion(plan.version);
  transaction.commit();
  return plan.version;
}

int upgradeFile(const QString& path, const std::vector<UpgradeStep>& steps) {
  FileConnection file(path, FileConnection::Mode::ReadWrite);
  // Taken for writing at once, so the version read is the one the steps start from.
  file.exec("BEGIN IMMEDIATE");
  try {
    const QStringList versions = file.column("SELECT Value FROM Settings WHERE Name='DBVER'");
    const int from = versionFromText(versions.isEmpty() ? QString() : versions.last());
    const UpgradePlan plan = upgradePlan(from, steps);
    for (const QString& statement : plan.statements) file.exec(statement.toUtf8().constData());
    if (plan.version != from) {
      const QString version = QString::number(plan.version);
      file.exec("INSERT OR IGNORE INTO Settings (Name, Value) VALUES ('DBVER', ?1)", {version});
      file.exec("UPDATE Settings SET Value=?1 WHERE Name='DBVER'", {version});
    }
    file.exec("COMMIT");
    return plan.version;
  } catch (...) {
    try {
      file.exec("ROLLBACK");
    } catch (const DbError&) {
      // SQLite ended the transaction itself; nothing of it was stored.
    }
    throw;
  }
}

}  // namespace store
