#pragma once

#include <QStringList>
#include <vector>

// The database file's tables: created as version 1 on the first start, then brought up to the
// program's version by upgrade steps keyed on the "DBVER" setting.

// Creates the file with its tables and seed rows when it is missing:
// -1 it exists, 0 created, 1 creating failed (nothing left behind), 2 the check failed.
int CreateDatabase();

namespace store {

// One step from version - 1 to version: its statements run in order.
struct UpgradeStep {
  int version = 0;
  QStringList statements;
};

// The program's steps, in ascending versions; empty while version 1 is the newest.
const std::vector<UpgradeStep>& upgradeSteps();
// The highest version the program's steps reach.
int currentSchemaVersion();

// The file's "DBVER", 1 when the row is missing.
int schemaVersion();
// Runs every step above the file's version and writes the new "DBVER", all in one transaction:
// a failed step leaves the file as it was and throws. Returns the version the file is at after it.
int upgradeDatabase(const std::vector<UpgradeStep>& steps = upgradeSteps());

}  // namespace store
