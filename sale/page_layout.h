#pragma once

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QString>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include "controls/VYR.DarkMode.h"
#include "controls/date_picker.h"
#include "controls/frame_parts.h"
#include "controls/list_tools.h"
#include "controls/scaling.h"

// Placing the controls of the sales frame's pages at their design positions.
namespace pagelayout {

inline constexpr int kFieldHeight = 38;   // design height of the pages' fields
inline constexpr int kButtonHeight = 40;  // design height of the pages' buttons
// Qt's date edit needs more room than 122 for its text beside the drop-down button.
inline constexpr int kPickerWidth = 160;

inline QLabel* addLabel(QWidget* page, const char* name, const QString& text, int x, int y) {
  auto* l = new QLabel(text, page);
  l->setObjectName(QString::fromLatin1(name));
  l->move(dp(x), dp(y));
  l->adjustSize();
  return l;
}

template <typename W>
W* place(W* w, const char* name, int x, int y, int width, int height = kFieldHeight) {
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(dp(x), dp(y), dp(width), dp(height));
  return w;
}

template <typename W>
W* darkField(W* field) {
  setDarkField(field);
  return field;
}

inline QPushButton* addButton(QWidget* page, const char* name, const QString& caption, int x, int y, int width) {
  return place(new QPushButton(caption, page), name, x, y, width, kButtonHeight);
}

// A dark date picker of the frame with its range and part order.
inline DatePicker* addDatePicker(QWidget* page, const char* name, int x, int y, const QDate& earliest,
                                 const QDate& latest, DatePicker::PartOrder order, int height = kFieldHeight) {
  auto* picker = place(new DatePicker(page), name, x, y, kPickerWidth, height);
  picker->setDayRange(earliest, latest);
  picker->setPartOrder(order);
  setDarkField(picker);
  return picker;
}

// Fills the page with one read-only list of the model, sortable and copied with Ctrl+C.
inline QTreeView* addListPage(QWidget* page, const char* listName, QStandardItemModel* model,
                              const QStringList& captions) {
  model->setHorizontalHeaderLabels(captions);
  QTreeView* list = makeReportList(QString::fromLatin1(listName), page);
  makeSortable(list, model);
  enableRowCopy(list);
  list->header()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list);
  return list;
}

// A read-only cell whose long value shows whole when pointed at.
inline QStandardItem* listItem(const QString& text) {
  auto* i = new QStandardItem(text);
  i->setEditable(false);
  i->setToolTip(text);
  return i;
}

}  // namespace pagelayout
