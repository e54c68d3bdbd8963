#include "controls/VYR.DarkMode.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <algorithm>

namespace {
const QColor kDarkBackground(56, 56, 56);
const QColor kFieldBackground(48, 48, 48);
const QColor kWhite(255, 255, 255);
// The frame around an edit reaches this far beyond it on every side.
const int kFrameReach = 2;
const QColor kFrameLine(100, 100, 100);
const QColor kFrameGap(30, 30, 30);
const QColor kTickFrame(200, 200, 200);
const QColor kTickFrameDisabled(110, 110, 110);

// Sets colour roles on a widget's own palette; an unchanged palette is not set again, so a
// second styling pass sends no change events.
void setRoles(QWidget* w, std::initializer_list<QPalette::ColorRole> roles, const QColor& color) {
  QPalette p = w->palette();
  bool changed = false;
  for (QPalette::ColorRole role : roles) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      if (p.color(group, role) != color || !p.isBrushSet(group, role)) {
        p.setColor(group, role, color);
        changed = true;
      }
    }
  }
  if (changed) w->setPalette(p);
}

// Drawn on the edit's parent, beneath the edit: a ring the edit's own painting never covers.
class DarkEditFrame : public QWidget {
 public:
  explicit DarkEditFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("DarkEditFrame"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, kFrameGap);
    p.setPen(kFrameLine);
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
};

// Every item white on the dark background, selected or not, the text at a fixed left of 22.
class DarkComboItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    painter->fillRect(option.rect, kDarkBackground);
    painter->setPen(kWhite);
    painter->setFont(option.font);
    const QRect text(22, option.rect.top(), std::max(0, option.rect.right() - 22), option.rect.height());
    painter->setClipRect(option.rect);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // One fixed height for every item, whatever its text.
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(option.fontMetrics.height() + 8);
    return s;
  }
};

// Fusion draws a list's tick box in the list's own base colour with an outline darker still,
// which vanishes on the dark lists; this one gets a light frame and a white tick.
class DarkStyle : public QProxyStyle {
 public:
  DarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_IndicatorItemViewItemCheck)
      drawListTickBox(option, painter);
    else
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

 private:
  static void drawListTickBox(const QStyleOption* option, QPainter* painter) {
    const bool enabled = option->state & State_Enabled;
    const int side = std::min(option->rect.width(), option->rect.height()) - 1;
    if (side < 4) return;
    // On whole pixels, so the one-pixel frame stays sharp.
    QRect whole(0, 0, side, side);
    whole.moveCenter(option->rect.center());
    const QRectF box(whole);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(enabled ? kTickFrame : kTickFrameDisabled, 1.0));
    painter->setBrush(kFieldBackground);
    painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
    const QColor ink = enabled ? kWhite : kTickFrameDisabled;
    if (option->state & State_On) {
      QPen pen(ink, std::max(1.5, side / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter->setPen(pen);
      painter->setBrush(Qt::NoBrush);
      const QPolygonF tick({QPointF(box.left() + side * 0.22, box.top() + side * 0.52),
                            QPointF(box.left() + side * 0.42, box.top() + side * 0.72),
                            QPointF(box.left() + side * 0.78, box.top() + side * 0.30)});
      painter->drawPolyline(tick);
    } else if (option->state & State_NoChange) {
      painter->fillRect(box.adjusted(side * 0.25, side * 0.42, -side * 0.25, -side * 0.42), ink);
    }
    painter->restore();
  }
};

bool isTreeView(QAbstractItemView* view) {
  auto* tree = qobject_cast<QTreeView*>(view);
  return tree && tree->rootIsDecorated();
}

void styleListView(QAbstractItemView* view) {
  setRoles(view, {QPalette::Base, QPalette::Window}, kDarkBackground);
  setRoles(view, {QPalette::Text}, kWhite);
  QHeaderView* header = nullptr;
  if (auto* tree = qobject_cast<QTreeView*>(view)) header = tree->header();
  if (auto* table = qobject_cast<QTableView*>(view)) header = table->horizontalHeader();
  if (header) {
    setRoles(header, {QPalette::Button, QPalette::Window, QPalette::Base}, kDarkBackground);
    setRoles(header, {QPalette::ButtonText, QPalette::WindowText, QPalette::Text}, kWhite);
  }
}

// Composite controls whose children are their own inner parts, not controls of the form.
bool isComposite(QWidget* w) {
  return qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
         qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QLabel*>(w) || dynamic_cast<DarkEditFrame*>(w);
}
}  // namespace

QStyle* createDarkStyle() {
  return new DarkStyle();
}

void ForceDarkAppMode() {
  QApplication::setStyle(createDarkStyle());
  QPalette p;
  p.setColor(QPalette::Window, QColor(38, 40, 39));
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, kDarkBackground);
  p.setColor(QPalette::AlternateBase, kFieldBackground);
  p.setColor(QPalette::ToolTipBase, QColor(32, 32, 32));
  p.setColor(QPalette::ToolTipText, Qt::white);
  p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::Button, kFieldBackground);
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Light, QColor(80, 80, 80));
  p.setColor(QPalette::Midlight, QColor(64, 64, 64));
  p.setColor(QPalette::Mid, QColor(40, 40, 40));
  p.setColor(QPalette::Dark, QColor(24, 24, 24));
  p.setColor(QPalette::Shadow, QColor(0, 0, 0));
  p.setColor(QPalette::Link, QColor(110, 160, 230));
  p.setColor(QPalette::Highlight, QColor(64, 110, 170));
  p.setColor(QPalette::HighlightedText, Qt::white);
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    p.setColor(QPalette::Disabled, role, QColor(130, 130, 130));
  p.setColor(QPalette::Disabled, QPalette::Base, QColor(45, 45, 45));
  p.setColor(QPalette::Disabled, QPalette::Button, QColor(45, 45, 45));
  QApplication::setPalette(p);
}

void ApplyDarkStyle(QWidget* container) {
  if (!container) return;
  // A copy: styling an edit adds its frame to the container's children.
  const QObjectList children = container->children();
  for (QObject* child : children) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    // Tab bars, spin edits, date pickers, buttons: the dark application palette gives them
    // their dark look; the kinds below need more.
    if (auto* edit = qobject_cast<TEdit*>(w)) {
      if (edit->hasFrame()) edit->setFrame(false);
      setRoles(edit, {QPalette::Text}, kWhite);
      edit->PaintDarkFrame();
    } else if (auto* combo = qobject_cast<TComboBox*>(w)) {
      if (!combo->isEditable()) combo->makeOwnerDrawn();
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      if (isTreeView(view))
        setRoles(view, {QPalette::Base, QPalette::Window}, kDarkBackground);
      else
        styleListView(view);
    } else if (auto* box = qobject_cast<QScrollArea*>(w)) {
      setRoles(box, {QPalette::Window, QPalette::Base}, kDarkBackground);
    }
    if (!isComposite(w)) ApplyDarkStyle(w);
  }
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

TEdit::~TEdit() {
  // The frame belongs to the parent, which may outlive the edit.
  if (frame_) {
    frame_->hide();
    frame_->deleteLater();
  }
}

void TEdit::PaintDarkFrame() {
  QWidget* parent = parentWidget();
  if (!parent || isWindow()) return;
  bool placed = false;
  if (!frame_ || frame_->parentWidget() != parent) {
    if (frame_) frame_->deleteLater();
    frame_ = new DarkEditFrame(parent);
    placed = true;
  }
  const QRect inner = geometry();
  const QRect outer = inner.adjusted(-kFrameReach, -kFrameReach, kFrameReach, kFrameReach);
  if (frame_->geometry() != outer) {
    frame_->setGeometry(outer);
    // Only the ring: the frame never overlaps the edit, so repainting one leaves the other.
    frame_->setMask(QRegion(frame_->rect()) - QRegion(inner.translated(-outer.topLeft())));
    placed = true;
  }
  if (placed) frame_->stackUnder(this);
  const bool visible = isVisibleTo(parent);
  if (frame_->isVisibleTo(parent) != visible) frame_->setVisible(visible);
  frame_->update();
}

void TEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  PaintDarkFrame();
}

bool TEdit::event(QEvent* event) {
  const bool result = QLineEdit::event(event);
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
      // The frame follows the edit even when the edit itself is not repainted.
      if (frame_ || event->type() == QEvent::Show) PaintDarkFrame();
      break;
    case QEvent::ZOrderChange:
      if (frame_ && frame_->parentWidget() == parentWidget()) frame_->stackUnder(this);
      break;
    default: break;
  }
  return result;
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {}

bool TComboBox::ownerDrawn() const {
  return dynamic_cast<DarkComboItemDelegate*>(itemDelegate()) != nullptr;
}

void TComboBox::makeOwnerDrawn() {
  if (ownerDrawn()) return;
  setItemDelegate(new DarkComboItemDelegate(this));
}

void setDarkField(QWidget* field) {
  QPalette p = field->palette();
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
    p.setColor(role, kFieldBackground);
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(role, Qt::white);
  field->setPalette(p);
}
