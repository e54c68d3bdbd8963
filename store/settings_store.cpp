#include "store/settings_store.h"

#include "store/db_store.h"

QString ReadSetting(const QString& name) {
  store::Query q(QStringLiteral("Select Value from Settings Where Name=:name"));
  q.bindText(QStringLiteral("name"), name);
  q.open();
  QString value;
  while (!q.eof()) {
    value = q.asText(0);
    q.next();
  }
  q.close();
  return value;
}

void WriteSetting(const QString& value, const QString& name) {
  WriteTransaction transaction;
  store::Query q(QStringLiteral("Update Settings Set Value=:Data WHERE Name=:name"));
  q.bindText(QStringLiteral("Data"), value);
  q.bindText(QStringLiteral("name"), name);
  q.exec();
  transaction.commit();
}

namespace store {
void writeSchemaVersion(int version) {
  WriteTransaction transaction;
  store::Query q(QStringLiteral("INSERT OR IGNORE INTO Settings (Name, Value) VALUES ('DBVER', :Value)"));
  q.bindText(QStringLiteral("Value"), QString::number(version));
  q.exec();
  WriteSetting(QString::number(version), QStringLiteral("DBVER"));
  transaction.commit();
}

void writeSettings(const std::vector<std::pair<QString, QString>>& values) {
  WriteTransaction transaction;
  for (const auto& [name, value] : values) WriteSetting(value, name);
  transaction.commit();
}

std::optional<QString> setting(const QString& name) {
  Query q(QStringLiteral("Select Value from Settings Where Name=:name"));
  q.bindText(QStringLiteral("name"), name);
  std::optional<QString> value;
  for (q.open(); !q.eof(); q.next()) value = q.asText(0);
  q.close();
  return value;
}

void putSetting(const QString& name, const QString& value) {
  WriteTransaction transaction;
  Query q(QStringLiteral("INSERT OR IGNORE INTO Settings (Name, Value) VALUES (:name, :Value)"));
  q.bindText(QStringLiteral("name"), name);
  q.bindText(QStringLiteral("Value"), value);
  q.exec();
  WriteSetting(value, name);
  transaction.commit();
}
}  // namespace store
