/*
 * Works out the program's data folder, database path and documents folder into shared globals, and
 * runs the external HTML-to-PDF converter as a child process. DocumentsDir reads AppDataDir, so
 * InitAppFolders has to run first. RunPdfConverter takes its arguments from pdfConverterArguments
 * and starts the converter as the leader of a process group of its own. It waits through the wait
 * installed with setConverterWait, or a plain blocking wait when none is set, and turns each way
 * the run can end into a return or an exception.
 */
#include "base/app_paths.h"

#include <signal.h>
#include <unistd.h>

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
  // For all users, the first standard location that differs from the per-user one is taken. When
  // every location equals the user's own, dir stays empty and the function returns empty text.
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
  // mkpath also creates missing parent folders; when that fails, the empty result tells callers
  // the folder cannot be used.
  if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) return {};
  return dir;
}
}  // namespace

QString GetAppDataDir(bool AllUsers) {
  QString dir = platformDataDir(AllUsers);
  if (dir.isEmpty()) return {};
  // withSeparator keeps the slashes from doubling: a base of "/home/u/.local/share" gives
  // "/home/u/.local/share/Quillmoor/Tallyrook/".
  dir = withSeparator(dir);
  dir = withSeparator(dir + QStringLiteral("Quillmoor"));
  dir = withSeparator(dir + QStringLiteral("Tallyrook"));
  return dir;
}

QString GetDatabaseFile(bool AllUsers) {
  // When no folder is found, the result is the bare file name.
  return GetAppDataDir(AllUsers) + QStringLiteral("qm_tallyrook.db");
}

QString DocumentsDir() {
  // Reads the global AppDataDir, so InitAppFolders must have set it first.
  return withSeparator(AppDataDir) + QStringLiteral("Documents/");
}

void InitAppFolders() {
  DatabaseFile = GetDatabaseFile(false);
  AppDataDir = GetAppDataDir(false);
  // An empty folder means no platform location could be found or made, so no path is built from
  // it.
  if (AppDataDir.isEmpty()) throw AppError(QStringLiteral("Cannot create empty directory"));
  // platformDataDir makes only the base folder; the Quillmoor/Tallyrook part below it is made
  // here.
  if (!QFileInfo(AppDataDir).isDir()) QDir().mkpath(AppDataDir);
  const QString documents = DocumentsDir();
  if (!QFileInfo(documents).isDir()) QDir().mkpath(documents);
}

namespace {
// Empty until setConverterWait installs a wait; RunPdfConverter then falls back to blockingWait.
ConverterWait g_wait;

ConverterWaitResult blockingWait(QProcess& process, int timeoutMs) {
  // Any false from waitForFinished is read as TimedOut.
  return process.waitForFinished(timeoutMs) ? ConverterWaitResult::Finished : ConverterWaitResult::TimedOut;
}

// The converter runs in a process group of its own, so that stopping it stops whatever it started.
void stopGroup(QProcess& process) {
  const qint64 pid = process.processId();
  // A negative pid signals the whole group; setpgid(0, 0) in the child made the group id equal to
  // the converter's pid.
  if (pid > 0) ::kill(static_cast<pid_t>(-pid), SIGKILL);
  process.kill();
  // Waiting without a limit lets the child be reaped before the QProcess goes away.
  process.waitForFinished(-1);
}
}  // namespace

void setConverterWait(ConverterWait wait) {
  g_wait = std::move(wait);
}

QStringList pdfConverterArguments(const QString& htmlPath, const QString& pdfPath) {
  // The template is a page like any other: no scripts, and nothing read from the disk but itself.
  // A4 with 15 mm on every side, so that no printer clips the text or the table's borders.
  return {QStringLiteral("--disable-javascript"),
          QStringLiteral("--disable-local-file-access"),
          QStringLiteral("--page-size"),
          QStringLiteral("A4"),
          QStringLiteral("--margin-top"),
          QStringLiteral("15mm"),
          QStringLiteral("--margin-bottom"),
          QStringLiteral("15mm"),
          QStringLiteral("--margin-left"),
          QStringLiteral("15mm"),
          QStringLiteral("--margin-right"),
          QStringLiteral("15mm"),
          htmlPath,
          pdfPath};
}

void RunPdfConverter(const QString& HtmlPath, const QString& PdfPath, int timeoutMs) {
  QProcess process;
  process.setProgram(pdfConverterProgram);
  process.setArguments(pdfConverterArguments(HtmlPath, PdfPath));
  // The converter needs no window; offscreen keeps it working without a display.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  // Output is thrown away, so a talkative converter cannot fill an unread pipe.
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  // Runs in the child before the program starts: the child becomes the leader of a new group,
  // which stopGroup depends on.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  process.start();
  if (!process.waitForStarted(-1)) {
    // A program that cannot be found is reported as ENOENT rather than Qt's error number, which
    // tells a missing converter apart from other start failures.
    const bool found =
        !QStandardPaths::findExecutable(pdfConverterProgram).isEmpty() || QFileInfo(pdfConverterProgram).isExecutable();
    const int code = found ? static_cast<int>(process.error()) : ENOENT;
    throw AppError(QStringLiteral("Failed to execute %1 : %2").arg(pdfConverterProgram).arg(code));
  }
  // Both early ends stop the whole group before throwing, so no converter goes on writing the PDF
  // after the call returns.
  switch (g_wait ? g_wait(process, timeoutMs) : blockingWait(process, timeoutMs)) {
    case ConverterWaitResult::Finished: break;
    case ConverterWaitResult::TimedOut:
      stopGroup(process);
      throw AppError(QStringLiteral("Konwersja do PDF trwała zbyt długo i została przerwana."));
    case ConverterWaitResult::Cancelled:
      stopGroup(process);
      throw Cancelled(QStringLiteral("Tworzenie pliku PDF przerwano."));
  }
  if (process.exitStatus() != QProcess::NormalExit)
    throw AppError(QStringLiteral("Konwerter PDF przerwał pracę, nie tworząc dokumentu."));
  if (process.exitCode() != 0)
    throw AppError(QStringLiteral("Konwerter PDF zakończył pracę z błędem (kod %1).").arg(process.exitCode()));
}
