#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "base/result.h"
#include "store/schema.h"

// Copies of the database in Backups/ beside it, made with SQLite's own VACUUM INTO (never a plain
// copy of a file in use) and checked before they count; and putting one back in place of the
// database.
namespace store {

enum class BackupKind { Automatic, Manual, BeforeRestore, Damaged };

// What a copy's check found; only a sound copy is ever put in place of the database.
enum class BackupState {
  Sound,    // passes SQLite's check, and holds this program's tables at a version it reads
  Damaged,  // not a whole SQLite database, or fails SQLite's check
  Foreign,  // a sound SQLite database, but not this program's
  Newer,    // this program's, from a newer version of it
};

struct BackupInfo {
  QString path;
  QDateTime made;  // local time, from the file's name
  BackupKind kind = BackupKind::Automatic;
  qint64 size = 0;                         // bytes
  int sales = -1;                          // the sales the copy holds; -1 when it cannot be read
  BackupState state = BackupState::Sound;  // by SQLite's quick check
};

// AppDataDir + "Backups/".
QString backupsDir();
// A copy's file name: "qm_tallyrook-YYYY-MM-DD-HHMMSS.db", with "-reczna" or "-przed-przywroceniem"
// before ".db" for a copy made by hand or before a restore.
QString backupFileName(BackupKind kind, const QDateTime& now);
// When a copy was made: from its name when the program gave it, else the file's last change.
QDateTime backupMade(const QString& path);
// Every copy there, newest first, each checked (SQLite's quick check and the tables).
std::vector<BackupInfo> listBackups();
// A copy's state by SQLite's full integrity check and the tables, as before a restore.
BackupState checkBackup(const QString& path, const std::vector<UpgradeStep>& steps = upgradeSteps());
// Why a copy in that state is not put back, in Polish; empty for a sound one.
QString backupRefusal(BackupState state, const QString& path);
// Whether the newest copy is older than a day, or there is none.
bool backupDue(const QDateTime& now = QDateTime::currentDateTime());
// Writes a checked copy of the open database as path, anywhere (a USB stick): made beside it with
// VACUUM INTO, checked with PRAGMA integrity_check, then renamed into place, so an earlier file of
// that name is replaced only by a whole, sound copy. A copy that fails its check is removed and
// AppError thrown. Refused with AppError while a write is under way (it would have to be dropped)
// and for the database's own file; a read left open is ended.
void saveBackupAs(const QString& path);
// saveBackupAs into backupsDir(), named by backupFileName. Returns its path.
QString makeBackup(BackupKind kind, const QDateTime& now = QDateTime::currentDateTime());
// Deletes all but the newest 14 automatic copies; others are never deleted.
void rotateBackups();
// Whether the file is a whole SQLite database that passes PRAGMA integrity_check.
bool fileIsSound(const QString& path);
// Puts the copy in place of the database. Refused, nothing changed, when the copy is not sound
// (checkBackup). Otherwise it is copied beside the database, brought up to the program's version
// there and checked again; then the database is kept (a checked copy "-przed-przywroceniem", or
// when it is damaged the file itself moved aside as "-uszkodzona-"), the prepared file takes its
// place in one rename, and it is opened. A failure at any step throws AppError and leaves the
// database as it was, in place.
Result<Done> restoreBackup(const QString& path, const QDateTime& now = QDateTime::currentDateTime(),
                           const std::vector<UpgradeStep>& steps = upgradeSteps());

}  // namespace store
