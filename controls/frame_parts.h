#pragma once

#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QAbstractItemModel;
class QDate;
class QGridLayout;
class QPushButton;

class FlatButton;
class ListProxy;
class QLabel;
class QSplitter;
class QStackedWidget;
class QTreeView;
class QWidget;
class TEdit;
class DatePicker;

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
  bool actionRow = false;  // a second toolbar row for the register's own actions
};

// The register frames' skeleton, top to bottom: the heading strip "Label1" with the quick filter
// "Edit_QuickFilter", the list "ListView2", and the panel "Panel1" holding the toolbar (and the
// action row when asked for) over the page stack "Notebook1"; the list and the panel share the
// height through a splitter.
struct RegisterFrameParts {
  QString name;  // the frame's objectName; its list's shape is kept under it
  QLabel* heading = nullptr;
  QWidget* quickFilter = nullptr;  // a TEdit
  QTreeView* list = nullptr;
  QSplitter* splitter = nullptr;
  QWidget* panel = nullptr;
  QWidget* toolbar = nullptr;
  QWidget* actions = nullptr;  // the second row, or null
  QStackedWidget* pages = nullptr;
};
RegisterFrameParts buildRegisterFrame(QWidget* frame, const RegisterFrameDesign& design);

// A toolbar button with its glyph at the left (none for a negative glyph), widened when the
// caption needs more room than the design gives it.
FlatButton* addToolButton(const RegisterFrameParts& parts, const char* name, const QString& caption, int designWidth,
                          int glyph);
// The same in the action row.
FlatButton* addActionButton(const RegisterFrameParts& parts, const char* name, const QString& caption,
                            int designWidth);
// The sum of the listed rows in the toolbar, read-only, between "Suma:" and "zł"; the names are the
// field's and its two labels'.
TEdit* addSumField(const RegisterFrameParts& parts, const char* name, const char* captionName, const char* unitName);
// Closes the toolbar rows: what follows their buttons is empty room.
void endToolbar(const RegisterFrameParts& parts);
// The button looks pressed while the page is on show.
void linkPageButton(FlatButton* button, QWidget* page);
// Enter in one of the page's fields presses the button target gives (none: nothing), after the
// field has taken the key; Escape there calls onEscape when given.
void pressOnEnter(QWidget* page, std::function<QAbstractButton*()> target,
                  std::function<void()> onEscape = nullptr);
// The design widths of a frame list's columns, and the column that takes the room the others leave
// (none: -1).
struct FrameListColumns {
  std::vector<int> designWidths;
  int stretch = -1;
};
// The frame's list sorts by its headers, follows the quick filter and copies its selected rows. Its
// columns get their widths, one of them stretching with the list, and its shape (the column widths,
// the sort, the splitter and the filter's text) is kept in the user's settings file under the
// frame's name, so it comes back at the next opening of the frame, also after a restart. A right
// click on the headers offers the design widths again.
ListProxy* makeFrameListSortable(const RegisterFrameParts& parts, QAbstractItemModel* model,
                                 const FrameListColumns& columns);
// The per-user settings file the window's size and place are kept in too:
// <organisation>/<application>.conf under the user's configuration folder.
QString userSettingsFile();
// Tab and Shift+Tab leave the field at once, instead of stepping through its parts first (a date's
// day, month and year).
void makeOneTabStop(QWidget* field);
// A new page "Page<n>" at the end of the stack.
QWidget* addPage(const RegisterFrameParts& parts);

// The parts of a register frame's page, as the donations and the costs lay them out.
// The page's grid, with the frames' margins and spacing.
QGridLayout* makePageGrid(QWidget* page);
// A named dark text field.
TEdit* makePageEdit(const QString& name, QWidget* page);
// A named button, as wide as a date field unless told (design pixels).
QPushButton* makePageButton(const QString& name, const QString& caption, QWidget* page, int designWidth = 210);
// A named dark date field over the days given, showing date, in the year-first or the system's
// short order.
DatePicker* makePageDatePicker(const QString& name, QWidget* page, bool yearFirst, const QDate& earliest,
                               const QDate& date, const QDate& latest);
