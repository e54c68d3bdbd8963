#pragma once

#include <QLabel>
#include <QTimer>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// A short line that says what an action did and then fades away by itself, so a page can
// confirm an action without a message box.
class ConfirmationLabel : public QLabel {
  Q_OBJECT
 public:
  ConfirmationLabel(const QString& objectName, QWidget* parent);

  // Shows the text at once; a second confirmation replaces the first and gets its full time.
  void confirm(const QString& text);
  // How long the text stays before it fades (four seconds unless set).
  void setHoldTime(int milliseconds) { hold_.setInterval(milliseconds); }
  // Takes the text away at once: an action tried again no longer stands confirmed.
  void dismiss();

 private:
  QTimer hold_;
  QGraphicsOpacityEffect* opacity_;
  QVariantAnimation* fade_;
};
