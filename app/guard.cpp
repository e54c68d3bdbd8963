/*
 * Reports any exception that escapes an event's delivery in the error box, then returns false as
 * if the event had gone unhandled.
 */
#include "app/guard.h"

bool TallyrookApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromUtf8(e.what()));
  } catch (...) {
    dialogs::ShowError(QStringLiteral("Nieznany błąd."));
  }
  return false;
}
