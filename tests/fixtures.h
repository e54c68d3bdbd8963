#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <ostream>

#include "app/app_paths.h"
#include "app/dialogs.h"
#include "store/db_store.h"
#include "store/encodings.h"

// A sale of the given day whose only figure that matters is its total (grosz, a fraction kept).
inline void InsertSaleTotal(const QDate& day, double totalGrosz) {
  DbQuery->SetSQL(
      "INSERT INTO sale (Date,Amount,Quantity,Unit,Amount_Total,Tax,Product,NIP) "
      "VALUES (:Date,0,1000,'Sztuka',:Total,0,'X',0)");
  DbQuery->BindInt32("Date", enc::DateToSeconds(day));
  DbQuery->BindDouble("Total", totalGrosz);
  DbQuery->ExecSQL();
  DbTransaction->Commit();
}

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

// A module frame under test on a fresh database; controls are found by their names.
template <typename Frame>
class FrameTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    CreateFreshDatabase();
  }
  void TearDown() override {
    frame_.reset();
    DataFolderTest::TearDown();
  }
  // A named control of the frame; a missing one fails the test.
  template <typename T = QWidget>
  T* W(const char* name) {
    T* w = frame_->template findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* name) { QTest::mouseClick(W<QAbstractButton>(name), Qt::LeftButton); }

  std::unique_ptr<Frame> frame_;
};
