#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Named text settings of table Settings.

// The value of the setting, or empty text when it has no row.
QString ReadSetting(const QString& name);
// Changes the value of an existing setting; a name without a row changes nothing.
void WriteSetting(const QString& value, const QString& name);

namespace store {
// Stores "DBVER", adding its row when a file lacks it.
void writeSchemaVersion(int version);
// Changes several settings, all or none: (name, value) pairs.
void writeSettings(const std::vector<std::pair<QString, QString>>& values);
// The value of the setting, or nothing when it has no row (a file older than the setting).
std::optional<QString> setting(const QString& name);
// Stores the value, adding the setting's row when the file has none, so a setting read with a
// default needs no upgrade step.
void putSetting(const QString& name, const QString& value);
}  // namespace store
