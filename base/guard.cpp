#include "base/guard.h"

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
