#pragma once

#include <QStringList>
#include <functional>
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

// What a file's tables, their columns and its "DBVER" say of it.
enum class SchemaFit {
  Ours,     // this program's, at a version it knows (perhaps older)
  Newer,    // this program's, from a newer version of it
  Foreign,  // not this program's file
};
// Reads the first column of every row of a statement, with value bound to its one parameter
// ":Value" when it is not null, on whichever connection the file is open.
using ColumnReader = std::function<QStringList(const char* sql, const QString& value)>;
// Checks the tables of version 1 and their columns, then the tables of every step up to the
// file's version. Database errors pass through.
SchemaFit schemaFit(const ColumnReader& read, const std::vector<UpgradeStep>& steps = upgradeSteps());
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
// The same for a file the program does not have open (a copy about to be put in place), on a
// connection of its own.
int upgradeFile(const QString& path, const std::vector<UpgradeStep>& steps = upgradeSteps());

}  // namespace store
