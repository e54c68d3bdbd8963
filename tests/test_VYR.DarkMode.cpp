/*
 * Checks what ApplyDarkStyle does to a form with a mix of widgets. Some widget kinds are changed:
 * the TEdit variant loses its border and gets white text, a list-only TComboBox becomes owner
 * drawn, and lists and scroll boxes get a dark base. Others, such as a plain edit, the edit inside
 * a spin box, labels and panels, keep their look. The fixture only builds and shows the form, and
 * each test calls ApplyDarkStyle itself, once or twice. Further tests check the dark frame painted
 * on the parent around the edit, the combo item delegate, and the tick boxes drawn by the dark
 * style.
 */
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

#include "controls/VYR.DarkMode.h"

namespace {
// kDark is the expected background of styled lists, the tree, the scroll box and combo items, and
// kWhite is the expected text colour.
const QColor kDark(56, 56, 56);
const QColor kWhite(255, 255, 255);

// Counts only direct children with this object name, so a second styling pass that added one more
// frame would give a count above one.
int FrameCount(QWidget* parent) {
  int n = 0;
  for (QObject* o : parent->children())
    if (o->objectName() == QLatin1String("DarkEditFrame")) ++n;
  return n;
}
}  // namespace

// A form like the main window's: a panel holding a label, the edit and combo variants, a
// plain edit, a spin edit and a list; beside it a tree view and a scroll box.
class DarkStyleTest : public ::testing::Test {
 protected:
  // The edit's geometry (20, 30, 150, 24) is what the frame test's pixel positions are worked out
  // from. The form is shown so that geometry and grabs are real.
  void SetUp() override {
    form_.resize(500, 400);
    panel_ = new QFrame(&form_);
    panel_->setGeometry(0, 0, 500, 200);
    label_ = new QLabel(QStringLiteral("Nazwa"), panel_);
    edit_ = new TEdit(panel_);
    edit_->setGeometry(20, 30, 150, 24);
    plainEdit_ = new QLineEdit(panel_);
    listOnly_ = new TComboBox(panel_);
    listOnly_->addItems({QStringLiteral("Sztuka"), QStringLiteral("Metr")});
    editable_ = new TComboBox(panel_);
    editable_->setEditable(true);
    spin_ = new QDoubleSpinBox(panel_);
    list_ = new QTreeView(panel_);
    list_->setRootIsDecorated(false);
    // The tree and the scroll box are children of the form, not of the panel. The first test
    // expects this tree to keep its text colour while the list inside the panel gets white text.
    tree_ = new QTreeView(&form_);
    box_ = new QScrollArea(&form_);
    form_.show();
  }
  QWidget form_;
  QFrame* panel_;
  QLabel* label_;
  TEdit* edit_;
  QLineEdit* plainEdit_;
  TComboBox* listOnly_;
  TComboBox* editable_;
  QDoubleSpinBox* spin_;
  QTreeView* list_;
  QTreeView* tree_;
  QScrollArea* box_;
};

TEST_F(DarkStyleTest, EachKindGetsItsOwnTreatmentInsidePanels) {
  // The tree's text colour and the spin edit's frame are read before styling, so the test compares
  // against the unstyled values rather than colours that depend on the platform style.
  const QColor treeText = tree_->palette().color(QPalette::Text);
  QLineEdit* spinEdit = spin_->findChild<QLineEdit*>();
  const bool spinEditFrame = spinEdit->hasFrame();
  ApplyDarkStyle(&form_);

  EXPECT_FALSE(edit_->hasFrame());
  EXPECT_EQ(edit_->palette().color(QPalette::Text), kWhite);
  // Only the variant: a plain edit and the edit inside a spin edit keep border and colours.
  EXPECT_TRUE(plainEdit_->hasFrame());
  // A false WA_SetPalette means no palette was ever set explicitly on the widget, so it still
  // inherits its look.
  EXPECT_FALSE(plainEdit_->testAttribute(Qt::WA_SetPalette));
  EXPECT_EQ(spinEdit->hasFrame(), spinEditFrame);
  EXPECT_FALSE(spinEdit->testAttribute(Qt::WA_SetPalette));

  EXPECT_TRUE(listOnly_->ownerDrawn());
  EXPECT_FALSE(editable_->ownerDrawn());

  EXPECT_EQ(list_->palette().color(QPalette::Base), kDark);
  EXPECT_EQ(list_->palette().color(QPalette::Text), kWhite);
  EXPECT_EQ(list_->header()->palette().color(QPalette::ButtonText), kWhite);
  EXPECT_EQ(tree_->palette().color(QPalette::Base), kDark);
  EXPECT_EQ(tree_->palette().color(QPalette::Text), treeText);
  EXPECT_EQ(box_->palette().color(QPalette::Window), kDark);

  EXPECT_FALSE(label_->testAttribute(Qt::WA_SetPalette));
  EXPECT_FALSE(panel_->testAttribute(Qt::WA_SetPalette));
}

TEST_F(DarkStyleTest, StylingTwiceChangesNothingMore) {
  ApplyDarkStyle(&form_);
  // The delegate pointer is compared by identity, so a second pass that installed a new delegate
  // would fail even if it looked the same.
  QAbstractItemDelegate* delegate = listOnly_->itemDelegate();
  const QPalette listPalette = list_->palette();
  const int children = panel_->children().size();
  ApplyDarkStyle(&form_);
  EXPECT_EQ(listOnly_->itemDelegate(), delegate);
  EXPECT_EQ(list_->palette(), listPalette);
  EXPECT_EQ(panel_->children().size(), children);
  EXPECT_EQ(FrameCount(panel_), 1);
}

// An empty container gains no children (not even a frame) and keeps its palette unchanged.
TEST_F(DarkStyleTest, EmptyContainerIsLeftAlone) {
  QWidget empty;
  const QPalette before = empty.palette();
  ApplyDarkStyle(&empty);
  EXPECT_TRUE(empty.children().isEmpty());
  EXPECT_EQ(empty.palette(), before);
}

TEST_F(DarkStyleTest, EditFrameIsDrawnOnTheParentAroundTheEditAndFollowsIt) {
  // The panel is filled with solid red (200, 0, 0), and every other widget is hidden. Any pixel
  // that is not red must then come from the edit or its frame.
  QPalette p = panel_->palette();
  p.setColor(QPalette::Window, QColor(200, 0, 0));
  panel_->setPalette(p);
  panel_->setAutoFillBackground(true);
  for (QWidget* other : std::initializer_list<QWidget*>{label_, plainEdit_, listOnly_, editable_, spin_, list_})
    other->hide();
  ApplyDarkStyle(&form_);

  const QImage shot = panel_->grab().toImage();
  const QColor red(200, 0, 0);
  // Two pixels beyond each side are frame, the third is the panel again.
  for (QPoint at : {QPoint(18, 40), QPoint(19, 40), QPoint(171, 40), QPoint(60, 28), QPoint(60, 55)})
    EXPECT_NE(shot.pixelColor(at), red) << at.x() << "," << at.y();
  // The edit covers x 20–169 and y 30–53, so the frame covers x 18–171 and y 28–55. The columns 17
  // and 172 and the rows 27 and 56 must show the panel.
  for (QPoint at : {QPoint(17, 40), QPoint(172, 40), QPoint(60, 27), QPoint(60, 56)})
    EXPECT_EQ(shot.pixelColor(at), red) << at.x() << "," << at.y();
  // The frame is dark.
  EXPECT_LT(shot.pixelColor(18, 40).lightness(), 128);

  edit_->move(100, 100);
  ASSERT_NE(edit_->darkFrame(), nullptr);
  // After the edit moves to (100, 100), the frame is 2 pixels larger on every side: 150 + 4 = 154
  // wide and 24 + 4 = 28 high, with its corner at (98, 98).
  EXPECT_EQ(edit_->darkFrame()->geometry(), QRect(98, 98, 154, 28));
  edit_->hide();
  EXPECT_FALSE(edit_->darkFrame()->isVisible());
}

TEST(DarkComboItems, EveryItemWhiteOnDarkSelectedOrNot) {
  TComboBox combo;
  combo.addItems({QStringLiteral("Sztuka"), QStringLiteral("Metr")});
  combo.makeOwnerDrawn();
  QImage image(200, 30, QImage::Format_RGB32);
  // The yellow fill shows any pixel the delegate leaves unpainted. The dark corners at (2, 2) and
  // (199, 29) therefore prove that it fills the whole rectangle even though the item is selected.
  image.fill(Qt::yellow);
  QPainter painter(&image);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 200, 30);
  option.state = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Enabled;
  option.font = combo.font();
  option.fontMetrics = combo.fontMetrics();
  combo.itemDelegate()->paint(&painter, option, combo.model()->index(0, 0));
  painter.end();
  EXPECT_EQ(image.pixelColor(2, 2), kDark);
  EXPECT_EQ(image.pixelColor(199, 29), kDark);
  // Text starts at x = 22: nothing but background to its left, white ink to its right.
  bool inkLeft = false, whiteInk = false;
  for (int y = 0; y < 30; ++y) {
    // Column 21 is not checked at all, which allows one column of antialiasing where the text
    // begins.
    for (int x = 0; x < 21; ++x) inkLeft |= image.pixelColor(x, y) != kDark;
    for (int x = 22; x < 120; ++x) whiteInk |= image.pixelColor(x, y).lightness() > 200;
  }
  EXPECT_FALSE(inkLeft);
  EXPECT_TRUE(whiteInk);
  // One fixed height for every item.
  EXPECT_EQ(combo.itemDelegate()->sizeHint(option, combo.model()->index(0, 0)).height(),
            combo.itemDelegate()->sizeHint(option, combo.model()->index(1, 0)).height());
}

// The tick boxes of a dark list: a light frame around a dark box, a light tick inside when ticked.
TEST(DarkListTickBoxes, FramedAndTickedVisiblyOnTheDarkList) {
  // The style is declared before the form, so it is destroyed after it; the list uses the style
  // for its whole lifetime.
  std::unique_ptr<QStyle> style(createDarkStyle());
  // Only column 0 gets items, and they have no text, so each first cell draws nothing but its tick
  // box.
  QStandardItemModel model(2, 2);
  for (int row = 0; row < 2; ++row) {
    auto* item = new QStandardItem();
    item->setCheckable(true);
    item->setCheckState(row == 1 ? Qt::Checked : Qt::Unchecked);
    model.setItem(row, 0, item);
  }
  QWidget form;
  form.resize(300, 200);
  auto* list = new QTreeView(&form);
  list->setRootIsDecorated(false);
  list->setStyle(style.get());
  list->setModel(&model);
  list->setGeometry(form.rect());
  ApplyDarkStyle(&form);
  form.show();
  const QImage shot = list->viewport()->grab().toImage();

  int interiorInk[2] = {0, 0};
  for (int row = 0; row < 2; ++row) {
    // Only the box draws in the empty first cell; find its light pixels.
    const qreal ratio = shot.devicePixelRatio();
    const QRectF logical = list->visualRect(model.index(row, 0));
    const QRect cell =
        QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect().intersected(shot.rect());
    QRect light;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (shot.pixelColor(x, y).lightness() > 150) light |= QRect(x, y, 1, 1);
    ASSERT_FALSE(light.isEmpty()) << "row " << row;
    EXPECT_GE(light.width(), 10) << "row " << row;
    EXPECT_LE(std::abs(light.width() - light.height()), 1) << "row " << row;
    // Inside the frame: the dark box, or the tick.
    const int frame = qRound(3 * ratio);
    // Stepping 3 logical pixels inward from the light bounds lands inside the frame. The inner
    // top-left pixel must be dark, and the only light pixels left inside are the tick's.
    const QRect inside = light.adjusted(frame, frame, -frame, -frame);
    EXPECT_LT(shot.pixelColor(inside.topLeft()).lightness(), 80) << "row " << row;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        if (shot.pixelColor(x, y).lightness() > 150) ++interiorInk[row];
  }
  EXPECT_EQ(interiorInk[0], 0);
  EXPECT_GT(interiorInk[1], 10);
}
