#include "controls/frame_parts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "base/glyphs.h"
#include "controls/flat_button.h"
#include "controls/scaling.h"

QLabel* makeWhiteLabel(const QString& caption, QWidget* parent, const QString& name) {
  auto* label = new QLabel(caption, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(p);
  return label;
}

QLabel* makeFrameHeading(const QString& caption, QWidget* strip) {
  QLabel* heading = makeWhiteLabel(caption, strip, QStringLiteral("Label1"));
  QFont font = heading->font();
  font.setBold(true);
  font.setPixelSize(dp(27));
  heading->setFont(font);
  heading->move(dp(12), dp(12));
  heading->adjustSize();
  return heading;
}

QTreeView* makeReportList(const QString& name, QWidget* parent) {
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
  view->header()->setStretchLastSection(false);
  return view;
}

RegisterFrameParts buildRegisterFrame(QWidget* frame, const RegisterFrameDesign& design) {
  constexpr int kHeadingHeight = 84;
  constexpr int kPanelMargin = 2;
  frame->setObjectName(design.objectName);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  RegisterFrameParts parts;
  auto* strip = new QWidget(frame);
  strip->setFixedHeight(dp(kHeadingHeight));
  parts.heading = makeFrameHeading(design.heading, strip);
  layout->addWidget(strip);

  parts.list = makeReportList(QStringLiteral("ListView2"), frame);
  layout->addWidget(parts.list, 1);

  parts.panel = new QWidget(frame);
  parts.panel->setObjectName(QStringLiteral("Panel1"));
  parts.panel->setFixedHeight(dp(3 * kPanelMargin + design.toolbarHeight + design.pagesHeight));
  auto* panelLayout = new QVBoxLayout(parts.panel);
  panelLayout->setContentsMargins(dp(kPanelMargin), dp(kPanelMargin), dp(kPanelMargin), dp(kPanelMargin));
  panelLayout->setSpacing(dp(kPanelMargin));
  layout->addWidget(parts.panel);

  parts.toolbar = new QWidget(parts.panel);
  parts.toolbar->setFixedHeight(dp(design.toolbarHeight));
  auto* toolbarLayout = new QHBoxLayout(parts.toolbar);
  toolbarLayout->setContentsMargins(0, 0, 0, 0);
  toolbarLayout->setSpacing(dp(kPanelMargin));
  panelLayout->addWidget(parts.toolbar);

  parts.pages = new QStackedWidget(parts.panel);
  parts.pages->setObjectName(QStringLiteral("Notebook1"));
  parts.pages->setFixedHeight(dp(design.pagesHeight));
  panelLayout->addWidget(parts.pages);
  return parts;
}

FlatButton* addToolButton(const RegisterFrameParts& parts, const char* name, const QString& caption, int designWidth,
                          int glyph) {
  auto* b = new FlatButton(caption, parts.toolbar);
  b->setObjectName(QString::fromLatin1(name));
  const QPixmap pixmap = glyph >= 0 ? glyphs::ImageList2(glyph) : QPixmap();
  b->setGlyph(pixmap);
  b->setGlyphAtLeft(true);
  // Fonts wider than the design's would push the caption into the glyph: widen just enough.
  const int needed = b->fontMetrics().horizontalAdvance(caption) + qRound(b->fontMetrics().height() * 0.5) +
                     static_cast<int>(pixmap.deviceIndependentSize().width());
  b->setFixedSize(std::max(dp(designWidth), needed), parts.toolbar->minimumHeight());
  parts.toolbar->layout()->addWidget(b);
  return b;
}

void endToolbar(const RegisterFrameParts& parts) {
  static_cast<QHBoxLayout*>(parts.toolbar->layout())->addStretch(1);
}

QWidget* addPage(const RegisterFrameParts& parts) {
  auto* page = new QWidget(parts.pages);
  page->setObjectName(QStringLiteral("Page%1").arg(parts.pages->count() + 1));
  parts.pages->addWidget(page);
  return page;
}
