#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "base/result.h"

// Copies of the database in Backups/ beside it, made with SQLite's own VACUUM INTO (never a plain
// copy of a file in use) and checked before they count; and putting one back in place of the
// database.
namespace store {

enum class BackupKind { Automatic, Manual, BeforeRestore, Damaged };

struct BackupInfo {
  QString path;
  QDateTime made;  // local time, from the file's name
  BackupKind kind = BackupKind::Automatic;
  qint64 size = 0;  // bytes
  int sales = -1;   // the sales the copy holds; -1 when it cannot be read
};

// AppDataDir + "Backups/".
QString backupsDir();
// Every copy there, newest first.
std::vector<BackupInfo> listBackups();
// Whether the newest copy is older than a day, or there is none.
bool backupDue(const QDateTime& now = QDateTime::currentDateTime());
// Writes a checked copy of the open database: "qm_tallyrook-YYYY-MM-DD-HHMMSS.db", with
// "-reczna" or "-przed-przywroceniem" before ".db" for a copy made by hand or before a restore.
// Returns its path; a copy that fails its check is removed and AppError thrown. Refused with
// AppError while a write is under way (it would have to be dropped); a read left open is ended.
QString makeBackup(BackupKind kind, const QDateTime& now = QDateTime::currentDateTime());
// Deletes all but the newest 14 automatic copies; others are never deleted.
void rotateBackups();
// Whether the file is a whole SQLite database that passes PRAGMA integrity_check.
bool fileIsSound(const QString& path);
// Puts the copy in place of the database: refused (nothing changed) when the copy fails its check;
// the database it replaces is kept as a copy first (moved aside as "-uszkodzona-" when it is
// damaged). The file is then brought up to the program's version and opened again.
Result<Done> restoreBackup(const QString& path, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace store
