#pragma once

#include <QApplication>
#include <exception>
#include <utility>

#include "base/dialogs.h"
#include "base/errors.h"

// Runs a handler; an error it did not expect ends it and is shown in the standard error box.
template <typename F>
void runGuarded(F&& handler) {
  try {
    std::forward<F>(handler)();
  } catch (const Cancelled&) {
    // The user asked for it to stop: nothing to report.
  } catch (const std::exception& e) {
    dialogs::showError(QString::fromUtf8(e.what()));
  } catch (...) {
    dialogs::showError(QStringLiteral("Nieznany błąd."));
  }
}

// Wraps a handler for connect(), so no exception ever crosses the event loop.
template <typename F>
auto guarded(F handler) {
  return [handler = std::move(handler)](auto&&...) { runGuarded(handler); };
}

// The last net: an exception that escaped a handler is reported and the program goes on.
class TallyrookApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};
