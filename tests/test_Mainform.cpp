#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "app/Mainform.h"
#include "app/frameless.h"
#include "base/app_paths.h"
#include "base/desktop.h"
#include "base/glyphs.h"
#include "buildinfo.h"
#include "controls/VYR.CheckBox.h"
#include "controls/VYR.DarkMode.h"
#include "controls/flat_button.h"
#include "controls/frame_parts.h"
#include "controls/scaling.h"
#include "donations/frm_donations.h"
#include "gui_fixtures.h"
#include "sale/documents/document_page.h"
#include "sale/frm_sale.h"
#include "sale/recording/new_sale_page.h"
#include "sale/sales_model.h"
#include "settings/f_settings.h"
#include "store/backups.h"
#include "store/documents_store.h"
#include "store/settings_store.h"

namespace {
class MainformTest : public DialogsTest {
 protected:
  std::unique_ptr<Tf_AppForm> Start() {
    auto form = std::make_unique<Tf_AppForm>();
    form->show();
    return form;
  }
};

bool SameImage(const QPixmap& a, const QPixmap& b) {
  return a.toImage() == b.toImage();
}
}  // namespace

TEST(ResizeHitTest, EdgesAndCornersWithinTenPixels) {
  const QRect outer(100, 200, 800, 600);  // right edge at 900, bottom at 800
  struct Case {
    QPoint at;
    int expected;
  } cases[] = {
      {{109, 209}, hit::kTopLeft},    {{110, 210}, hit::kClient},      {{110, 209}, hit::kTop},
      {{109, 210}, hit::kLeft},       {{891, 209}, hit::kTopRight},    {{890, 209}, hit::kTop},
      {{109, 791}, hit::kBottomLeft}, {{891, 791}, hit::kBottomRight}, {{500, 791}, hit::kBottom},
      {{891, 500}, hit::kRight},      {{890, 790}, hit::kClient},      {{500, 500}, hit::kClient},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resizeHitTest(c.at, outer, hit::kClient), c.expected) << c.at.x() << "," << c.at.y();
}

TEST_F(MainformTest, FirstStartCreatesTheDatabaseAndSaysSoOnce) {
  {
    auto form = Start();
    EXPECT_EQ(recorder_.messages, QStringList({"Utworzono bazę danych."}));
    EXPECT_TRUE(QFileInfo::exists(DatabaseFile));
    EXPECT_TRUE(form->ui.BCButtonFocus3->isVisible());
    EXPECT_TRUE(form->ui.BCButtonFocus5->isVisible());
    EXPECT_TRUE(form->ui.BCButtonFocus7->isVisible());
    EXPECT_EQ(form->ui.ScrollBox1->widget(), nullptr);
    EXPECT_EQ(form->windowTitle(), "Quillmoor :: Tallyrook");
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  }
  recorder_.messages.clear();
  auto again = Start();
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

TEST_F(MainformTest, ModuleButtonsShowOnlyForExactlyOne) {
  CreateFreshDatabase();
  const char* values[] = {"1", "0", "", "1 ", " 1"};
  for (const char* value : values) {
    WriteSetting(value, "Modules_Sale");
    WriteSetting(value, "Modules_Donation");
    DbConnection->close();
    auto form = Start();
    const bool on = QString(value) == "1";
    EXPECT_EQ(form->ui.BCButtonFocus3->isVisible(), on) << '"' << value << '"';
    EXPECT_EQ(form->ui.BCButtonFocus5->isVisible(), on) << '"' << value << '"';
    EXPECT_TRUE(form->ui.BCButtonFocus7->isVisible());
  }
}

TEST_F(MainformTest, ModuleButtonsRebuildTheirFrame) {
  auto form = Start();
  QTest::mouseClick(form->ui.BCButtonFocus3, Qt::LeftButton);
  QPointer<TFrame_Sale> first = form->SaleFrame;
  ASSERT_TRUE(first);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), first.data());
  QTest::mouseClick(form->ui.BCButtonFocus3, Qt::LeftButton);
  EXPECT_TRUE(first.isNull());
  ASSERT_TRUE(form->SaleFrame);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), form->SaleFrame.data());

  QTest::mouseClick(form->ui.BCButtonFocus5, Qt::LeftButton);
  EXPECT_TRUE(form->SaleFrame.isNull());
  ASSERT_TRUE(form->DonationsFrame);
  QTest::mouseClick(form->ui.BCButtonFocus7, Qt::LeftButton);
  EXPECT_TRUE(form->DonationsFrame.isNull());
  ASSERT_TRUE(form->SettingsFrame);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), form->SettingsFrame.data());
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join("\n").toStdString();
}

TEST_F(MainformTest, TitleBarDragsAndIgnoresTheMoveAfterAnAction) {
  auto form = Start();
  form->move(100, 100);
  const QPoint start = form->pos();

  form->panel_TopMouseDown(Qt::LeftButton, 50, 20);
  form->panel_TopMouseMove(Qt::LeftButton, 70, 25);
  EXPECT_EQ(form->pos(), start + QPoint(20, 5));

  // A right-button drag does nothing.
  const QPoint afterDrag = form->pos();
  form->panel_TopMouseDown(Qt::RightButton, 50, 20);
  form->panel_TopMouseMove(Qt::RightButton, 90, 40);
  EXPECT_EQ(form->pos(), afterDrag);

  // After a title-bar action the first move is ignored, even with the button held.
  QObject other;
  other.setProperty("Tag", 7);  // a Tag with no action still sets the flag
  form->Form_IconsClick(&other);
  form->panel_TopMouseDown(Qt::LeftButton, 50, 20);
  form->panel_TopMouseMove(Qt::LeftButton, 80, 20);
  EXPECT_EQ(form->pos(), afterDrag);
  form->panel_TopMouseMove(Qt::LeftButton, 80, 20);
  EXPECT_EQ(form->pos(), afterDrag + QPoint(30, 0));
}

TEST_F(MainformTest, DoubleClickOnTheBareTitleBarMaximisesAndRestores) {
  auto form = Start();
  QTest::mouseDClick(form->ui.panel_Top, Qt::LeftButton, {}, QPoint(form->ui.panel_Top->width() / 2 - 40, 10));
  EXPECT_TRUE(form->isMaximised());
  EXPECT_TRUE(SameImage(form->ui.bMaximize->glyph(), glyphs::ImageList1(3)));

  QTest::mouseClick(form->ui.bMaximize, Qt::LeftButton);
  EXPECT_FALSE(form->isMaximised());
  EXPECT_TRUE(SameImage(form->ui.bMaximize->glyph(), glyphs::ImageList1(2)));

  // The program's name is part of the bar.
  doubleClick(form->ui.b_AppTitle);
  EXPECT_TRUE(form->isMaximised());
  doubleClick(form->ui.b_AppTitle);
  EXPECT_FALSE(form->isMaximised());
}

// Dragging by the program's name moves the window with the pointer (there is no system move on
// the offscreen platform: the window's own move).
TEST_F(MainformTest, DraggingByTheNameMovesTheWindowWithThePointer) {
  auto form = Start();
  form->move(100, 100);
  const QPoint start = form->pos();
  QWindow* window = form->windowHandle();
  const QPoint at = form->ui.b_AppTitle->mapTo(form.get(), QPoint(40, form->ui.b_AppTitle->height() / 2));
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  QTest::mouseMove(window, at + QPoint(100, 50));
  EXPECT_EQ(form->pos(), start + QPoint(100, 50));
  // The bar moved with the window: the pointer is over the same point of it, and goes on from there.
  QTest::mouseMove(window, at + QPoint(-30, 0));
  EXPECT_EQ(form->pos(), start + QPoint(70, 50));
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  QTest::mouseMove(window, at + QPoint(20, 20));
  EXPECT_EQ(form->pos(), start + QPoint(70, 50));
  EXPECT_FALSE(form->isMaximised());
}

// "quillmoor.pl" opens once on a single click and once on a double click, which does not maximise.
TEST_F(MainformTest, TheSiteLinkOpensOnceAndTakesNoPartInADoubleClick) {
  QList<QUrl> opened;
  const desktop::Opener previous = desktop::setOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  auto form = Start();
  doubleClick(form->ui.b_AppUrl);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_FALSE(form->isMaximised());
  QTest::mouseClick(form->ui.b_AppUrl, Qt::LeftButton);
  EXPECT_EQ(opened.size(), 2);
  desktop::setOpener(previous);
  EXPECT_EQ(opened.value(0), QUrl(QString::fromUtf8(buildinfo::kMakerUrl)));
}

// The resize band lies over the controls at the window's edges; a press on one of them is the
// control's. Elsewhere the band still resizes.
TEST_F(MainformTest, TheResizeBandLeavesAPressOnAControlToTheControl) {
  auto form = Start();
  form->BCButtonFocus3Click();
  ASSERT_TRUE(form->SaleFrame);
  form->setGeometry(50, 50, 620, 330);  // smaller than the frame: the client area scrolls
  QWindow* window = form->windowHandle();
  QScrollBar* bar = form->ui.ScrollBox1->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QRect barRect(bar->mapTo(form.get(), QPoint(0, 0)), bar->size());
  ASSERT_GE(barRect.right(), form->width() - 10) << "the bar lies in the band";

  // The arrow at the bottom of the bar, inside the band along the right edge.
  const QPoint arrow(form->width() - 3, barRect.bottom() - 4);
  ASSERT_EQ(resizeHitTest(form->mapToGlobal(arrow), form->frameGeometry(), hit::kClient), hit::kRight);
  EXPECT_TRUE(interactiveChildAt(form.get(), form->mapToGlobal(arrow)));
  const QRect before = form->geometry();
  const int value = bar->value();
  QTest::mousePress(window, Qt::LeftButton, {}, arrow);
  QTest::mouseMove(window, arrow + QPoint(2, 0));
  QTest::mouseRelease(window, Qt::LeftButton, {}, arrow + QPoint(2, 0));
  EXPECT_EQ(form->geometry(), before);
  EXPECT_GT(bar->value(), value);

  // The close button reaches the top and right edges: a press there closes, nothing resizes.
  QSignalSpy closing(form->ui.BCButtonFocus6, &QAbstractButton::clicked);
  const QPoint corner(form->width() - 12, 3);  // inside the rounded corner's mask
  EXPECT_TRUE(interactiveChildAt(form.get(), form->mapToGlobal(corner)));

  // The bare bar's top edge still resizes (by hand here: the offscreen platform has no system
  // resize).
  const QPoint bare(form->ui.b_AppTitle->geometry().right() + 20, 2);
  ASSERT_EQ(form->childAt(bare), form->ui.panel_Top);
  EXPECT_FALSE(interactiveChildAt(form.get(), form->mapToGlobal(bare)));
  QTest::mousePress(window, Qt::LeftButton, {}, bare);
  QTest::mouseMove(window, bare + QPoint(0, -20));
  QTest::mouseRelease(window, Qt::LeftButton, {}, bare);  // the edge followed the pointer
  EXPECT_EQ(form->geometry(), before.adjusted(0, -20, 0, 0));

  QTest::mouseClick(window, Qt::LeftButton, {}, corner);
  EXPECT_EQ(closing.count(), 1);
  EXPECT_FALSE(form->isVisible());
}

// Alt+1…3 open the modules in their order; the open module's button looks pressed.
TEST_F(MainformTest, ModuleKeysOpenTheModulesAndTheOpenOneIsMarked) {
  auto form = Start();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  FlatButton* buttons[] = {form->ui.BCButtonFocus3, form->ui.BCButtonFocus5, form->ui.BCButtonFocus7};
  for (FlatButton* b : buttons) EXPECT_FALSE(b->isCurrent());
  const Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
  for (int i : {1, 0, 2, 1}) {
    SCOPED_TRACE(i);
    QTest::keyClick(form.get(), keys[i], Qt::AltModifier);
    QTRY_VERIFY((i == 0 && form->SaleFrame) || (i == 1 && form->DonationsFrame) || (i == 2 && form->SettingsFrame));
    for (int b = 0; b < 3; ++b) EXPECT_EQ(buttons[b]->isCurrent(), b == i) << b;
  }
  EXPECT_EQ(form->ui.BCButtonFocus3->toolTip(), "Alt+1");
  QTest::mouseClick(form->ui.BCButtonFocus7, Qt::LeftButton);
  EXPECT_TRUE(form->ui.BCButtonFocus7->isCurrent());
  EXPECT_FALSE(form->ui.BCButtonFocus5->isCurrent());
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
}

// The window's first focus, and Tab from anywhere, stay out of the title bar's buttons: the
// keys start at the module buttons and go on into the open module.
TEST_F(MainformTest, FocusStartsAtTheModuleButtonsNeverInTheTitleBar) {
  auto form = Start();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTRY_VERIFY(QApplication::focusWidget() != nullptr);
  EXPECT_EQ(QApplication::focusWidget(), form->ui.BCButtonFocus3);
  const auto tabAround = [&](int steps) {
    QStringList visited;
    for (int i = 0; i < steps; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      EXPECT_FALSE(form->ui.panel_Top->isAncestorOf(w)) << w->objectName().toStdString();
      visited << w->objectName();
    }
    EXPECT_TRUE(visited.contains("BCButtonFocus7")) << visited.join(' ').toStdString();
  };
  tabAround(4);
  // A module open: its fields come after the module buttons, the bar still never.
  form->BCButtonFocus3Click();
  QApplication::processEvents();
  tabAround(80);
  // The module's frame gone with the focus in it: Tab starts at the module buttons again.
  form->SaleFrame->newSalePage()->ui.Edit_NewProduct->setFocus();
  QTest::keyClick(form.get(), Qt::Key_2, Qt::AltModifier);
  QTRY_VERIFY(form->DonationsFrame);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_FALSE(form->ui.panel_Top->isAncestorOf(QApplication::focusWidget()));
}

// The sales list keeps its sort and filter when another module was open in between.
TEST_F(MainformTest, TheSalesListKeepsItsShapeAcrossModuleSwitches) {
  auto form = Start();
  form->BCButtonFocus3Click();
  auto* list = form->SaleFrame->ui.ListView2;
  list->sortByColumn(SalesModel::ColProduct, Qt::DescendingOrder);
  form->SaleFrame->findChild<QLineEdit*>("Edit_QuickFilter")->setText("kawa");
  form->BCButtonFocus5Click();
  form->BCButtonFocus3Click();
  list = form->SaleFrame->ui.ListView2;
  EXPECT_EQ(list->header()->sortIndicatorSection(), SalesModel::ColProduct);
  EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(form->SaleFrame->findChild<QLineEdit*>("Edit_QuickFilter")->text(), "kawa");
}

// The first size: room for the largest frame where the screen has it, else the usual size.
TEST_F(MainformTest, TheFirstSizeHoldsTheLargestFrameWhereTheScreenHasRoom) {
  auto form = Start();
  const QSize usual(dp(1130), dp(688));
  const QSize roomy = form->firstWindowSize(QSize(1920, 1040));
  EXPECT_GE(roomy.width(), form->ui.Panel1->width() + dp(1154));
  EXPECT_GE(roomy.height(), form->ui.panel_Top->height() + dp(752));
  EXPECT_EQ(form->firstWindowSize(roomy), roomy);
  EXPECT_EQ(form->firstWindowSize(roomy - QSize(1, 0)), usual);
  EXPECT_EQ(form->firstWindowSize(QSize(1024, 500)), usual);
  EXPECT_EQ(form->firstWindowSize(QSize(640, 400)), usual);

  // On this screen the start took the size its work area allows, centred.
  const QRect work = form->screen()->availableGeometry();
  EXPECT_EQ(form->size(), form->firstWindowSize(work.size()));
  EXPECT_LE(qAbs(form->geometry().center().x() - work.center().x()), 1);
  EXPECT_LE(qAbs(form->geometry().center().y() - work.center().y()), 1);

  // At the roomy size no module's page scrolls.
  form->resize(roomy);
  for (auto open :
       {&Tf_AppForm::BCButtonFocus3Click, &Tf_AppForm::BCButtonFocus5Click, &Tf_AppForm::BCButtonFocus7Click}) {
    (form.get()->*open)();
    QWidget* frame = form->ui.ScrollBox1->widget();
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(form->ui.ScrollBox1->horizontalScrollBar()->isVisible()) << frame->objectName().toStdString();
    EXPECT_FALSE(form->ui.ScrollBox1->verticalScrollBar()->isVisible()) << frame->objectName().toStdString();
  }
}

// Size, place and the maximised state come back at the next start, from a settings file in the
// user's configuration folder.
TEST_F(MainformTest, TheWindowComesBackAsItWasLeft) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  const QRect left(30, 40, 700, 480);
  {
    auto form = Start();
    EXPECT_TRUE(Tf_AppForm::settingsFile().startsWith(config.path() + "/"));
    // The lists keep their shape in the same file.
    EXPECT_EQ(userSettingsFile(), Tf_AppForm::settingsFile());
    form->setGeometry(left);
    form->close();
  }
  EXPECT_TRUE(QFileInfo::exists(Tf_AppForm::settingsFile()));
  {
    auto form = Start();
    EXPECT_EQ(form->geometry(), left);
    EXPECT_FALSE(form->isMaximised());
    QTest::mouseClick(form->ui.bMaximize, Qt::LeftButton);
    ASSERT_TRUE(form->isMaximised());
    form->close();
  }
  {
    auto form = Start();
    EXPECT_TRUE(form->isMaximised());
    EXPECT_TRUE(SameImage(form->ui.bMaximize->glyph(), glyphs::ImageList1(3)));
    EXPECT_EQ(form->ui.bMaximize->toolTip(), "Przywróć");
    QTest::mouseClick(form->ui.bMaximize, Qt::LeftButton);
    EXPECT_FALSE(form->isMaximised());
    EXPECT_EQ(form->geometry(), left);
  }
}

// A place no screen shows any more (a monitor taken away) is not restored: the window opens as on
// a first start.
TEST_F(MainformTest, APlaceNoScreenShowsIsNotRestored) {
  QRect first;
  {
    auto form = Start();
    first = form->geometry();
  }
  for (const QRect& gone : {QRect(5000, 40, 700, 480), QRect(-2000, -1500, 700, 480), QRect(30, -470, 700, 480)}) {
    {
      QSettings settings(Tf_AppForm::settingsFile(), QSettings::IniFormat);
      settings.setValue("MainWindow/geometry", gone);
      settings.setValue("MainWindow/maximized", true);
    }
    auto form = Start();
    EXPECT_EQ(form->geometry(), first) << gone.x() << "," << gone.y();
    EXPECT_FALSE(form->isMaximised());
  }
}

TEST_F(MainformTest, CloseButtonClosesTheWindow) {
  auto form = Start();
  ASSERT_TRUE(form->isVisible());
  QTest::mouseClick(form->ui.BCButtonFocus6, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
}

// Whatever the data folder or the file is like, the window opens, says what is wrong once, and
// offers no module that would touch a file it must not.
TEST_F(MainformTest, StartsWithoutModulesWhenTheDataFolderCannotBeMade) {
  QFile blocker(HomePath() + "/blocked");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("XDG_DATA_HOME", (HomePath() + "/blocked/data").toUtf8());
  auto form = Start();
  EXPECT_EQ(recorder_.errors, QStringList({"Cannot create empty directory"}));
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_FALSE(form->ui.BCButtonFocus3->isVisible());
  EXPECT_FALSE(form->ui.BCButtonFocus5->isVisible());
  EXPECT_TRUE(form->ui.BCButtonFocus7->isVisible());
  // The settings open and read nothing.
  form->BCButtonFocus7Click();
  ASSERT_TRUE(form->SettingsFrame);
  EXPECT_FALSE(form->SettingsFrame->ui.CheckBox1->Checked());
  EXPECT_FALSE(form->SettingsFrame->ui.Button2->isEnabled());
  EXPECT_EQ(recorder_.errors.size(), 1);
}

TEST_F(MainformTest, AForeignFileIsNamedOnceAndOnlyTheSettingsAreOffered) {
  InitAppFolders();
  {
    QFile file(DatabaseFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
  }
  auto form = Start();
  ASSERT_EQ(recorder_.messages.size(), 1);
  EXPECT_TRUE(recorder_.messages[0].contains(DatabaseFile)) << recorder_.messages[0].toStdString();
  EXPECT_TRUE(recorder_.errors.isEmpty());
  EXPECT_FALSE(form->ui.BCButtonFocus3->isVisible());
  EXPECT_FALSE(form->ui.BCButtonFocus5->isVisible());
  form->BCButtonFocus7Click();
  EXPECT_FALSE(form->SettingsFrame->ui.Button2->isEnabled());
  EXPECT_TRUE(recorder_.errors.isEmpty());
  EXPECT_EQ(QFileInfo(DatabaseFile).size(), 4096);
}

// Another program holds the file at start: one message after one wait, and the modules come as
// soon as it lets go, without a restart.
TEST_F(MainformTest, AFileInUseAtStartIsSaidOnceAndTheModulesComeWhenItIsFree) {
  InitAppFolders();
  connectDbObjects(DatabaseFile);
  ASSERT_EQ(CreateDatabase(), 0);
  DbConnection->close();
  const QString name = "other-program";
  {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", name);
    other.setDatabaseName(DatabaseFile);
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(QSqlQuery(other).exec("BEGIN EXCLUSIVE"));
    auto form = Start();
    EXPECT_EQ(recorder_.messages, QStringList({"Baza danych jest używana przez inny program. Moduły pojawią się, gdy "
                                               "ten program ją zwolni."}));
    EXPECT_FALSE(form->ui.BCButtonFocus3->isVisible());
    ASSERT_TRUE(QSqlQuery(other).exec("COMMIT"));
    QTRY_VERIFY_WITH_TIMEOUT(form->ui.BCButtonFocus3->isVisible(), 10000);
    EXPECT_TRUE(form->ui.BCButtonFocus5->isVisible());
    EXPECT_EQ(recorder_.messages.size(), 1);
    EXPECT_TRUE(recorder_.errors.isEmpty());
    other.close();
  }
  QSqlDatabase::removeDatabase(name);
}

// Closing the window while the converter runs stops the converter first, then closes.
TEST_F(MainformTest, ClosingWhileAPdfIsMadeStopsTheConverterThenCloses) {
  auto form = Start();
  form->BCButtonFocus3Click();
  TFrame_Sale* frame = form->SaleFrame;
  ASSERT_NE(frame, nullptr);
  frame->newSalePage()->InsertSale(enc::dateToSeconds(QDate(2025, 4, 1)), 100, 1000, 0, 0, "Kawa", "Sztuka");
  const int document = AddSaleDocument("Firma\r\n", enc::dateToSeconds(QDate(2025, 4, 2)));
  SetSaleDocument(1, document);
  frame->LoadSales();
  frame->ui.ListView2->selectionModel()->select(frame->ui.ListView2->model()->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTemporaryDir scripts;
  const QString saved = pdfConverterProgram;
  pdfConverterProgram = writeConverterScript(scripts.path(), "exec sleep 60");
  bool stillOpenWhileWaiting = false;
  QTimer::singleShot(300, [&] {
    form->close();
    stillOpenWhileWaiting = form->isVisible() && form->SaleFrame;
  });
  QTest::mouseClick(frame->documentPage()->ui.Button5, Qt::LeftButton);
  pdfConverterProgram = saved;
  EXPECT_TRUE(stillOpenWhileWaiting);
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
}

// A damaged file at start: the settings open on the backups, and a good copy put back brings the
// modules without a restart.
TEST_F(MainformTest, ADamagedFileIsReplacedFromTheBackupsPage) {
  InitAppFolders();
  connectDbObjects(DatabaseFile);
  ASSERT_EQ(CreateDatabase(), 0);
  store::upgradeDatabase();
  const QString copy = store::makeBackup(store::BackupKind::Manual);
  DbConnection->close();
  {
    QFile file(DatabaseFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'x'));
  }
  auto form = Start();
  ASSERT_EQ(recorder_.messages.size(), 1);
  EXPECT_TRUE(recorder_.messages[0].contains("Kopie zapasowe")) << recorder_.messages[0].toStdString();
  EXPECT_FALSE(form->ui.BCButtonFocus3->isVisible());

  form->BCButtonFocus7Click();
  Tfrm_Settings* settings = form->SettingsFrame;
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->ui.Notebook1->currentWidget()->objectName(), "Page_Backups");
  auto* list = settings->findChild<QTreeView*>("ListBackups");
  ASSERT_EQ(list->model()->rowCount(), 1);
  list->selectionModel()->select(list->model()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  recorder_.messages.clear();
  QTest::mouseClick(settings->findChild<QPushButton*>("Button_Restore"), Qt::LeftButton);
  EXPECT_EQ(recorder_.questions.size(), 1);
  EXPECT_TRUE(recorder_.questions.value(0).startsWith("Przywrócić kopię z "));
  ASSERT_EQ(recorder_.messages.size(), 1);
  EXPECT_TRUE(recorder_.messages[0].startsWith("Przywrócono kopię z ")) << recorder_.messages[0].toStdString();
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
  EXPECT_TRUE(form->ui.BCButtonFocus3->isVisible());
  EXPECT_TRUE(form->ui.BCButtonFocus5->isVisible());
  // The damaged file is kept aside, not lost.
  bool kept = false;
  for (const store::BackupInfo& b : store::listBackups()) kept = kept || b.kind == store::BackupKind::Damaged;
  EXPECT_TRUE(kept);
  EXPECT_TRUE(QFileInfo::exists(copy));
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Closing the window while a viewer is being started waits for the opener's verdict, then closes.
TEST_F(MainformTest, ClosingWhileAViewerIsStartedClosesWhenTheOpenerHasAnswered) {
  QTemporaryDir bin;
  writeConverterScript(bin.path(), "sleep 1; exit 1", "xdg-open");
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", (bin.path() + ":" + QString::fromUtf8(path)).toUtf8());
  const desktop::Opener previous = desktop::setOpener({});
  auto form = Start();
  const QString file = HomePath() + "/dokument.pdf";
  bool stillOpenWhileWaiting = false;
  QTimer::singleShot(300, [&] {
    form->close();
    stillOpenWhileWaiting = form->isVisible() && desktop::waiting();
  });
  recorder_.messages.clear();
  EXPECT_FALSE(desktop::openFile(file));
  qputenv("PATH", path);
  desktop::setOpener(previous);
  EXPECT_TRUE(stillOpenWhileWaiting);
  EXPECT_EQ(recorder_.messages, QStringList({"Zapisano plik " + file + ", ale nie udało się go otworzyć."}));
  QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 2000);
}
#endif
