/*
 * Checks that ConfirmationLabel shows a message, then hides and clears itself after its hold time.
 * The page is a vertical layout with a fixed-height widget below the label, and that widget's y
 * never changes, so the label's space is kept whether it is shown or hidden. A second confirm
 * restarts the full hold time.
 */
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QVBoxLayout>

#include "controls/confirmation_label.h"

namespace {
class ConfirmationLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&page_);
    label_ = new ConfirmationLabel(QStringLiteral("Lbl_Test"), &page_);
    below_ = new QWidget(&page_);
    below_->setFixedHeight(20);
    layout->addWidget(label_);
    layout->addWidget(below_);
    // A short hold keeps the first test quick; the 5000 ms waits later are only upper bounds for
    // qWaitFor.
    label_->setHoldTime(150);
    page_.show();
  }
  QWidget page_;
  ConfirmationLabel* label_;
  QWidget* below_;
};
}  // namespace

TEST_F(ConfirmationLabelTest, ShowsThenGoesByItselfWithoutMovingThePage) {
  EXPECT_EQ(label_->objectName(), "Lbl_Test");
  EXPECT_FALSE(label_->isVisible());
  const int belowAt = below_->y();
  label_->confirm(QStringLiteral("Zapisano."));
  EXPECT_TRUE(label_->isVisible());
  EXPECT_EQ(label_->text(), "Zapisano.");
  EXPECT_EQ(below_->y(), belowAt);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !label_->isVisible(); }, 5000));
  EXPECT_TRUE(label_->text().isEmpty());
  EXPECT_EQ(below_->y(), belowAt);
}

TEST_F(ConfirmationLabelTest, ASecondConfirmationGetsItsWholeTime) {
  label_->setHoldTime(1000);
  label_->confirm(QStringLiteral("Pierwsze"));
  QTest::qWait(700);
  label_->confirm(QStringLiteral("Drugie"));
  // Past the first one's time, the second still shows whole.
  QTest::qWait(500);
  EXPECT_TRUE(label_->isVisible());
  EXPECT_EQ(label_->text(), "Drugie");
  // The label fades through a QGraphicsOpacityEffect, so an opacity of exactly 1.0 here means no
  // fade has begun on the second text.
  EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(label_->graphicsEffect())->opacity(), 1.0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !label_->isVisible(); }, 5000));
}
