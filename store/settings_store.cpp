#include "store/settings_store.h"

#include "store/db_store.h"

QString ReadSetting(const QString& name) {
  DbQuery->setSql(QStringLiteral("Select Value from Settings Where Name=:name"));
  DbQuery->bindText(QStringLiteral("name"), name);
  DbQuery->open();
  QString value;
  while (!DbQuery->eof()) {
    value = DbQuery->asText(0);
    DbQuery->next();
  }
  DbQuery->close();
  return value;
}

void WriteSetting(const QString& value, const QString& name) {
  WriteTransaction transaction;
  DbQuery->setSql(QStringLiteral("Update Settings Set Value=:Data WHERE Name=:name"));
  DbQuery->bindText(QStringLiteral("Data"), value);
  DbQuery->bindText(QStringLiteral("name"), name);
  DbQuery->exec();
  transaction.commit();
}

namespace store {
void writeSchemaVersion(int version) {
  WriteTransaction transaction;
  DbQuery->setSql(QStringLiteral("INSERT OR IGNORE INTO Settings (Name, Value) VALUES ('DBVER', :Value)"));
  DbQuery->bindText(QStringLiteral("Value"), QString::number(version));
  DbQuery->exec();
  WriteSetting(QString::number(version), QStringLiteral("DBVER"));
  transaction.commit();
}

void writeSettings(const std::vector<std::pair<QString, QString>>& values) {
  WriteTransaction transaction;
  for (const auto& [name, value] : values) WriteSetting(value, name);
  transaction.commit();
}
}  // namespace store
