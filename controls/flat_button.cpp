/*
 * Paints a borderless button by hand from a few flags: current, hover, pressed, enabled and
 * whether focus came from the keyboard. The enter, leave and focus-in handlers only record their
 * flag and ask for a repaint. paintEvent then draws, in order, the background, an accent strip for
 * the current button, the focus outline, the glyph and the shadowed caption.
 */
#include "controls/flat_button.h"

#include <QFocusEvent>
#include <QPainter>

namespace {
const QColor kNormal(32, 32, 32);
const QColor kHover(38, 40, 39);
const QColor kText(230, 230, 255);
const QColor kCurrent(52, 54, 58);
const QColor kAccent(86, 156, 214);
}  // namespace

FlatButton::FlatButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
  setText(caption);
  setCursor(Qt::ArrowCursor);
  // Clicks never give focus, so focus comes only by Tab or a shortcut, the reasons focusInEvent
  // checks.
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
  QFont f = font();
  f.setBold(true);
  setFont(f);
}

void FlatButton::setGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  update();
}

QSize FlatButton::sizeHint() const {
  const QFontMetrics fm(font());
  int w = fm.horizontalAdvance(text()) + 24;
  // The glyph's pixel width divided by its ratio is its width on screen: 48 pixels at ratio 2 add
  // 24, plus 8 of spacing.
  if (!glyph_.isNull()) w += glyph_.width() / glyph_.devicePixelRatio() + 8;
  return {w, qMax(fm.height() + 12, 30)};
}

void FlatButton::setCurrent(bool current) {
  if (current_ == current) return;
  current_ = current;
  update();
}

void FlatButton::focusInEvent(QFocusEvent* event) {
  keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                   event->reason() == Qt::ShortcutFocusReason;
  QAbstractButton::focusInEvent(event);
}

void FlatButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void FlatButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const bool down = isDown();
  // The current look wins over hover; hover or pressed darkens only an enabled button.
  p.fillRect(rect(), current_ ? kCurrent : (hover_ || down) && isEnabled() ? kHover : kNormal);
  if (current_) {
    const int w = 3;
    QRect mark = rect();
    switch (currentEdge_) {
      case Qt::LeftEdge: mark.setWidth(w); break;
      // Keeps the strip exactly w wide: with right() at 99 and w of 3 it covers 97 to 99.
      case Qt::RightEdge: mark.setLeft(mark.right() - w + 1); break;
      case Qt::TopEdge: mark.setHeight(w); break;
      case Qt::BottomEdge: mark.setTop(mark.bottom() - w + 1); break;
    }
    p.fillRect(mark, kAccent);
  }
  // Only the keyboard gives these buttons focus; show where it is.
  if (hasFocus() && keyboardFocus_) {
    p.setPen(QPen(kAccent, 1, Qt::DashLine));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
  }

  QRect textRect = rect();
  if (!glyph_.isNull()) {
    const QSize gs = glyph_.deviceIndependentSize().toSize();
    // The glyph is centred when there is no caption or it is not set to the left; otherwise the
    // caption's area starts after it.
    if (text().isEmpty() || !glyphAtLeft_) {
      const QPoint at((width() - gs.width()) / 2, (height() - gs.height()) / 2);
      p.drawPixmap(at, glyph_);
    } else {
      p.drawPixmap(QPoint(0, (height() - gs.height()) / 2), glyph_);
      textRect.setLeft(gs.width());
    }
  }
  if (text().isEmpty()) return;
  p.setFont(font());
  // Shadow of radius 2 offset by one pixel right and down, then the caption.
  QColor shadow(0, 0, 0, 70);
  // Nine passes around the (1,1) offset blur the shadow; the darker pass after them sits directly
  // under the caption.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      p.setPen(shadow);
      p.drawText(textRect.translated(1 + dx, 1 + dy), Qt::AlignCenter, text());
    }
  p.setPen(QColor(0, 0, 0, 140));
  p.drawText(textRect.translated(1, 1), Qt::AlignCenter, text());
  QColor fg = hover_ && !down ? QColor(Qt::white) : kText;
  if (!isEnabled()) fg = QColor(120, 120, 130);
  p.setPen(fg);
  p.drawText(textRect, Qt::AlignCenter, text());
}
