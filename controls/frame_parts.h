#pragma once

#include <QString>

class FlatButton;
class QLabel;
class QStackedWidget;
class QTreeView;
class QWidget;

// Pieces every module frame builds the same way, and the skeleton the register frames share.

// A label with white text.
QLabel* makeWhiteLabel(const QString& caption, QWidget* parent, const QString& name = QString());
// The frame's heading "Label1": bold, 27 pixels (design), at 12, 12 inside its strip.
QLabel* makeFrameHeading(const QString& caption, QWidget* strip);
// A read-only report list: whole-row single selection, no border, no tree decoration.
QTreeView* makeReportList(const QString& name, QWidget* parent);

// Design heights of a register frame's parts, at 144 pixels per inch.
struct RegisterFrameDesign {
  QString objectName;
  QString heading;
  int toolbarHeight = 36;
  int pagesHeight = 200;
};

// The register frames' skeleton, top to bottom: the heading strip "Label1", the list "ListView2",
// and the panel "Panel1" holding the toolbar over the page stack "Notebook1".
struct RegisterFrameParts {
  QLabel* heading = nullptr;
  QTreeView* list = nullptr;
  QWidget* panel = nullptr;
  QWidget* toolbar = nullptr;
  QStackedWidget* pages = nullptr;
};
RegisterFrameParts buildRegisterFrame(QWidget* frame, const RegisterFrameDesign& design);

// A toolbar button with its glyph at the left (none for a negative glyph), widened when the
// caption needs more room than the design gives it.
FlatButton* addToolButton(const RegisterFrameParts& parts, const char* name, const QString& caption, int designWidth,
                          int glyph);
// Closes the toolbar: what follows its buttons is empty room.
void endToolbar(const RegisterFrameParts& parts);
// A new page "Page<n>" at the end of the stack.
QWidget* addPage(const RegisterFrameParts& parts);
