#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QDialog;
class QWidget;

// Every message the user sees goes through here, so tests can record them and script answers.
namespace dialogs {

// Polish information message with an OK button.
void ShowMessage(const QString& text);
// Question with Yes and No; true for Yes.
bool Ask(const QString& caption, const QString& text);
// The standard error box for errors the running handler did not expect.
void ShowError(const QString& text);
// Runs a dialog modally and returns its result code.
int ExecDialog(QDialog* dialog);

// What a test sees instead of modal boxes.
struct Recorder {
  QStringList messages;                   // ShowMessage texts, in order
  QStringList questions;                  // Ask texts, in order
  QStringList errors;                     // ShowError texts, in order
  std::deque<bool> answers;               // scripted answers for Ask; Yes when empty
  std::function<int(QDialog*)> onDialog;  // handles ExecDialog; 0 (rejected) when unset
  int dialogCount = 0;
};

// Installs a recorder (nullptr restores real boxes). The caller keeps it alive.
void SetRecorder(Recorder* recorder);
Recorder* CurrentRecorder();

// The window that message boxes are centred over.
void SetParentWindow(QWidget* window);
QWidget* ParentWindow();

}  // namespace dialogs
