/*
 * Writes files through QSaveFile, which writes beside the target and renames it into place on
 * commit, and uses std::filesystem for hard links and renames. copyFileAsNew copies into a
 * temporary file beside the target and then links that in. cannotWrite turns every failure into an
 * AppError naming the path and the system's reason. A test hook held in a function-local static
 * can make replaceFile fail before it renames.
 */
#include "base/file_write.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "base/errors.h"

namespace files {
namespace {
// A function-local static, built on first use, so the hook exists even before any test sets it.
RenameFault& renameFault() {
  static RenameFault fault;
  return fault;
}

AppError cannotWrite(const QString& path, const QString& reason) {
  return AppError(QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(path, reason));
}

// Commits the open file, or throws with the reason; an uncommitted QSaveFile removes what it wrote.
void commit(QSaveFile& file, const QString& path) {
  if (!file.commit()) throw cannotWrite(path, file.errorString());
}
}  // namespace

void writeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw cannotWrite(path, file.errorString());
  // A short write counts as a failure; cancelWriting keeps the partial file from ever taking the
  // target's name.
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw cannotWrite(path, reason);
  }
  commit(file, path);
}

void copyFile(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Nie można odczytać pliku \"%1\": %2").arg(source, in.errorString()));
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) throw cannotWrite(target, out.errorString());
  // In blocks: a database copy need not fit in memory twice.
  constexpr qint64 kBlock = 1 << 20;
  while (!in.atEnd()) {
    const QByteArray block = in.read(kBlock);
    // An empty block with no error only means the end of the data, while an empty block with an
    // error stops the copy.
    if (block.isEmpty() && in.error() != QFileDevice::NoError) {
      out.cancelWriting();
      throw AppError(QStringLiteral("Nie można odczytać pliku \"%1\": %2").arg(source, in.errorString()));
    }
    if (out.write(block) != block.size()) {
      const QString reason = out.errorString();
      out.cancelWriting();
      throw cannotWrite(target, reason);
    }
  }
  commit(out, target);
}

bool copyFileAsNew(const QString& source, const QString& target) {
  if (QFileInfo::exists(target)) return false;
  // Copied whole under a name of its own beside the target, then linked in: a link never replaces.
  QTemporaryFile aside(QFileInfo(target).absolutePath() + QStringLiteral("/.kopia-XXXXXX"));
  if (!aside.open()) throw cannotWrite(target, aside.errorString());
  // The file is closed but kept: its name stays reserved, and the object removes it when it goes
  // out of scope, after the link has given the data the target's name too.
  aside.close();
  copyFile(source, aside.fileName());
  std::error_code error;
  std::filesystem::create_hard_link(QFile::encodeName(aside.fileName()).toStdString(),
                                    QFile::encodeName(target).toStdString(), error);
  // Another process made the target between the exists check and the link; the link refuses, so
  // nothing is overwritten.
  if (error == std::errc::file_exists) return false;
  if (error) throw cannotWrite(target, QString::fromLocal8Bit(error.message().c_str()));
  return true;
}

void replaceFile(const QString& source, const QString& target) {
  // An empty text from the hook lets the rename go ahead.
  if (renameFault()) {
    const QString reason = renameFault()(source, target);
    if (!reason.isEmpty()) throw cannotWrite(target, reason);
  }
  // std::filesystem's rename replaces an existing target on every system, as rename(2) does.
  std::error_code error;
  std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), error);
  if (error) throw cannotWrite(target, QString::fromLocal8Bit(error.message().c_str()));
}

RenameFault setRenameFault(RenameFault fault) {
  RenameFault previous = std::move(renameFault());
  renameFault() = std::move(fault);
  return previous;
}

}  // namespace files
