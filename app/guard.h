#pragma once

#include <QApplication>
#include <exception>
#include <utility>

#include "app/dialogs.h"

// Runs a handler; an error it did not expect ends it and is shown in the standard error box.
template <typename F>
void RunGuarded(F&& handler) {
  try {
    std::forward<F>(handler)();
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromUtf8(e.what()));
  } catch (...) {
    dialogs::ShowError(QStringLiteral("Nieznany błąd."));
  }
}

// Wraps a handler for connect(), so no exception ever crosses the event loop.
template <typename F>
auto Guarded(F handler) {
  return [handler = std::move(handler)](auto&&...) { RunGuarded(handler); };
}

// The last net: an exception that escaped a handler is reported and the program goes on.
class TallyrookApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};
