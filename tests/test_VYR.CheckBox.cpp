#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "controls/VYR.CheckBox.h"

namespace {
const QColor kBack(38, 40, 39);
const QColor kTrack(0, 120, 215);
const QColor kKnob(255, 255, 255);
const QColor kGrey(86, 86, 86);

QColor At(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

// Near a colour: an antialiased edge or a 2-pixel line is allowed a little blending.
bool Near(const QColor& a, const QColor& b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Text(const QColor& c) {
  return c.name().toStdString();
}
}  // namespace

// The program's own instance: H = 36 on a dark parent, W = 537 as on the settings frame.
class ToggleSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QPalette p = parent_.palette();
    p.setColor(QPalette::Window, kBack);
    parent_.setPalette(p);
    parent_.setAutoFillBackground(true);
    parent_.resize(600, 60);
    box_ = new TVYRCheckbox(&parent_);
    box_->setFixedControlHeight(36);
    box_->resize(537, 36);
    box_->SetColorOuter(kTrack);
    box_->SetCheckBoxStyle(TVYRCheckbox::ToogleButton_Left);
    parent_.show();
    QApplication::setActiveWindow(&parent_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
    // Focus stays elsewhere unless a test gives it to the switch.
    parent_.setFocus();
  }
  QWidget parent_;
  TVYRCheckbox* box_ = nullptr;
};

TEST(ToggleSwitchDefaults, ConstructionAndPropertiesByName) {
  QWidget owner;
  auto* box = new TVYRCheckbox(&owner);
  EXPECT_EQ(box->parentWidget(), &owner);
  EXPECT_EQ(box->width(), 150);
  EXPECT_EQ(box->height(), 16);
  EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(box->CheckBoxStyle(), TVYRCheckbox::Checkbox);
  EXPECT_EQ(box->ColorInner(), QColor(255, 255, 255));
  EXPECT_EQ(box->ColorOuter(), QColor(0, 0, 0));
  // The default limits hold the height at 16 until a form sets its own.
  box->resize(150, 40);
  EXPECT_EQ(box->height(), 16);
  box->setFixedControlHeight(36);
  box->resize(209, 36);
  EXPECT_EQ(box->size(), QSize(209, 36));

  // What a form description sets goes through the property system.
  EXPECT_TRUE(box->setProperty("CheckBoxStyle", QVariant::fromValue(TVYRCheckbox::ToogleButton_Right)));
  EXPECT_TRUE(box->setProperty("Checked", true));
  EXPECT_TRUE(box->setProperty("ColorInner", QColor(1, 2, 3)));
  EXPECT_EQ(box->CheckBoxStyle(), TVYRCheckbox::ToogleButton_Right);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(box->property("ColorInner").value<QColor>(), QColor(1, 2, 3));
  EXPECT_EQ(box->property("ColorOuter").value<QColor>(), QColor(0, 0, 0));
}

TEST_F(ToggleSwitchTest, LeftSwitchKnobMovesAlongTheTrack) {
  QImage off = box_->renderImage();
  EXPECT_EQ(At(off, 18, 18), kKnob);
  EXPECT_EQ(At(off, 18 - 11, 18), kKnob);
  EXPECT_EQ(At(off, 18 + 13, 18), kTrack);
  EXPECT_EQ(At(off, 56, 18), kTrack);
  EXPECT_EQ(At(off, 40, 4), kTrack);  // the track between the knob positions
  EXPECT_EQ(At(off, 74, 18), kBack);  // the track ends at 72
  EXPECT_EQ(At(off, 0, 0), kBack);
  EXPECT_EQ(At(off, 300, 30), kBack);

  box_->SetChecked(true);
  QImage on = box_->renderImage();
  EXPECT_EQ(At(on, 56, 18), kKnob);
  EXPECT_EQ(At(on, 18, 18), kTrack);
  // The knob's radius is 12: inside at 11 from the centre, track beyond 13.
  EXPECT_EQ(At(on, 56 + 11, 18), kKnob);
  EXPECT_EQ(At(on, 56, 18 - 11), kKnob);
  EXPECT_EQ(At(on, 56 - 14, 18), kTrack);
}

TEST_F(ToggleSwitchTest, RightSwitchSitsAtTheRightEdge) {
  box_->SetCheckBoxStyle(TVYRCheckbox::ToogleButton_Right);
  QImage off = box_->renderImage();
  EXPECT_EQ(At(off, 481, 18), kKnob);
  EXPECT_EQ(At(off, 481 - 11, 18), kKnob);
  EXPECT_EQ(At(off, 481 + 13, 18), kTrack);
  EXPECT_EQ(At(off, 519, 18), kTrack);
  EXPECT_EQ(At(off, 500, 4), kTrack);
  EXPECT_EQ(At(off, 462, 18), kBack);
  EXPECT_EQ(At(off, 536, 18), kBack);
  box_->SetChecked(true);
  QImage on = box_->renderImage();
  EXPECT_EQ(At(on, 519, 18), kKnob);
  EXPECT_EQ(At(on, 519 + 11, 18), kKnob);
  EXPECT_EQ(At(on, 519 - 13, 18), kTrack);
  EXPECT_EQ(At(on, 481, 18), kTrack);
}

TEST_F(ToggleSwitchTest, CheckboxStyleBoxAndMark) {
  box_->SetCheckBoxStyle(TVYRCheckbox::Checkbox);
  box_->SetColorInner(QColor(250, 250, 250));
  QImage off = box_->renderImage();
  EXPECT_EQ(At(off, 18, 18), QColor(250, 250, 250));
  EXPECT_TRUE(Near(At(off, 6, 18), kTrack, 60)) << Text(At(off, 6, 18));  // outline at x = 6
  EXPECT_EQ(At(off, 3, 18), kBack);
  EXPECT_EQ(At(off, 33, 18), kBack);
  // The mark runs (8,18) - (14,28) - (28,8); (11,23) and (21,18) lie on it.
  EXPECT_EQ(At(off, 11, 23), QColor(250, 250, 250));
  box_->SetChecked(true);
  QImage on = box_->renderImage();
  EXPECT_TRUE(Near(At(on, 11, 23), kTrack)) << Text(At(on, 11, 23));
  EXPECT_TRUE(Near(At(on, 21, 18), kTrack)) << Text(At(on, 21, 18));
  EXPECT_EQ(At(on, 24, 24), QColor(250, 250, 250));
}

TEST_F(ToggleSwitchTest, CaptionStartsAfterTheSwitch) {
  box_->SetCaption(QStringLiteral("Faktura"));
  box_->SetFontColor(Qt::white);
  const QImage image = box_->renderImage();
  int firstInk = -1;
  for (int x = 0; x < image.width() && firstInk < 0; ++x) {
    if (x <= 72) continue;  // the track
    for (int y = 0; y < image.height(); ++y)
      if (At(image, x, y) != kBack) {
        firstInk = x;
        break;
      }
  }
  // Text from x = 77; a glyph's own side bearing may put its first ink a pixel or two later.
  EXPECT_GE(firstInk, 77);
  EXPECT_LE(firstInk, 81);
}

TEST_F(ToggleSwitchTest, DisabledKnobIsGreyAndIgnoresClicksAndSpace) {
  box_->SetColorInner(QColor(255, 0, 0));
  box_->setEnabled(false);
  QImage image = box_->renderImage();
  EXPECT_EQ(At(image, 18, 18), kGrey);
  EXPECT_NE(At(image, 56, 18), kTrack);  // the track is dimmed; see DisabledLook below

  QSignalSpy clicks(box_, &TVYRCheckbox::clicked);
  QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(18, 18));
  QTest::keyClick(box_, Qt::Key_Space);
  EXPECT_FALSE(box_->Checked());
  // A click by code still fires Click, and still does not toggle.
  box_->clickControl();
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_FALSE(box_->Checked());
}

namespace {
// Euclidean distance between two colours: how far apart they look, roughly.
double Distance(const QColor& a, const QColor& b) {
  return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// The caption's strongest ink: of the pixels right of the switch, the one farthest from the
// background (a stem's fully covered pixel, not an antialiased edge).
QColor CaptionInk(const QImage& image, int fromX, const QColor& back) {
  QColor ink = back;
  for (int y = 0; y < image.height(); ++y)
    for (int x = fromX; x < image.width(); ++x)
      if (Distance(image.pixelColor(x, y), back) > Distance(ink, back)) ink = image.pixelColor(x, y);
  return ink;
}
}  // namespace

// What a person sees of a switch for a missing module: the caption in the palette's disabled text
// colour and the track faded toward the background; taken from the widget as it paints.
TEST_F(ToggleSwitchTest, DisabledLook) {
  const QColor disabledText(150, 90, 60);  // unlike any colour the control has of its own
  QPalette palette = parent_.palette();
  palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
  parent_.setPalette(palette);
  QFont bold = box_->font();
  bold.setPixelSize(24);  // stems wide enough to have fully inked pixels
  bold.setBold(true);
  box_->setFont(bold);
  box_->SetCaption(QStringLiteral("HELM"));
  box_->SetFontColor(Qt::white);
  const int captionX = 2 * 36 + 5;
  const QPoint track(36, 18);  // between the two knob positions

  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "on" : "off");
    box_->setEnabled(true);
    box_->SetChecked(checked);
    const QImage enabled = box_->grab().toImage();
    box_->setEnabled(false);
    const QImage disabled = box_->grab().toImage();

    EXPECT_EQ(CaptionInk(enabled, captionX, kBack), QColor(Qt::white)) << Text(CaptionInk(enabled, captionX, kBack));
    EXPECT_EQ(CaptionInk(disabled, captionX, kBack), disabledText) << Text(CaptionInk(disabled, captionX, kBack));

    const QColor enabledTrack = enabled.pixelColor(track);
    const QColor disabledTrack = disabled.pixelColor(track);
    EXPECT_EQ(enabledTrack, kTrack);
    // Visibly fainter against the background than a working switch's, yet still there.
    EXPECT_LT(Distance(disabledTrack, kBack), 0.5 * Distance(enabledTrack, kBack)) << Text(disabledTrack);
    EXPECT_GT(Distance(disabledTrack, kBack), 0.2 * Distance(enabledTrack, kBack)) << Text(disabledTrack);

    // Enabled again, it looks exactly as before.
    box_->setEnabled(true);
    EXPECT_EQ(box_->grab().toImage(), enabled);
  }
}

TEST_F(ToggleSwitchTest, ClickFiresBeforeTheToggleAnywhereInTheControl) {
  std::vector<bool> seen;
  QObject::connect(box_, &TVYRCheckbox::clicked, [&] { seen.push_back(box_->Checked()); });
  QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(18, 18));
  EXPECT_TRUE(box_->Checked());
  QTest::mouseClick(box_, Qt::LeftButton, {}, QPoint(400, 30));  // the caption area counts
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  // A right click is no click.
  QTest::mouseClick(box_, Qt::RightButton, {}, QPoint(18, 18));
  EXPECT_FALSE(box_->Checked());
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ToggleSwitchTest, SpaceTogglesWithoutClickAndOtherKeysOnlyRepaint) {
  QSignalSpy clicks(box_, &TVYRCheckbox::clicked);
  QTest::keyClick(box_, Qt::Key_Space);
  EXPECT_TRUE(box_->Checked());
  EXPECT_EQ(clicks.count(), 0);
  const int painted = box_->paintCount();
  QTest::keyClick(box_, Qt::Key_A);
  EXPECT_TRUE(box_->Checked());
  EXPECT_GT(box_->paintCount(), painted);
}

TEST_F(ToggleSwitchTest, SettersRepaintAtOnceOnlyWhereTheyShould) {
  int painted = box_->paintCount();
  box_->SetChecked(false);  // the current value: repainted all the same
  EXPECT_EQ(box_->paintCount(), painted + 1);
  painted = box_->paintCount();
  box_->SetColorInner(box_->ColorInner());
  box_->SetColorOuter(box_->ColorOuter());
  EXPECT_EQ(box_->paintCount(), painted);
  box_->SetColorInner(QColor(200, 200, 0));
  EXPECT_EQ(box_->paintCount(), painted + 1);
  box_->SetColorOuter(QColor(10, 10, 10));
  EXPECT_EQ(box_->paintCount(), painted + 2);
  // The style shows at the next paint only.
  painted = box_->paintCount();
  box_->SetCheckBoxStyle(TVYRCheckbox::Checkbox);
  EXPECT_EQ(box_->paintCount(), painted);
}

TEST_F(ToggleSwitchTest, DottedFocusFrameOnlyWhileFocused) {
  auto frameDots = [&] {
    const QImage image = box_->renderImage();
    int dots = 0;
    for (int x = 100; x < 400; ++x) dots += At(image, x, 1) == kTrack;
    return dots;
  };
  EXPECT_EQ(frameDots(), 0);
  box_->setFocus();
  ASSERT_TRUE(box_->hasFocus());
  const int dots = frameDots();
  // Dotted: about every other pixel or sparser, never a solid line.
  EXPECT_GT(dots, 50);
  EXPECT_LT(dots, 300);
  parent_.setFocus();
  EXPECT_EQ(frameDots(), 0);
}

TEST_F(ToggleSwitchTest, PointingHandOnHoverDefaultCursorOnLeave) {
  QTest::mouseMove(box_, QPoint(20, 20));
  EXPECT_EQ(box_->cursor().shape(), Qt::PointingHandCursor);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(box_, &leave);
  EXPECT_EQ(box_->cursor().shape(), Qt::ArrowCursor);
}
