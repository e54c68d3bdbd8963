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
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("DBVER","1"))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("Modules_Sale","1"))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("Modules_Donation","1"))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("Seller",""))",
    R"(INSERT OR IGNORE  INTO SETTINGS (Name, Value) VALUES ("Doc_City",""))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1704067200,1719791999,318150,1))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1719792000,1735689599,322500,1))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1735689600,1767225599,349950,1))",
    R"(INSERT OR IGNORE  INTO sale_limits (Date_Min, Date_Max, Amount,LimitTime) VALUES (1767225600,1798761599,1081350,3))",
};
}  // namespace

int CreateDatabase() {
  int result = -1;
  QString file;
  try {
    file = DbConnection->databaseName();
    if (QFileInfo::exists(file)) return result;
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
    // Leave nothing half-built that a later start would take for a finished database.
    try {
      DbConnection->close();
    } catch (...) {
    }
    if (!file.isEmpty() && QFileInfo::exists(file)) QFile::remove(file);
    result = 1;
  }
  return result;
}

namespace store {

const std::vector<UpgradeStep>& upgradeSteps() {
  // Each later schema change adds its step here, with the next version.
  static const std::vector<UpgradeStep> steps;
  return steps;
}

int currentSchemaVersion() {
  const std::vector<UpgradeStep>& steps = upgradeSteps();
  return steps.empty() ? 1 : steps.back().version;
}

int schemaVersion() {
  const QString text = ReadSetting(QStringLiteral("DBVER"));
  if (text.isEmpty()) return 1;
  bool ok = false;
  const int version = text.toInt(&ok);
  if (!ok || version < 1) throw AppError(QStringLiteral("Nieznana wersja bazy danych: „%1”.").arg(text));
  return version;
}

int upgradeDatabase(const std::vector<UpgradeStep>& steps) {
  const int from = schemaVersion();
  const bool needed =
      std::any_of(steps.begin(), steps.end(), [from](const UpgradeStep& step) { return step.version > from; });
  if (!needed) return from;
  int version = from;
  WriteTransaction transaction;
  for (const UpgradeStep& step : steps) {
    if (step.version <= version) continue;
    if (step.version != version + 1)
      throw AppError(QStringLiteral("Brak kroku aktualizacji bazy danych do wersji %1.").arg(version + 1));
    for (const QString& statement : step.statements) DbConnection->executeDirect(statement);
    version = step.version;
  }
  writeSchemaVersion(version);
  transaction.commit();
  return version;
}

}  // namespace store
