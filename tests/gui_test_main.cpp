#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "base/dialogs.h"
#include "base/polish_locale.h"
#include "update/update_feed.h"

namespace {
QtMessageHandler g_previous = nullptr;
// The offscreen platform reports every window mask and size hint it cannot honour; that is noise.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (g_previous) g_previous(type, context, message);
}
}  // namespace

// One QApplication on the offscreen platform for every test, and a private data folder so no
// test ever touches a real user's files. The locale is the program's, set as its start sets it,
// before any widget exists.
int main(int argc, char** argv) {
  usePolishLocale();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  // No session bus, so no test reaches the user's keyring: the tests see the desktop without one.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.path() + "/no-session-bus").toUtf8());
  g_previous = qInstallMessageHandler(FilterMessages);
  QApplication app(argc, argv);
  // No test reaches out to the real update server; the update tests start their own.
  setFeedUrl(QString());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
