/*
 * Reads and writes rows of the Settings table by name, each write inside a WriteTransaction.
 * putSetting inserts a missing row and then updates it through WriteSetting, so it works whether
 * or not the row exists.
 */
#include "store/settings_store.h"

#include "store/db_store.h"

QString ReadSetting(const QString& name) {
  return store::setting(name).value_or(QString());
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
  putSetting(QStringLiteral("DBVER"), QString::number(version));
}

void writeSettings(const std::vector<std::pair<QString, QString>>& values) {
  WriteTransaction transaction;
  // A name without a row is skipped silently, because WriteSetting only updates.
  for (const auto& [name, value] : values) WriteSetting(value, name);
  transaction.commit();
}

std::optional<QString> setting(const QString& name) {
  Query q(QStringLiteral("Select Value from Settings Where Name=:name"));
  q.bindText(QStringLiteral("name"), name);
  std::optional<QString> value;
  // No row leaves the optional empty; with several rows for one name, the last row read wins.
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
  // INSERT OR IGNORE keeps an existing row's old value, so this update is still needed.
  WriteSetting(value, name);
  transaction.commit();
}
}  // namespace store
