#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ostream>

#include "app/app_paths.h"
#include "app/dialogs.h"
#include "store/db_store.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

// A fresh per-user data folder for each test, the dialogs recorded instead of shown.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    AppDataDir.clear();
    DatabaseFile.clear();
    dialogs::SetRecorder(&recorder_);
  }
  void TearDown() override {
    dialogs::SetRecorder(nullptr);
    if (DbConnection) DbConnection->Close();
  }
  // The folders, the shared database objects and a freshly created file.
  void CreateFreshDatabase() {
    InitAppFolders();
    ConnectDbObjects(DatabaseFile);
    ASSERT_EQ(CreateDatabase(), 0);
  }
  QString HomePath() const { return home_.path(); }

  QTemporaryDir home_;
  dialogs::Recorder recorder_;
};
