#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollArea>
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
#include "base/glyphs.h"
#include "controls/VYR.CheckBox.h"
#include "controls/flat_button.h"
#include "donations/frm_donations.h"
#include "gui_fixtures.h"
#include "sale/frm_sale.h"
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

  // The caption button is not the bare title bar.
  QTest::mouseDClick(form->ui.b_AppTitle, Qt::LeftButton);
  EXPECT_TRUE(form->isMaximised());

  QTest::mouseClick(form->ui.bMaximize, Qt::LeftButton);
  EXPECT_FALSE(form->isMaximised());
  EXPECT_TRUE(SameImage(form->ui.bMaximize->glyph(), glyphs::ImageList1(2)));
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
  frame->InsertSale(enc::dateToSeconds(QDate(2025, 4, 1)), 100, 1000, 0, 0, "Kawa", "Sztuka");
  const int document = AddSaleDocument("Firma\r\n", enc::dateToSeconds(QDate(2025, 4, 2)));
  SetSaleDocument(1, document);
  frame->LoadSales();
  frame->ui.ListView2->selectionModel()->select(frame->sales()->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTemporaryDir scripts;
  const QString saved = pdfConverterProgram;
  pdfConverterProgram = writeConverterScript(scripts.path(), "exec sleep 60");
  bool stillOpenWhileWaiting = false;
  QTimer::singleShot(300, [&] {
    form->close();
    stillOpenWhileWaiting = form->isVisible() && form->SaleFrame;
  });
  QTest::mouseClick(frame->ui.Button5, Qt::LeftButton);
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
