#include "controls/VYR.CheckBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Provisional drawing; the full geometry comes with the control's own work.
TVYRCheckbox::TVYRCheckbox(QWidget* owner) : QWidget(owner) {
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(150, 16);
}

void TVYRCheckbox::SetChecked(bool checked) {
  checked_ = checked;
  RepaintNow();
}

void TVYRCheckbox::SetColorInner(const QColor& color) {
  if (color == colorInner_) return;
  colorInner_ = color;
  RepaintNow();
}

void TVYRCheckbox::SetColorOuter(const QColor& color) {
  if (color == colorOuter_) return;
  colorOuter_ = color;
  RepaintNow();
}

void TVYRCheckbox::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void TVYRCheckbox::SetFontColor(const QColor& color) {
  fontColor_ = color;
  update();
}

void TVYRCheckbox::SetFixedControlHeight(int height) { setFixedHeight(height); }

QImage TVYRCheckbox::Render() const {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(palette().color(backgroundRole()));
  QPainter p(&image);
  p.setPen(fontColor_);
  p.drawText(rect().adjusted(2 * height() + 5, 0, 0, 0), Qt::AlignVCenter, caption_);
  return image;
}

void TVYRCheckbox::paintEvent(QPaintEvent*) {
  ++paintCount_;
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

void TVYRCheckbox::RepaintNow() {
  if (isVisible()) repaint();
}

void TVYRCheckbox::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  emit Click();
  if (isEnabled()) SetChecked(!checked_);
}

void TVYRCheckbox::mouseMoveEvent(QMouseEvent* event) { QWidget::mouseMoveEvent(event); }
void TVYRCheckbox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  focused_ = true;
  RepaintNow();
}
void TVYRCheckbox::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  focused_ = false;
  RepaintNow();
}
void TVYRCheckbox::keyPressEvent(QKeyEvent* event) {
  QWidget::keyPressEvent(event);
  if (!isEnabled()) return;
  if (event->key() == Qt::Key_Space) checked_ = !checked_;
  RepaintNow();
}
void TVYRCheckbox::leaveEvent(QEvent* event) { QWidget::leaveEvent(event); }
