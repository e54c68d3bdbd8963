/*
 * Copies a cost's document into a per-year folder under the data folder, and turns the stored
 * relative path back into a full one. keepAttachment checks the source, makes the folder, then
 * tries names until copyFileAsNew reports a copy made. Its returned path is what gets stored, and
 * what attachmentPath and isKeptAttachment later read.
 */
#include "costs/cost_attachments.h"

#include <QDir>
#include <QFileInfo>

#include "base/app_paths.h"
#include "base/errors.h"
#include "base/file_write.h"

namespace costs {
namespace {
// Stored paths begin with this folder name, so the same constant both builds them and recognises
// them.
const QString kFolder = QStringLiteral("Koszty/");
}  // namespace

QString attachmentsDir(int year) {
  return AppDataDir + kFolder + QString::number(year) + QLatin1Char('/');
}

QString keepAttachment(const QString& source, int year) {
  const QFileInfo info(source);
  if (!info.isFile())
    throw AppError(QStringLiteral("Nie ma pliku „%1”.").arg(QDir::toNativeSeparators(source)));
  if (!info.isReadable())
    throw AppError(QStringLiteral("Nie można odczytać pliku „%1”.").arg(QDir::toNativeSeparators(source)));
  const QString folder = attachmentsDir(year);
  if (!QDir().mkpath(folder))
    throw AppError(QStringLiteral("Nie można utworzyć folderu „%1”.").arg(QDir::toNativeSeparators(folder)));
  // "faktura.pdf", then "faktura (2).pdf", …; a name taken meanwhile by another copy is skipped too.
  const QString stem = info.completeBaseName();
  // A source without an extension keeps an empty suffix, so "README" is followed by "README (2)".
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (int n = 1;; ++n) {
    const QString name = n == 1 ? info.fileName() : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    // The result is relative to AppDataDir and uses '/', so attachmentPath can rebuild the full
    // path by simple concatenation.
    if (files::copyFileAsNew(source, folder + name)) return kFolder + QString::number(year) + QLatin1Char('/') + name;
  }
}

QString attachmentPath(const QString& stored) {
  return AppDataDir + stored;
}

bool isKeptAttachment(const QString& text) {
  // Both tests hold for a path from keepAttachment, such as "Koszty/2026/paragon.jpg". An absolute
  // path chosen in the file dialog fails isRelative even if a folder in it has this name.
  return text.startsWith(kFolder) && QFileInfo(text).isRelative();
}

}  // namespace costs
