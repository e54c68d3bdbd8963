#include "controls/frame_parts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

#include "controls/scaling.h"

QLabel* MakeWhiteLabel(const QString& caption, QWidget* parent, const QString& name) {
  auto* label = new QLabel(caption, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(p);
  return label;
}

QLabel* MakeFrameHeading(const QString& caption, QWidget* strip) {
  QLabel* heading = MakeWhiteLabel(caption, strip, QStringLiteral("Label1"));
  QFont font = heading->font();
  font.setBold(true);
  font.setPixelSize(Dp(27));
  heading->setFont(font);
  heading->move(Dp(12), Dp(12));
  heading->adjustSize();
  return heading;
}

QTreeView* MakeReportList(const QString& name, QWidget* parent) {
  auto* view = new QTreeView(parent);
  view->setObjectName(name);
  view->setFrameShape(QFrame::NoFrame);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->header()->setSectionsMovable(false);
  return view;
}
