#include "store/backups.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>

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

QString backupName(BackupKind kind, const QDateTime& now) {
  const QString stamp = now.toString(kStamp);
  if (kind == BackupKind::Damaged) return QStringLiteral("qm_tallyrook-uszkodzona-%1.db").arg(stamp);
  return QStringLiteral("qm_tallyrook-%1%2.db").arg(stamp, suffixOf(kind));
}

// A file's own read-only connection: the program's connection is never pointed at a copy.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~ReadOnlyFile() { sqlite3_close(db_); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  // The first column of the first row, or empty text when the statement fails.
  QString first(const char* sql) const {
    if (!db_) return {};
    sqlite3_stmt* statement = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Replaces target with source in one step, as rename(2) does.
bool replaceFile(const QString& source, const QString& target) {
  std::error_code error;
  std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), error);
  return !error;
}
}  // namespace

QString backupsDir() {
  return AppDataDir + QStringLiteral("Backups/");
}

std::vector<BackupInfo> listBackups() {
  static const QRegularExpression name(
      QStringLiteral("^qm_tallyrook-(uszkodzona-)?(\\d{4}-\\d{2}-\\d{2}-\\d{6})(-reczna|-przed-przywroceniem)?\\.db$"));
  std::vector<BackupInfo> backups;
  const QFileInfoList files = QDir(backupsDir()).entryInfoList({QStringLiteral("*.db")}, QDir::Files);
  for (const QFileInfo& file : files) {
    const QRegularExpressionMatch m = name.match(file.fileName());
    if (!m.hasMatch()) continue;
    BackupInfo info;
    info.path = file.absoluteFilePath();
    info.made = QDateTime::fromString(m.captured(2), kStamp);
    info.kind = !m.captured(1).isEmpty()                    ? BackupKind::Damaged
                : m.captured(3) == QLatin1String("-reczna") ? BackupKind::Manual
                : !m.captured(3).isEmpty()                  ? BackupKind::BeforeRestore
                                                            : BackupKind::Automatic;
    info.size = file.size();
    if (info.kind != BackupKind::Damaged) {
      bool ok = false;
      const int sales = ReadOnlyFile(info.path).first("SELECT count(*) FROM sale").toInt(&ok);
      if (ok) info.sales = sales;
    }
    backups.push_back(info);
  }
  std::sort(backups.begin(), backups.end(), [](const BackupInfo& a, const BackupInfo& b) { return a.made > b.made; });
  return backups;
}

bool backupDue(const QDateTime& now) {
  for (const BackupInfo& b : listBackups())
    if (b.kind != BackupKind::Damaged) return b.made.addDays(1) <= now;
  return true;
}

bool fileIsSound(const QString& path) {
  return QFileInfo(path).isFile() && ReadOnlyFile(path).first("PRAGMA integrity_check") == QLatin1String("ok");
}

QString makeBackup(BackupKind kind, const QDateTime& now) {
  // VACUUM INTO cannot run inside a transaction. A write under way is never dropped for a copy;
  // a read left open is ended first.
  if (DbTransaction->writing())
    throw AppError(
        QStringLiteral("Nie można teraz utworzyć kopii zapasowej: trwa zapis do bazy danych. Spróbuj ponownie po jego "
                       "zakończeniu."));
  if (DbQuery) DbQuery->close();
  DbTransaction->endIfStartedByRead();
  QDir().mkpath(backupsDir());
  const QString path = backupsDir() + backupName(kind, now);
  // Made beside its name and given it only once checked: a copy cut short never shows in the list.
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
  return path;
}

void rotateBackups() {
  int automatic = 0;
  for (const BackupInfo& b : listBackups())
    if (b.kind == BackupKind::Automatic && ++automatic > kKeptAutomatic) QFile::remove(b.path);
}

Result<Done> restoreBackup(const QString& path, const QDateTime& now) {
  if (!fileIsSound(path))
    return Result<Done>::refused({QStringLiteral("Kopia „%1” jest uszkodzona; baza danych pozostaje bez zmian.")
                                      .arg(QFileInfo(path).fileName())});
  const QString database = DbConnection->databaseName();
  // The file being replaced stays at hand: a checked copy, or, when it is damaged, the file itself.
  DbConnection->close();
  if (QFileInfo::exists(database)) {
    if (fileIsSound(database) && DbConnection->refusal().isEmpty()) {
      makeBackup(BackupKind::BeforeRestore, now);
      DbConnection->close();
    } else {
      QDir().mkpath(backupsDir());
      if (!replaceFile(database, backupsDir() + backupName(BackupKind::Damaged, now)))
        throw AppError(QStringLiteral("Nie można odsunąć uszkodzonej bazy danych „%1”.").arg(database));
    }
  }
  // Copied beside the database first, then put in its place in one step.
  const QString incoming = database + QStringLiteral(".przywracana");
  QFile::remove(incoming);
  if (!QFile::copy(path, incoming) || !replaceFile(incoming, database)) {
    QFile::remove(incoming);
    throw AppError(QStringLiteral("Nie można przywrócić kopii „%1”.").arg(QFileInfo(path).fileName()));
  }
  QFile::remove(database + QStringLiteral("-journal"));
  DbConnection->allowAgain();
  upgradeDatabase();
  const FileCheck check = checkDatabaseFile();
  if (check.state != FileState::Ready) return Result<Done>::refused({check.message});
  return Done{};
}

}  // namespace store
