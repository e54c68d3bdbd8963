#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "base/polish_locale.h"
#include "update/update_feed.h"

// The core library's tests run without a GUI application, so nothing they reach may need one;
// a private data folder keeps every test away from a real user's files. The locale is the
// program's, set as its start sets it.
int main(int argc, char** argv) {
  usePolishLocale();
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  QCoreApplication app(argc, argv);
  // No test reaches out to the real update server; the update tests start their own.
  setFeedUrl(QString());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
