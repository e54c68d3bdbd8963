#include "controls/VYR.CheckBox.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// The knob or box of a disabled control, whatever ColorInner says.
const QColor kDisabledInner(86, 86, 86);
// How far a disabled control's track or outline goes toward the background: far enough to read as
// out of use beside a working one, not so far that it disappears.
const qreal kDisabledFade = 0.6;
const int kDefaultHeight = 16;
const int kDefaultWidth = 150;

QColor opaque(QColor c) {
  c.setAlpha(255);
  return c;
}

QColor blend(const QColor& from, const QColor& to, qreal share) {
  auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

QRectF corners(qreal x1, qreal y1, qreal x2, qreal y2) {
  return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
}

// Qt puts pixel centres at half-integer coordinates; the geometry below names pixel centres
// with integers, so every shape is drawn half a pixel further on.
void fillRoundRect(QPainter& p, const QRectF& r, qreal rx, qreal ry, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRoundedRect(r.translated(0.5, 0.5), rx, ry);
}
}  // namespace

TVYRCheckbox::TVYRCheckbox(QWidget* owner) : QWidget(owner) {
  setFocusPolicy(Qt::StrongFocus);  // TabStop
  resize(kDefaultWidth, kDefaultHeight);
  setMaximumHeight(kDefaultHeight);
  setMinimumHeight(kDefaultHeight);
  // Every pixel is painted from the image, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  SetColorInner(QColor(255, 255, 255));
  SetColorOuter(QColor(0, 0, 0));
}

void TVYRCheckbox::SetChecked(bool checked) {
  checked_ = checked;
  repaintNow();
}

void TVYRCheckbox::SetColorInner(const QColor& color) {
  if (color == colorInner_) return;
  colorInner_ = color;
  repaintNow();
}

void TVYRCheckbox::SetColorOuter(const QColor& color) {
  if (color == colorOuter_) return;
  colorOuter_ = color;
  repaintNow();
}

void TVYRCheckbox::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void TVYRCheckbox::SetFontColor(const QColor& color) {
  if (color == fontColor_) return;
  fontColor_ = color;
  update();
}

void TVYRCheckbox::setFixedControlHeight(int height) {
  setMinimumHeight(height);
  setMaximumHeight(height);
}

QImage TVYRCheckbox::renderImage(qreal devicePixelRatio) const {
  const int w = width();
  const int h = height();
  QImage image(QSize(std::lround(w * devicePixelRatio), std::lround(h * devicePixelRatio)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  const QWidget* back = parentWidget() ? parentWidget() : this;
  const QColor background = opaque(back->palette().color(back->backgroundRole()));
  image.fill(background);

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setClipRect(QRect(0, 0, w, h));

  QFont face(QStringLiteral("Arial"));
  const int fh = std::abs(QFontInfo(font()).pixelSize());
  face.setPixelSize(std::max(1, fh));
  face.setBold(font().bold());
  face.setItalic(font().italic());
  face.setUnderline(font().underline());
  face.setStrikeOut(font().strikeOut());
  face.setStyleStrategy(QFont::PreferAntialias);
  p.setFont(face);

  // A disabled control keeps its shape, but its track fades into the background and its caption
  // takes the palette's disabled text colour, as every other disabled control's does.
  const bool enabled = isEnabled();
  const QColor inner = opaque(enabled ? colorInner_ : kDisabledInner);
  const QColor outer = enabled ? opaque(colorOuter_) : blend(opaque(colorOuter_), background, kDisabledFade);
  const QColor text = opaque(enabled ? fontColor_ : palette().color(QPalette::Disabled, QPalette::WindowText));
  const int half = h / 2;
  const int captionTop = half - fh / 2;
  auto drawCaption = [&](int x) {
    p.setPen(text);
    p.drawText(QRectF(x, captionTop, std::max(0, w - x), std::max(fh, h - captionTop)),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
  };
  auto fillKnob = [&](int cx) {
    const qreal r = h / 3;
    p.setPen(Qt::NoPen);
    p.setBrush(inner);
    p.drawEllipse(QPointF(cx + 0.5, half + 0.5), r, r);
  };

  switch (style_) {
    case Checkbox: {
      QPen outline(outer, 1);
      outline.setJoinStyle(Qt::RoundJoin);
      p.setPen(outline);
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(corners(6, 6, h - 6, h - 6).translated(0.5, 0.5), 4, 4);
      fillRoundRect(p, corners(7, 7, h - 7, h - 7), 4, 4, inner);
      if (checked_) {
        QPen mark(outer, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        p.setPen(mark);
        p.setBrush(Qt::NoBrush);
        const QPointF points[] = {QPointF(8, half), QPointF(half - 4, h - 8), QPointF(h - 8, 8)};
        QPainterPath path(points[0]);
        path.lineTo(points[1]);
        path.lineTo(points[2]);
        p.drawPath(path.translated(0.5, 0.5));
      }
      drawCaption(h + 5);
      break;
    }
    case ToogleButton_Left:
      fillRoundRect(p, corners(2, 2, 2 * h, h - 2), half, half, outer);
      fillKnob(checked_ ? 2 * h - half + 2 : half);
      drawCaption(2 * h + 5);
      break;
    case ToogleButton_Right: {
      fillRoundRect(p, corners(w - 2, 2, w - 2 * h, h - 2), half, half, outer);
      fillKnob(checked_ ? w - h + half : w - 2 * h + half - 2);
      // Measured with the control's own font although the caption is drawn in Arial, so a
      // long caption may stop a little short of (or run into) the 12-pixel gap.
      const int tw = QFontMetrics(font()).horizontalAdvance(caption_);
      drawCaption(w - 2 * h - 12 - tw);
      break;
    }
  }

  if (focused_) {
    QPen dotted(outer, 1, Qt::DotLine, Qt::FlatCap, Qt::BevelJoin);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawRect(corners(1, 1, w - 1, h - 1).translated(0.5, 0.5));
  }
  p.end();
  return image;
}

void TVYRCheckbox::paintEvent(QPaintEvent*) {
  ++paintCount_;
  const QImage image = renderImage(devicePixelRatioF());
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, image);
}

void TVYRCheckbox::repaintNow() {
  // Without a visible window there is nothing to paint; the next paint shows the state.
  if (isVisible()) repaint();
}

void TVYRCheckbox::clickControl() {
  emit clicked();
  if (isEnabled()) SetChecked(!checked_);
}

void TVYRCheckbox::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void TVYRCheckbox::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const bool wasPressed = pressed_;
  pressed_ = false;
  // The whole rectangle is the hit region, caption included.
  if (wasPressed && rect().contains(event->position().toPoint())) clickControl();
}

void TVYRCheckbox::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  setCursor(Qt::PointingHandCursor);
}

void TVYRCheckbox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  focused_ = true;
  repaintNow();
}

void TVYRCheckbox::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  focused_ = false;
  repaintNow();
}

void TVYRCheckbox::keyPressEvent(QKeyEvent* event) {
  // The base handling leaves the key unconsumed, so it still reaches the parent.
  QWidget::keyPressEvent(event);
  if (!isEnabled()) return;
  if (event->key() == Qt::Key_Space) SetChecked(!checked_);
  repaintNow();
}

void TVYRCheckbox::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  unsetCursor();
}
