/*
 * Shows a confirmation line for a hold time, then fades its opacity from 1 to 0 and hides itself.
 * The single-shot hold_ timer starts fade_, whose values drive the opacity effect and whose end
 * calls dismiss(). dismiss() also puts the opacity back to 1, ready for the next confirm(), which
 * restarts the whole cycle.
 */
#include "controls/confirmation_label.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

namespace {
const QColor kConfirmText(126, 211, 126);
constexpr int kHoldMs = 4000;
constexpr int kFadeMs = 600;
}  // namespace

ConfirmationLabel::ConfirmationLabel(const QString& objectName, QWidget* parent)
    : QLabel(parent), opacity_(new QGraphicsOpacityEffect(this)), fade_(new QVariantAnimation(this)) {
  setObjectName(objectName);
  setWordWrap(true);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, kConfirmText);
  setPalette(p);
  // Hidden, it keeps its place, so the page does not jump when a confirmation comes and goes.
  QSizePolicy policy = sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
  opacity_->setOpacity(1.0);
  setGraphicsEffect(opacity_);
  hide();

  hold_.setSingleShot(true);
  hold_.setInterval(kHoldMs);
  // QTimer::start restarts a running timer, so each confirm() pushes the fade back by a full hold.
  connect(&hold_, &QTimer::timeout, fade_, [this] { fade_->start(); });
  fade_->setStartValue(1.0);
  fade_->setEndValue(0.0);
  fade_->setDuration(kFadeMs);
  connect(fade_, &QVariantAnimation::valueChanged, opacity_,
          [this](const QVariant& value) { opacity_->setOpacity(value.toDouble()); });
  connect(fade_, &QVariantAnimation::finished, this, [this] { dismiss(); });
}

void ConfirmationLabel::confirm(const QString& text) {
  // Stopping the fade first keeps a running fade from overwriting the full opacity set next.
  fade_->stop();
  opacity_->setOpacity(1.0);
  setText(text);
  show();
  hold_.start();
}

void ConfirmationLabel::dismiss() {
  hold_.stop();
  fade_->stop();
  hide();
  QLabel::clear();
  opacity_->setOpacity(1.0);
}
