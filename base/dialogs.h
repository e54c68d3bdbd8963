#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "base/app_paths.h"

class QDialog;
class QWidget;

// Every message the user sees goes through here, so tests can record them and script answers.
namespace dialogs {

// Polish information message with an OK button.
void showMessage(const QString& text);
// Shows each refusal of a check, one box per message in order; true when there was none.
bool showRefusals(const QStringList& messages);
// Information message with OK and one more button, the choice; true when the choice was pressed.
bool showMessageWithChoice(const QString& text, const QString& choice);
// Question with Yes and No; true for Yes.
bool ask(const QString& caption, const QString& text);
// The standard error box for errors the running handler did not expect.
void showError(const QString& text);
// Runs a dialog modally and returns its result code.
int execDialog(QDialog* dialog);

// Waits for the PDF converter with the window still drawing: a window-modal "Tworzenie pliku PDF…"
// with "Anuluj", so nothing in the window can be pressed meanwhile. For setConverterWait.
ConverterWaitResult waitForConverter(QProcess& process, int timeoutMs);
bool converterRunning();
// Cancels the wait for the converter; a window given is closed once the wait has ended.
void cancelConverter(QWidget* closeAfterwards = nullptr);

// What a test sees instead of modal boxes.
struct Recorder {
  QStringList messages;                   // showMessage texts, in order
  QStringList questions;                  // ask texts, in order
  QStringList errors;                     // showError texts, in order
  std::deque<bool> answers;               // scripted answers for ask; Yes when empty
  QStringList choices;                    // showMessageWithChoice's extra buttons, in order
  std::deque<bool> choose;                // scripted presses of that button; OK when empty
  std::function<int(QDialog*)> onDialog;  // handles execDialog; 0 (rejected) when unset
  int dialogCount = 0;
};

// Installs a recorder (nullptr restores real boxes). The caller keeps it alive.
void setRecorder(Recorder* recorder);
Recorder* currentRecorder();

// The window that message boxes are centred over.
void setParentWindow(QWidget* window);
QWidget* parentWindow();

}  // namespace dialogs
