#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <exception>
#include <functional>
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

// Connects a button whose press stores something, so that one press stores once: the second press
// of a double click, a press while the handler still runs, and a held key's repeats count for
// nothing. Separate clicks, keys pressed anew and click() from code count as usual.
void connectStoringButton(QAbstractButton* button, QObject* context, std::function<void()> handler);

// The last net: an exception that escaped a handler is reported and the program goes on.
class TallyrookApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};
