#include "store/backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "base/app_paths.h"
#include "base/errors.h"
#include "base/file_write.h"
#include "store/db_store.h"
#include "store/schema.h"

namespace store {
namespace {
constexpr int kKeptAutomatic = 14;
const QString kStamp = QStringLiteral("yyyy-MM-dd-HHmmss");

QString suffixOf(BackupKind kind) {
  switch (kind) {
    case BackupKind::Manual: return QStringLiteral("-reczna");
    case BackupKind::BeforeRestore: return QStringLiteral("-przed-przywroceniem");
    case BackupKind::Automatic:
    case BackupKind::Damaged: break;
  }
  return {};
}

QRegularExpressionMatch matchName(const QString& fileName) {
  static const QRegularExpression name(
      QStringLiteral("^qm_tallyrook-(uszkodzona-)?(\\d{4}-\\d{2}-\\d{2}-\\d{6})(-reczna|-przed-przywroceniem)?\\.db$"));
  return name.match(fileName);
}

// Whether two paths name one entry of one folder, however spelt. A link is the link itself, not
// its target: a rename replaces the link.
bool sameEntry(const QString& a, const QString& b) {
  auto entry = [](const QString& path) {
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : folder + QLatin1Char('/') + file.fileName();
  };
  return entry(a) == entry(b);
}

// The copies there by their names alone, newest first; none of them is opened.
std::vector<BackupInfo> namedBackups() {
  std::vector<BackupInfo> backups;
  const QFileInfoList files = QDir(backupsDir()).entryInfoList({QStringLiteral("*.db")}, QDir::Files);
  for (const QFileInfo& file : files) {
    const QRegularExpressionMatch m = matchName(file.fileName());
    if (!m.hasMatch()) continue;
    BackupInfo info;
    info.path = file.absoluteFilePath();
    info.made = QDateTime::fromString(m.captured(2), kStamp);
    info.kind = !m.captured(1).isEmpty()                    ? BackupKind::Damaged
                : m.captured(3) == QLatin1String("-reczna") ? BackupKind::Manual
                : !m.captured(3).isEmpty()                  ? BackupKind::BeforeRestore
                                                            : BackupKind::Automatic;
    info.size = file.size();
    backups.push_back(info);
  }
  std::sort(backups.begin(), backups.end(), [](const BackupInfo& a, const BackupInfo& b) { return a.made > b.made; });
  return backups;
}

// SQLite's verdict on the file by the given check, then what its tables say. A file SQLite cannot
// read at all counts as damaged.
BackupState stateOf(const FileConnection& file, const char* check, const std::vector<UpgradeStep>& steps) {
  if (file.column(check).value(0) != QLatin1String("ok")) return BackupState::Damaged;
  const ColumnReader read = [&file](const char* sql, const QString& value) {
    return file.column(sql, value.isNull() ? QStringList() : QStringList{value});
  };
  switch (schemaFit(read, steps)) {
    case SchemaFit::Ours: return BackupState::Sound;
    case SchemaFit::Newer: return BackupState::Newer;
    case SchemaFit::Foreign: break;
  }
  return BackupState::Foreign;
}

BackupState stateOf(const QString& path, const char* check, const std::vector<UpgradeStep>& steps) {
  if (!QFileInfo(path).isFile()) return BackupState::Damaged;
  try {
    return stateOf(FileConnection(path, FileConnection::Mode::ReadOnly), check, steps);
  } catch (const DbError&) {
    return BackupState::Damaged;
  }
}

// Whether the database itself passes SQLite's full check. Another program holding it is no
// verdict: a database in use is never taken for a damaged one and moved aside.
bool databaseIsSound(const QString& path) {
  try {
    return FileConnection(path, FileConnection::Mode::ReadOnly).column("PRAGMA integrity_check").value(0) ==
           QLatin1String("ok");
  } catch (const DbError& e) {
    if (isBusyError(e)) throw AppError(QStringLiteral("Baza danych jest używana przez inny program"));
    return false;
  }
}

// A restore that failed before the database was replaced, and why.
AppError notRestored(const QString& copy, QString reason) {
  while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
  return AppError(QStringLiteral("Nie można przywrócić kopii „%1” (%2). Baza danych pozostaje bez zmian.")
                      .arg(QFileInfo(copy).fileName(), reason));
}
}  // namespace

QString backupsDir() {
  return AppDataDir + QStringLiteral("Backups/");
}

QString backupFileName(BackupKind kind, const QDateTime& now) {
  const QString stamp = now.toString(kStamp);
  if (kind == BackupKind::Damaged) return QStringLiteral("qm_tallyrook-uszkodzona-%1.db").arg(stamp);
  return QStringLiteral("qm_tallyrook-%1%2.db").arg(stamp, suffixOf(kind));
}

QDateTime backupMade(const QString& path) {
  const QFileInfo file(path);
  const QRegularExpressionMatch m = matchName(file.fileName());
  const QDateTime named = m.hasMatch() ? QDateTime::fromString(m.captured(2), kStamp) : QDateTime();
  return named.isValid() ? named : file.lastModified();
}

std::vector<BackupInfo> listBackups() {
  std::vector<BackupInfo> backups = namedBackups();
  for (BackupInfo& info : backups) {
    info.state = stateOf(info.path, "PRAGMA quick_check", upgradeSteps());
    // A damaged database moved aside is not read further.
    if (info.kind == BackupKind::Damaged || info.state == BackupState::Damaged) continue;
    try {
      bool ok = false;
      const int sales = FileConnection(info.path, FileConnection::Mode::ReadOnly)
                            .column("SELECT count(*) FROM sale")
                            .value(0)
                            .toInt(&ok);
      if (ok) info.sales = sales;
    } catch (const DbError&) {
      // Not this program's file: no sales to count.
    }
  }
  return backups;
}

BackupState checkBackup(const QString& path, const std::vector<UpgradeStep>& steps) {
  return stateOf(path, "PRAGMA integrity_check", steps);
}

QString backupRefusal(BackupState state, const QString& path) {
  const QString name = QFileInfo(path).fileName();
  switch (state) {
    case BackupState::Sound: break;
    case BackupState::Damaged:
      return QStringLiteral("Kopia „%1” jest uszkodzona; baza danych pozostaje bez zmian.").arg(name);
    case BackupState::Foreign:
      return QStringLiteral("Kopia „%1” nie pochodzi z tego programu; baza danych pozostaje bez zmian.").arg(name);
    case BackupState::Newer:
      return QStringLiteral(
                 "Kopia „%1” pochodzi z nowszej wersji programu, której ta wersja nie odczyta; baza danych "
                 "pozostaje bez zmian.")
          .arg(name);
  }
  return {};
}

bool backupDue(const QDateTime& now) {
  for (const BackupInfo& b : namedBackups())
    if (b.kind != BackupKind::Damaged) return b.made.addDays(1) <= now;
  return true;
}

bool fileIsSound(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  try {
    return FileConnection(path, FileConnection::Mode::ReadOnly).column("PRAGMA integrity_check").value(0) ==
           QLatin1String("ok");
  } catch (const DbError&) {
    return false;
  }
}

void saveBackupAs(const QString& path) {
  // VACUUM INTO cannot run inside a transaction. A write under way is never dropped for a copy;
  // a read left open is ended first.
  if (DbTransaction->writing())
    throw AppError(
        QStringLiteral("Nie można teraz utworzyć kopii zapasowej: trwa zapis do bazy danych. Spróbuj ponownie po jego "
                       "zakończeniu."));
  // Renamed over the database, the copy would pull the file from under the open connection.
  if (sameEntry(path, DbConnection->databaseName()))
    throw AppError(QStringLiteral("Kopii zapasowej nie można zapisać w miejscu bazy danych. Wybierz inny plik."));
  if (DbQuery) DbQuery->close();
  DbTransaction->endIfStartedByRead();
  // Made beside its name and given it only once checked: a copy cut short never shows anywhere.
  const QString part = path + QStringLiteral(".part");
  QFile::remove(part);
  try {
    DirectStatement vacuum("VACUUM INTO :Path");
    vacuum.bindText(":Path", part);
    vacuum.step();
  } catch (const DbError& e) {
    QFile::remove(part);
    throw AppError(QStringLiteral("Nie udało się utworzyć kopii zapasowej bazy danych: %1").arg(e.text()));
  }
  if (!fileIsSound(part)) {
    QFile::remove(part);
    throw AppError(QStringLiteral("Kopia zapasowa bazy danych nie przeszła sprawdzenia i została usunięta."));
  }
  try {
    files::replaceFile(part, path);
  } catch (const AppError& e) {
    QFile::remove(part);
    throw AppError(QStringLiteral("Nie udało się utworzyć kopii zapasowej bazy danych: %1").arg(e.text()));
  }
}

QString makeBackup(BackupKind kind, const QDateTime& now) {
  QDir().mkpath(backupsDir());
  const QString path = backupsDir() + backupFileName(kind, now);
  saveBackupAs(path);
  return path;
}

void rotateBackups() {
  int automatic = 0;
  for (const BackupInfo& b : namedBackups())
    if (b.kind == BackupKind::Automatic && ++automatic > kKeptAutomatic) QFile::remove(b.path);
}

Result<Done> restoreBackup(const QString& path, const QDateTime& now, const std::vector<UpgradeStep>& steps) {
  const BackupState state = checkBackup(path, steps);
  if (state != BackupState::Sound) return Result<Done>::refused({backupRefusal(state, path)});
  if (DbTransaction->writing()) throw notRestored(path, QStringLiteral("trwa zapis do bazy danych"));
  const QString database = DbConnection->databaseName();

  // The copy is made ready beside the database, brought up to this version and checked again
  // there, before anything of the database is touched: a copy or a step that fails leaves it as
  // it was, and the file that takes its place is never one the program cannot open.
  const QString staged = database + QStringLiteral(".przywracana");
  auto dropStaged = [&staged] {
    QFile::remove(staged);
    QFile::remove(staged + QStringLiteral("-journal"));
  };
  dropStaged();  // a journal left by an earlier attempt would be played into the new copy
  try {
    files::copyFile(path, staged);
    upgradeFile(staged, steps);
    if (stateOf(staged, "PRAGMA quick_check", steps) != BackupState::Sound)
      throw AppError(QStringLiteral("przygotowana kopia nie przeszła sprawdzenia"));
  } catch (const AppError& e) {
    dropStaged();
    throw notRestored(path, e.text());
  }

  // The database is kept: a checked copy of it, or, when it is damaged, the file itself moved aside.
  DbConnection->close();
  QString keptCopy;
  QString movedAside;
  try {
    if (QFileInfo::exists(database)) {
      if (DbConnection->refusal().isEmpty() && databaseIsSound(database)) {
        keptCopy = makeBackup(BackupKind::BeforeRestore, now);
        DbConnection->close();
      } else {
        QDir().mkpath(backupsDir());
        movedAside = backupsDir() + backupFileName(BackupKind::Damaged, now);
        files::replaceFile(database, movedAside);
      }
    }
  } catch (const AppError& e) {
    dropStaged();
    throw notRestored(path, e.text());
  }

  // One rename puts the prepared file in place; when it fails, what was there goes back.
  try {
    files::replaceFile(staged, database);
  } catch (const AppError& e) {
    dropStaged();
    if (!keptCopy.isEmpty()) QFile::remove(keptCopy);
    if (!movedAside.isEmpty()) {
      try {
        files::replaceFile(movedAside, database);
      } catch (const AppError&) {
        throw AppError(QStringLiteral("Nie można przywrócić kopii „%1” (%2). Uszkodzona baza danych jest w pliku „%3”.")
                           .arg(QFileInfo(path).fileName(), e.text(), movedAside));
      }
    }
    throw notRestored(path, e.text());
  }
  // A journal beside the database belonged to the file it replaced.
  QFile::remove(database + QStringLiteral("-journal"));
  DbConnection->allowAgain();
  const FileCheck check = checkDatabaseFile(steps);
  if (check.state != FileState::Ready) return Result<Done>::refused({check.message});
  return Done{};
}

}  // namespace store
