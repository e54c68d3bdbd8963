#pragma once

#include <QAbstractButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "base/dialogs.h"
#include "fixtures.h"

// A double click as the window system delivers it: press, release, then the double-click event
// and its release (QTest's widget variant sends the double-click event alone).
inline void doubleClick(QWidget* widget) {
  QWidget* window = widget->window();
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

// A fresh data folder, with every message box recorded instead of shown.
class DialogsTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    dialogs::setRecorder(&recorder_);
  }
  void TearDown() override {
    dialogs::setRecorder(nullptr);
    DataFolderTest::TearDown();
  }
  dialogs::Recorder recorder_;
};

// A module frame under test on a fresh database; controls are found by their names.
template <typename Frame>
class FrameTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    CreateFreshDatabase();
  }
  void TearDown() override {
    frame_.reset();
    DialogsTest::TearDown();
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
