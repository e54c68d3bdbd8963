#include "base/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

namespace dialogs {
namespace {
Recorder* g_recorder = nullptr;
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
    return g_recorder->onDialog ? g_recorder->onDialog(dialog) : QDialog::Rejected;
  }
  return dialog->exec();
}

}  // namespace dialogs
