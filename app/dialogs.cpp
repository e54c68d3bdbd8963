/*
 * Routes user-facing boxes through one place. While a Recorder is installed, ShowMessage, Ask,
 * ShowError and ExecDialog only append to its lists or read its scripted answers, and show
 * nothing. Otherwise they run a modal QMessageBox or the dialog over ParentWindow. The two
 * file-level pointers are the only shared state.
 */
#include "app/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

namespace dialogs {
namespace {
Recorder* g_recorder = nullptr;
// A QPointer turns null when the window is destroyed, so ParentWindow then falls back to the
// active window rather than to a dead widget.
QPointer<QWidget> g_parent;
}  // namespace

void SetRecorder(Recorder* recorder) {
  g_recorder = recorder;
}
Recorder* CurrentRecorder() {
  return g_recorder;
}
void SetParentWindow(QWidget* window) {
  g_parent = window;
}
QWidget* ParentWindow() {
  return g_parent ? g_parent.data() : QApplication::activeWindow();
}

void ShowMessage(const QString& text) {
  if (g_recorder) {
    g_recorder->messages << text;
    return;
  }
  QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                  ParentWindow());
  box.exec();
}

bool Ask(const QString& caption, const QString& text) {
  if (g_recorder) {
    g_recorder->questions << text;
    // An exhausted or empty script answers Yes, so a test that scripts nothing takes the Yes path
    // of every question.
    if (g_recorder->answers.empty()) return true;
    const bool answer = g_recorder->answers.front();
    g_recorder->answers.pop_front();
    return answer;
  }
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, ParentWindow());
  // No is the default button, so Enter alone declines.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void ShowError(const QString& text) {
  if (g_recorder) {
    g_recorder->errors << text;
    return;
  }
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok, ParentWindow());
  box.exec();
}

int ExecDialog(QDialog* dialog) {
  if (g_recorder) {
    ++g_recorder->dialogCount;
    // Without onDialog the dialog is never shown and counts as rejected.
    return g_recorder->onDialog ? g_recorder->onDialog(dialog) : QDialog::Rejected;
  }
  return dialog->exec();
}

}  // namespace dialogs
