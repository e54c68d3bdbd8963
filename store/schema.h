#pragma once

#include <QStringList>
#include <vector>

// The database file's tables: created as version 1 on the first start, then brought up to the
// program's version by upgrade steps keyed on the "DBVER" setting.

// Creates the file with its tables and seed rows when it is missing, or when it holds no tables
// at all (an empty file that a broken first start left behind): -1 it exists, 0 created,
// 1 creating failed (nothing left behind, and the file is not opened again), 2 the check failed.
int CreateDatabase();

namespace store {

// One step from version - 1 to version: its statements run in order; tables names the tables it
// creates, which every file of that version must have.
struct UpgradeStep {
  int version = 0;
  QStringList statements;
  QStringList tables;
};

// The program's steps, in ascending versions; empty while version 1 is the newest.
const std::vector<UpgradeStep>& upgradeSteps();
// The highest version the program's steps reach.
int currentSchemaVersion();

// The file's "DBVER", 1 when the row is missing.
int schemaVersion();
// What the start finds in an existing file.
enum class FileState {
  Ready,    // its tables are those of its version: read and write
  Newer,    // made by a newer version of the program: read, never write
  Foreign,  // damaged, or not this program's file: neither read nor write
  Busy,     // another program holds it locked
};
struct FileCheck {
  FileState state = FileState::Ready;
  QString message;  // what to tell the user, in Polish; empty when Ready
};
// Checks the file with SQLite's quick check and against the tables of its "DBVER", and sets the
// connection up for what the file allows (Newer: read-only, Foreign: refused).
FileCheck checkDatabaseFile(const std::vector<UpgradeStep>& steps = upgradeSteps());

// Runs every step above the file's version and writes the new "DBVER", all in one transaction:
// a failed step leaves the file as it was and throws. Returns the version the file is at after it.
int upgradeDatabase(const std::vector<UpgradeStep>& steps = upgradeSteps());

}  // namespace store
