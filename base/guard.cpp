#include "base/guard.h"

#include <QKeyEvent>
#include <memory>

namespace {
// Swallows what would make a second press: the double-click event (Qt turns it into a press of its
// own once the first click's handler is done) and keys repeated by holding them down.
class StoringButtonFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) return true;
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->isAutoRepeat())
      return true;
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

void connectStoringButton(QAbstractButton* button, QObject* context, std::function<void()> handler) {
  button->installEventFilter(new StoringButtonFilter(button));
  auto running = std::make_shared<bool>(false);
  QObject::connect(button, &QAbstractButton::clicked, context, [running, handler = std::move(handler)] {
    // A press that reaches the button while its handler waits (a question, the converter) is dropped.
    if (*running) return;
    *running = true;
    runGuarded(handler);
    *running = false;
  });
}

bool TallyrookApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const Cancelled&) {
  } catch (const std::exception& e) {
    dialogs::showError(QString::fromUtf8(e.what()));
  } catch (...) {
    dialogs::showError(QStringLiteral("Nieznany błąd."));
  }
  return false;
}
