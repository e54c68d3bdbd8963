/*
 * Shows every box the user sees. When a Recorder is installed, it stores the texts and hands back
 * scripted answers instead of opening anything. Boxes sit over the window given to setParentWindow
 * while that window lives, and otherwise over the active window. waitForConverter is the
 * ConverterWait that screens install: it runs a nested event loop behind a window-modal progress
 * dialog and publishes its state in g_converterWait. That lets cancelConverter, called while the
 * loop runs, end the wait and name a window to close afterwards.
 */
#include "base/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace dialogs {
namespace {
// Not owned: the caller must uninstall it before destroying it.
Recorder* g_recorder = nullptr;
// QPointer clears itself when the window is destroyed, and parentWindow then falls back to the
// active window.
QPointer<QWidget> g_parent;
}  // namespace

void setRecorder(Recorder* recorder) {
  g_recorder = recorder;
}
Recorder* currentRecorder() {
  return g_recorder;
}
void setParentWindow(QWidget* window) {
  g_parent = window;
}
QWidget* parentWindow() {
  return g_parent ? g_parent.data() : QApplication::activeWindow();
}

void showMessage(const QString& text) {
  if (g_recorder) {
    g_recorder->messages << text;
    return;
  }
  QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                  parentWindow());
  box.exec();
}

bool showMessageWithChoice(const QString& text, const QString& choice) {
  if (g_recorder) {
    g_recorder->messages << text;
    g_recorder->choices << choice;
    // With no script left, the answer is OK, not the choice.
    if (g_recorder->choose.empty()) return false;
    const bool chosen = g_recorder->choose.front();
    g_recorder->choose.pop_front();
    return chosen;
  }
  QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                  parentWindow());
  QPushButton* extra = box.addButton(choice, QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  // Any way of closing other than pressing the choice gives false.
  return box.clickedButton() == extra;
}

bool showRefusals(const QStringList& messages) {
  for (const QString& message : messages) showMessage(message);
  return messages.isEmpty();
}

bool ask(const QString& caption, const QString& text) {
  if (g_recorder) {
    g_recorder->questions << text;
    if (g_recorder->answers.empty()) return true;
    const bool answer = g_recorder->answers.front();
    g_recorder->answers.pop_front();
    return answer;
  }
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parentWindow());
  // No is the default, so pressing Enter without reading does not agree.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void showError(const QString& text) {
  if (g_recorder) {
    g_recorder->errors << text;
    return;
  }
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parentWindow());
  box.exec();
}

int execDialog(QDialog* dialog) {
  if (g_recorder) {
    ++g_recorder->dialogCount;
    // With no handler, the dialog counts as rejected without being shown.
    return g_recorder->onDialog ? g_recorder->onDialog(dialog) : QDialog::Rejected;
  }
  return dialog->exec();
}

namespace {
// The wait that is running, if any: what cancelling it must reach.
struct ConverterWaitState {
  QEventLoop loop;
  ConverterWaitResult result = ConverterWaitResult::Finished;
  // A QPointer, so a window destroyed during the wait is not closed later.
  QPointer<QWidget> closeAfterwards;
  void end(ConverterWaitResult how) {
    result = how;
    loop.quit();
  }
};
ConverterWaitState* g_converterWait = nullptr;
}  // namespace

ConverterWaitResult waitForConverter(QProcess& process, int timeoutMs) {
  // A converter that has already ended needs no dialog.
  if (process.state() == QProcess::NotRunning) return ConverterWaitResult::Finished;
  QProgressDialog dialog(QStringLiteral("Tworzenie pliku PDF…"), QStringLiteral("Anuluj"), 0, 0, parentWindow());
  dialog.setObjectName(QStringLiteral("ConverterProgress"));
  dialog.setWindowTitle(QApplication::applicationDisplayName());
  dialog.setWindowModality(Qt::WindowModal);
  // With no auto close or reset and a zero minimum duration, the dialog appears at once and stays
  // until the wait ends; the range 0 to 0 makes it a busy indicator.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  ConverterWaitState state;
  QTimer deadline;
  deadline.setSingleShot(true);
  // Each connection has the loop as its context, so all of them go when this function's locals do.
  QObject::connect(&process, &QProcess::finished, &state.loop, [&] { state.end(ConverterWaitResult::Finished); });
  QObject::connect(&dialog, &QProgressDialog::canceled, &state.loop,
                   [&] { state.end(ConverterWaitResult::Cancelled); });
  QObject::connect(&deadline, &QTimer::timeout, &state.loop, [&] { state.end(ConverterWaitResult::TimedOut); });
  deadline.start(timeoutMs);
  // Published only while the loop runs, for cancelConverter and converterRunning, and cleared
  // before any return.
  g_converterWait = &state;
  dialog.show();
  // The loop runs only while the converter still runs, since a converter that has already ended
  // would never quit it.
  if (process.state() != QProcess::NotRunning) state.loop.exec();
  g_converterWait = nullptr;
  // A window that asked to close meanwhile closes once the handler that waited is done.
  if (QWidget* window = state.closeAfterwards.data())
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
  // The result keeps its initial Finished when the loop ends by another route; a converter still
  // running then counts as timed out, so the caller stops it.
  if (state.result == ConverterWaitResult::Finished && process.state() != QProcess::NotRunning)
    return ConverterWaitResult::TimedOut;
  return state.result;
}

bool converterRunning() {
  return g_converterWait != nullptr;
}

void cancelConverter(QWidget* closeAfterwards) {
  // Outside a wait there is nothing to cancel, and the window given is not closed.
  if (!g_converterWait) return;
  // Stored before the loop is told to end, so it is in place when the wait reads it.
  g_converterWait->closeAfterwards = closeAfterwards;
  g_converterWait->end(ConverterWaitResult::Cancelled);
}

}  // namespace dialogs
