#include "base/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>

#include "base/errors.h"

QString AppDataDir;
QString DatabaseFile;
QString pdfConverterProgram = QStringLiteral("wkhtmltopdf");

namespace {
QString withSeparator(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

// The platform's data folder, created when missing; empty when it cannot be had.
QString platformDataDir(bool allUsers) {
  const QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  QString dir = userDir;
  if (allUsers) {
    dir.clear();
    for (const QString& candidate : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
      if (candidate != userDir) {
        dir = candidate;
        break;
      }
    }
  }
  if (dir.isEmpty()) return {};
  if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) return {};
  return dir;
}
}  // namespace

QString GetAppDataDir(bool AllUsers) {
  QString dir = platformDataDir(AllUsers);
  if (dir.isEmpty()) return {};
  dir = withSeparator(dir);
  dir = withSeparator(dir + QStringLiteral("Quillmoor"));
  dir = withSeparator(dir + QStringLiteral("Tallyrook"));
  return dir;
}

QString GetDatabaseFile(bool AllUsers) {
  return GetAppDataDir(AllUsers) + QStringLiteral("qm_tallyrook.db");
}

QString DocumentsDir() {
  return withSeparator(AppDataDir) + QStringLiteral("Documents/");
}

void InitAppFolders() {
  DatabaseFile = GetDatabaseFile(false);
  AppDataDir = GetAppDataDir(false);
  if (AppDataDir.isEmpty()) throw AppError(QStringLiteral("Cannot create empty directory"));
  if (!QFileInfo(AppDataDir).isDir()) QDir().mkpath(AppDataDir);
  const QString documents = DocumentsDir();
  if (!QFileInfo(documents).isDir()) QDir().mkpath(documents);
}

void RunPdfConverter(const QString& HtmlPath, const QString& PdfPath, int timeoutMs) {
  QProcess process;
  process.setProgram(pdfConverterProgram);
  process.setArguments({HtmlPath, PdfPath});
  // The converter needs no window; offscreen keeps it working without a display.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(-1)) {
    const bool found =
        !QStandardPaths::findExecutable(pdfConverterProgram).isEmpty() || QFileInfo(pdfConverterProgram).isExecutable();
    const int code = found ? static_cast<int>(process.error()) : ENOENT;
    throw AppError(QStringLiteral("Failed to execute %1 : %2").arg(pdfConverterProgram).arg(code));
  }
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished(-1);
    throw AppError(QStringLiteral("Konwersja do PDF trwała zbyt długo i została przerwana."));
  }
}
