#include "base/desktop.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <optional>

#include "base/dialogs.h"

namespace desktop {
namespace {
Opener g_opener;
bool g_waiting = false;

constexpr int kOpenerVerdictMs = 5000;  // an opener still running after this has started the viewer

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
// Qt starts the desktop's opener detached and cannot tell when it fails (no viewer for the type,
// none installed). Runs `xdg-open` itself: an exit with an error within 5 seconds is a failure; an
// opener still running then (some run the viewer in the foreground) counts as started and is left
// running. The window keeps drawing meanwhile but takes no input. Nothing when there is no xdg-open.
std::optional<bool> openWithXdgOpen(const QUrl& url) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (program.isEmpty()) return std::nullopt;
  // On the heap: it outlives this call when the opener is still running, and goes when it ends.
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments({url.toLocalFile()});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);

  QEventLoop loop;
  bool ended = false;
  bool opened = false;
  bool failedToStart = false;
  // Tied to the loop: once this call returns they are gone, whatever the process does later.
  QObject::connect(process, &QProcess::finished, &loop, [&](int exitCode, QProcess::ExitStatus status) {
    ended = true;
    opened = status == QProcess::NormalExit && exitCode == 0;
    loop.quit();
  });
  QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    failedToStart = true;
    loop.quit();
  });
  QTimer verdict;
  verdict.setSingleShot(true);
  verdict.setTimerType(Qt::PreciseTimer);
  QObject::connect(&verdict, &QTimer::timeout, &loop, &QEventLoop::quit);

  QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
  process->start();
  if (!failedToStart) {
    verdict.start(kOpenerVerdictMs);
    g_waiting = true;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    g_waiting = false;
  }
  QGuiApplication::restoreOverrideCursor();
  if (failedToStart) {
    process->deleteLater();
    return false;
  }
  return ended ? opened : true;
}
#endif

bool openWithDesktop(const QUrl& url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
  if (url.isLocalFile()) {
    if (const std::optional<bool> opened = openWithXdgOpen(url)) return *opened;
  }
#endif
  return QDesktopServices::openUrl(url);
}
}  // namespace

bool open(const QUrl& url) {
  return g_opener ? g_opener(url) : openWithDesktop(url);
}

bool waiting() {
  return g_waiting;
}

Opener setOpener(Opener opener) {
  Opener previous = std::move(g_opener);
  g_opener = std::move(opener);
  return previous;
}

bool openFile(const QString& path) {
  if (open(QUrl::fromLocalFile(path))) return true;
  const QString text =
      QStringLiteral("Zapisano plik %1, ale nie udało się go otworzyć.").arg(QDir::toNativeSeparators(path));
  if (dialogs::showMessageWithChoice(text, QStringLiteral("Otwórz folder")))
    open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
  return false;
}
}  // namespace desktop
