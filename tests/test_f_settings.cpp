/*
 * Tests the settings frame Tfrm_Settings and how the main window follows it. SettingsTest opens a
 * fresh frame at a fixed scaled size and finds its switches, apply button and confirmation label
 * by object name. RestartTest closes the connection and builds a new Tf_AppForm to act as a
 * program start. The module switches are written to the Modules_* settings only when Button2 is
 * clicked, and the main window shows module buttons by them only when built. The backups page
 * lists copies with their check state, saves and restores copies through file dialogs that
 * FileDialogs answers, and refuses a file that fails its check before asking anything.
 */
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>

#include "app/Mainform.h"
#include "base/encodings.h"
#include "controls/VYR.CheckBox.h"
#include "controls/flat_button.h"
#include "controls/scaling.h"
#include "donations/frm_donations.h"
#include "gui_fixtures.h"
#include "costs/frm_costs.h"
#include "settings/f_settings.h"
#include "store/backups.h"
#include "store/sales_store.h"
#include "store/schema.h"
#include "store/settings_store.h"

namespace {
class SettingsTest : public DialogsTest {
 protected:
  void TearDown() override {
    frame_.reset();
    DialogsTest::TearDown();
  }
  // Each call replaces any earlier frame; InitSettings runs after show, so a test that writes
  // settings and then calls Open sees them.
  Tfrm_Settings* Open() {
    frame_ = std::make_unique<Tfrm_Settings>();
    frame_->resize(dp(926), dp(636));
    frame_->show();
    frame_->InitSettings();
    return frame_.get();
  }
  // Looks a switch up by object name; a missing one is reported as a failure and null is returned.
  TVYRCheckbox* Switch(const char* name) {
    auto* box = frame_->findChild<TVYRCheckbox*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
  }
  // Button2 is the apply button; Lbl_SettingsApplied is the confirmation shown beside it.
  void Apply() { QTest::mouseClick(frame_->findChild<QPushButton*>("Button2"), Qt::LeftButton); }
  QLabel* Applied() { return frame_->findChild<QLabel*>("Lbl_SettingsApplied"); }

  std::unique_ptr<Tfrm_Settings> frame_;
};

// A start of the program on the current data folder, as far as the module buttons go.
class RestartTest : public DialogsTest {
 protected:
  std::unique_ptr<Tf_AppForm> Start() {
    // The test's connection is closed before the new form opens the data folder's database, as at
    // a start.
    if (DbConnection) DbConnection->close();
    auto form = std::make_unique<Tf_AppForm>();
    form->show();
    return form;
  }
  static TVYRCheckbox* Switch(Tf_AppForm& form, const char* name) {
    return form.SettingsFrame->findChild<TVYRCheckbox*>(QString::fromLatin1(name));
  }
};
}  // namespace

TEST_F(SettingsTest, FreshFileShowsTheTwoWorkingSwitchesOnAndApplyRewritesThem) {
  CreateFreshDatabase();
  Open();
  struct Design {
    const char* name;
    int y;
    QString caption;
    bool enabled;
    bool checked;
  } designs[] = {
      {"CheckBox1", 1, "Działalność nierejestrowana", true, true},
      {"CheckBox6", 40, "Działalność - koszty", true, false},
      {"CheckBox2", 80, "Darowizny", true, true},
      {"CheckBox7", 120, "Budżet domowy", false, false},
      {"CheckBox8", 160, "Auta - dziennik eksploatacji i opłat", false, false},
  };
  // Every switch shares style, colour, size and x offset; on a fresh file the sale and donation
  // switches are on, costs is off, and CheckBox7 and CheckBox8 are off and disabled.
  for (const Design& d : designs) {
    TVYRCheckbox* box = Switch(d.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Checked(), d.checked) << d.name;
    EXPECT_EQ(box->isEnabled(), d.enabled) << d.name;
    EXPECT_EQ(box->Caption(), d.caption) << d.name;
    EXPECT_EQ(box->CheckBoxStyle(), TVYRCheckbox::ToogleButton_Left) << d.name;
    EXPECT_EQ(box->FontColor(), QColor(Qt::white)) << d.name;
    EXPECT_EQ(box->size(), QSize(dp(537), dp(36))) << d.name;
    EXPECT_EQ(box->x(), dp(24)) << d.name;
    // The switches sit in an inner widget of GroupBox1, hence the two parent steps.
    EXPECT_EQ(box->parentWidget()->parentWidget(), frame_->findChild<QGroupBox*>("GroupBox1")) << d.name;
  }
  // In order, below the group box's caption.
  EXPECT_LT(Switch("CheckBox1")->y(), Switch("CheckBox6")->y());
  // The first switch starts no higher than the group box's caption height minus 2 pixels, so the
  // caption is not covered.
  EXPECT_GE(Switch("CheckBox1")->mapTo(frame_->ui.GroupBox1, QPoint()).y(),
            frame_->ui.GroupBox1->fontMetrics().height() - 2);
  EXPECT_EQ(frame_->findChild<QStackedWidget*>("Notebook1")->currentIndex(), 0);
  EXPECT_EQ(frame_->findChild<QGroupBox*>("GroupBox1")->title(), "Moduły");
  EXPECT_EQ(frame_->findChild<QLabel*>("Label4")->text(), "Po zmianie ustawień zamknij i uruchom ponownie program");

  ASSERT_NE(Applied(), nullptr);
  EXPECT_FALSE(Applied()->isVisible());
  // Apply writes all three module settings, each as "1" or "0".
  Apply();
  EXPECT_EQ(ReadSetting("Modules_Sale"), "1");
  EXPECT_EQ(ReadSetting("Modules_Donation"), "1");
  EXPECT_EQ(ReadSetting("Modules_Cost"), "0");
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_TRUE(recorder_.errors.isEmpty());
  // Said in the page, beside the button, whole.
  EXPECT_TRUE(Applied()->isVisible());
  EXPECT_EQ(Applied()->text(), "Zapisano ustawienia modułów.");
  // The label is at least its size hint wide, so its text shows whole, and it does not overlap the
  // button.
  EXPECT_GE(Applied()->width(), Applied()->sizeHint().width());
  EXPECT_FALSE(Applied()->geometry().intersects(frame_->ui.Button2->geometry()));
}

TEST_F(SettingsTest, AnyStoredValueButOneShowsOffAndIsReplacedOnApply) {
  CreateFreshDatabase();
  // Only the exact value "1" turns a switch on: "", "0", "1 " with its space and a word all show
  // off. A click on CheckBox1 and Apply then write "1" for sales and "0" for the untouched
  // donation switch, replacing the odd value.
  for (const char* value : {"", "0", "1 ", "tak"}) {
    WriteSetting(value, "Modules_Sale");
    WriteSetting(value, "Modules_Donation");
    Open();
    EXPECT_FALSE(Switch("CheckBox1")->Checked()) << '"' << value << '"';
    EXPECT_FALSE(Switch("CheckBox2")->Checked()) << '"' << value << '"';
    QTest::mouseClick(Switch("CheckBox1"), Qt::LeftButton);
    Apply();
    EXPECT_EQ(ReadSetting("Modules_Sale"), "1") << '"' << value << '"';
    EXPECT_EQ(ReadSetting("Modules_Donation"), "0") << '"' << value << '"';
  }
}

TEST_F(SettingsTest, DonationIsWrittenFirstAndStaysWhenTheSecondWriteFails) {
  CreateFreshDatabase();
  Open();
  Apply();
  ASSERT_TRUE(Applied()->isVisible());
  // The trigger aborts any update of Modules_Sale with the text "zablokowane", so only that write
  // fails.
  DbQuery->setSql(
      "CREATE TRIGGER no_sale BEFORE UPDATE ON Settings WHEN NEW.Name = 'Modules_Sale' "
      "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END;");
  DbQuery->exec();
  DbTransaction->commit();
  QTest::mouseClick(Switch("CheckBox2"), Qt::LeftButton);
  // Both switches go off: the donation write lands, the sale write is refused, and sales stays at
  // the fresh file's "1".
  QTest::mouseClick(Switch("CheckBox1"), Qt::LeftButton);
  Apply();
  ASSERT_EQ(recorder_.errors.size(), 1);
  EXPECT_TRUE(recorder_.errors[0].contains("zablokowane")) << recorder_.errors[0].toStdString();
  // A write that failed is not confirmed, and the earlier confirmation no longer stands.
  EXPECT_FALSE(Applied()->isVisible());
  DbConnection->close();
  EXPECT_EQ(ReadSetting("Modules_Donation"), "0");
  EXPECT_EQ(ReadSetting("Modules_Sale"), "1");
}

TEST_F(SettingsTest, DisabledSwitchesIgnoreClicksAndKeys) {
  CreateFreshDatabase();
  Open();
  // Neither a click nor Space after focusing changes a disabled switch or emits clicked.
  for (const char* name : {"CheckBox7", "CheckBox8"}) {
    TVYRCheckbox* box = Switch(name);
    QSignalSpy clicks(box, &TVYRCheckbox::clicked);
    QTest::mouseClick(box, Qt::LeftButton);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->Checked()) << name;
    EXPECT_EQ(clicks.count(), 0) << name;
  }
  // The same moves do reach a working switch.
  TVYRCheckbox* working = Switch("CheckBox2");
  // CheckBox2 starts on, so a click turns it off and Space turns it back on.
  QTest::mouseClick(working, Qt::LeftButton);
  EXPECT_FALSE(working->Checked());
  working->setFocus();
  QTest::keyClick(working, Qt::Key_Space);
  EXPECT_TRUE(working->Checked());
}

TEST_F(RestartTest, ModuleButtonsFollowTheAppliedSwitchesAtTheNextStartOnly) {
  struct Step {
    bool sale;
    bool donation;
    bool costs;
  } steps[] = {{true, false, true}, {false, false, false}, {true, true, true}, {false, true, false}};
  for (const Step& s : steps) {
    auto form = Start();
    // BCButtonFocus7 opens the settings frame in the main window.
    form->BCButtonFocus7Click();
    ASSERT_TRUE(form->SettingsFrame);
    const bool saleBefore = form->ui.BCButtonFocus3->isVisible();
    const bool donationBefore = form->ui.BCButtonFocus5->isVisible();
    const bool costsBefore = form->costsButton()->isVisible();
    for (auto [name, wanted] :
         {std::pair{"CheckBox1", s.sale}, std::pair{"CheckBox2", s.donation}, std::pair{"CheckBox6", s.costs}}) {
      TVYRCheckbox* box = Switch(*form, name);
      ASSERT_NE(box, nullptr);
      // Clicked only where the switch differs, since each click toggles it.
      if (box->Checked() != wanted) QTest::mouseClick(box, Qt::LeftButton);
    }
    QTest::mouseClick(form->SettingsFrame->ui.Button2, Qt::LeftButton);
    // Nothing changes in the running window.
    EXPECT_EQ(form->ui.BCButtonFocus3->isVisible(), saleBefore);
    EXPECT_EQ(form->ui.BCButtonFocus5->isVisible(), donationBefore);
    EXPECT_EQ(form->costsButton()->isVisible(), costsBefore);
    form.reset();

    auto restarted = Start();
    EXPECT_EQ(restarted->ui.BCButtonFocus3->isVisible(), s.sale) << s.sale << s.donation;
    EXPECT_EQ(restarted->ui.BCButtonFocus5->isVisible(), s.donation) << s.sale << s.donation;
    EXPECT_EQ(restarted->costsButton()->isVisible(), s.costs) << s.sale << s.donation;
    // The costs button carries the object name Button_ModuleCosts and is the one costsButton
    // returns.
    EXPECT_EQ(restarted->findChild<QWidget*>("Button_ModuleCosts"), restarted->costsButton());
    // The settings button shows whichever modules are on, even with all of them off.
    EXPECT_TRUE(restarted->ui.BCButtonFocus7->isVisible());
  }
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

// The costs module came later: a file from before it has no switch row and shows no costs button;
// switched on, its button stands between the sales and the donations and Alt+4 opens it.
TEST_F(RestartTest, TheCostsButtonShowsOnlyWhenSwitchedOnBetweenSalesAndDonations) {
  {
    auto form = Start();
    EXPECT_FALSE(form->costsButton()->isVisible());
  }
  DbConnection->close();
  // Deleting the Modules_Cost row gives a file from before the costs module; with no row the
  // button stays hidden and the switch shows off.
  DbQuery->setSql("DELETE FROM Settings WHERE Name = 'Modules_Cost'");
  DbQuery->exec();
  DbTransaction->commit();
  {
    auto form = Start();
    EXPECT_FALSE(form->costsButton()->isVisible());
    form->BCButtonFocus7Click();
    TVYRCheckbox* box = Switch(*form, "CheckBox6");
    EXPECT_FALSE(box->Checked());
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(form->SettingsFrame->ui.Button2, Qt::LeftButton);
  }
  // Apply creates the missing row with "1".
  EXPECT_EQ(ReadSetting("Modules_Cost"), "1");
  auto form = Start();
  FlatButton* costs = form->costsButton();
  ASSERT_TRUE(costs->isVisible());
  EXPECT_EQ(costs->text(), "Działalność - koszty");
  EXPECT_EQ(costs->size(), form->ui.BCButtonFocus3->size());
  // The costs button lies between the sales and donations buttons vertically.
  EXPECT_GT(costs->y(), form->ui.BCButtonFocus3->y());
  EXPECT_LT(costs->y(), form->ui.BCButtonFocus5->y());
  EXPECT_EQ(costs->toolTip(), "Alt+4");
  form->activateWindow();
  // Alt+4 is sent to the window, so the test waits until it is active; QTRY_VERIFY then polls
  // until the frame exists.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form.get(), Qt::Key_4, Qt::AltModifier);
  QTRY_VERIFY(form->costsFrame);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), form->costsFrame.data());
  EXPECT_TRUE(costs->isCurrent());
  EXPECT_FALSE(form->ui.BCButtonFocus3->isCurrent());
  // Alt+2 opens donations, which removes the costs frame and clears the costs button's current
  // mark.
  QTest::keyClick(form.get(), Qt::Key_2, Qt::AltModifier);
  QTRY_VERIFY(form->DonationsFrame);
  EXPECT_FALSE(form->costsFrame);
  EXPECT_FALSE(costs->isCurrent());
  EXPECT_TRUE(recorder_.errors.isEmpty()) << recorder_.errors.join('\n').toStdString();
}

TEST_F(RestartTest, ModuleButtonsOpenAFreshFrameOnEveryPress) {
  auto form = Start();
  form->BCButtonFocus5Click();
  // A QPointer becomes null when its frame is deleted, which shows whether a second press replaced
  // the frame.
  QPointer<TFrame_Donations> donations = form->DonationsFrame;
  ASSERT_TRUE(donations);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), donations.data());
  // The donations frame opens on its second page, index 1.
  EXPECT_EQ(donations->findChild<QStackedWidget*>("Notebook1")->currentIndex(), 1);

  form->BCButtonFocus5Click();
  EXPECT_FALSE(donations);  // the old frame is gone
  ASSERT_TRUE(form->DonationsFrame);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), form->DonationsFrame.data());

  form->BCButtonFocus7Click();
  QPointer<Tfrm_Settings> settings = form->SettingsFrame;
  ASSERT_TRUE(settings);
  // Opening settings deletes the donations frame; ScrollBox1 holds one module frame at a time.
  EXPECT_FALSE(form->DonationsFrame);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), settings.data());
  EXPECT_TRUE(settings->findChild<TVYRCheckbox*>("CheckBox2")->Checked());
  form->BCButtonFocus7Click();
  EXPECT_FALSE(settings);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), form->SettingsFrame.data());
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

// The backups list says what each copy's check found; "Przywróć" on a copy that is not fit says
// why and asks nothing, and the database stays as it is.
TEST_F(SettingsTest, TheBackupsListMarksCopiesUnfitToRestoreAndRefusesThem) {
  CreateFreshDatabase();
  const QDateTime made(QDate(2026, 12, 14), QTime(9, 0));
  store::makeBackup(store::BackupKind::Manual, made);
  // Two manual copies a minute apart; the newer one then gets a DBVER one above
  // currentSchemaVersion.
  const QString newer = store::makeBackup(store::BackupKind::Manual, made.addSecs(60));
  {
    // A separately named connection edits the copy; the database and query handles leave scope
    // before removeDatabase drops the name, as Qt requires.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
    db.setDatabaseName(newer);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(
        q.exec(QString("UPDATE Settings SET Value='%1' WHERE Name='DBVER'").arg(store::currentSchemaVersion() + 1)));
  }
  QSqlDatabase::removeDatabase("copy");
  // Seller is set after the copies, so a restore would show by losing this value.
  WriteSetting("Bieżący sprzedawca", "Seller");

  Tfrm_Settings* frame = Open();
  frame->showBackups();
  auto* list = frame->findChild<QTreeView*>("ListBackups");
  ASSERT_NE(list, nullptr);
  const QAbstractItemModel* model = list->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), "Stan");
  // Row 0 is the newer copy, so the list is newest first; column 4, "Stan", holds each copy's
  // check result.
  EXPECT_EQ(model->index(0, 4).data().toString(), "z nowszej wersji programu");
  EXPECT_EQ(model->index(1, 4).data().toString(), "poprawna");

  list->selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTest::mouseClick(frame->findChild<QPushButton*>("Button_Restore"), Qt::LeftButton);
  // A copy that fails the check is refused with one message and no question, and both copies stay
  // listed.
  EXPECT_TRUE(recorder_.questions.isEmpty());
  ASSERT_EQ(recorder_.messages.size(), 1);
  EXPECT_EQ(recorder_.messages[0],
            "Kopia „qm_tallyrook-2026-12-14-090100-reczna.db” pochodzi z nowszej wersji programu, której ta wersja "
            "nie odczyta; baza danych pozostaje bez zmian.");
  EXPECT_EQ(ReadSetting("Seller"), "Bieżący sprzedawca");
  EXPECT_EQ(store::listBackups().size(), 2u);
}

namespace {
// A copy's date as the question names it, read from the name the program gives a copy.
QString MadeInName(const QString& path) {
  // A copy's name starts with the program's prefix and a 17-character yyyy-MM-dd-HHmmss stamp:
  // "…-2026-12-14-090100-reczna.db" gives "2026-12-14 09:01:00".
  const QString stamp = QFileInfo(path).fileName().mid(QStringLiteral("qm_tallyrook-").size(), 17);
  return QDateTime::fromString(stamp, "yyyy-MM-dd-HHmmss").toString("yyyy-MM-dd HH:mm:ss");
}

// Every file in the data folder and its Backups/, so a file an attempt left or moved shows.
QStringList DataFiles() {
  // Hidden files are included, so no file left behind is missed.
  QStringList files = QDir(AppDataDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& backup : QDir(store::backupsDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
    files << "Backups/" + backup;
  return files;
}

// Answers the file dialogs as a person would: notes what each offered, then chooses the file.
struct FileDialogs {
  struct Seen {
    QFileDialog::AcceptMode mode;
    QString offered;  // the file the dialog proposed
  };
  std::vector<Seen> seen;
  QString choose;  // empty: the dialog is cancelled
  std::function<int(QDialog*)> answer() {
    // Takes the place of running a dialog: anything but a QFileDialog is rejected; a file dialog
    // is recorded with the file it proposed (empty if none), then rejected when choose is empty or
    // accepted with choose selected.
    return [this](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      if (!files) return int(QDialog::Rejected);
      seen.push_back({files->acceptMode(), files->selectedFiles().value(0)});
      if (choose.isEmpty()) return int(QDialog::Rejected);
      files->selectFile(choose);
      return int(QDialog::Accepted);
    };
  }
};

// One sale per product on 2025-04-01 with fixed amounts; the products only tell the rows apart.
void RecordSales(std::initializer_list<const char*> products) {
  for (const char* product : products)
    store::recordSale({enc::dateToSeconds(QDate(2025, 4, 1)), 1250, 1000, 0, 0, product, "Sztuka"});
}
}  // namespace

// The copy's own buttons come first on the page, then the list.
TEST_F(SettingsTest, TheBackupButtonsSitAboveTheList) {
  CreateFreshDatabase();
  Open()->showBackups();
  auto* list = frame_->findChild<QTreeView*>("ListBackups");
  ASSERT_NE(list, nullptr);
  const char* names[] = {"Button_BackupNow", "Button_BackupSaveAs", "Button_Restore", "Button_RestoreFrom"};
  const QString captions[] = {"Utwórz kopię teraz", "Zapisz kopię jako…", "Przywróć", "Przywróć z pliku…"};
  // right starts at -1 so the first button needs a left edge of 0 or more; each later button must
  // start past the previous one's right edge.
  int right = -1;
  for (int i = 0; i < 4; ++i) {
    auto* button = frame_->findChild<QPushButton*>(names[i]);
    ASSERT_NE(button, nullptr) << names[i];
    EXPECT_TRUE(button->isVisible()) << names[i];
    EXPECT_TRUE(button->isEnabled()) << names[i];
    EXPECT_EQ(button->text(), captions[i]);
    // Rectangles are mapped into the frame so they compare with the list's top.
    const QRect r(button->mapTo(frame_.get(), QPoint()), button->size());
    EXPECT_LT(r.bottom(), list->mapTo(frame_.get(), QPoint()).y()) << names[i];
    EXPECT_GT(r.left(), right) << names[i];  // in this order, side by side
    EXPECT_GE(button->width(), button->sizeHint().width()) << names[i];
    right = r.right();
  }
}

// A copy saved on a stick, then the database changed, then that copy restored from the stick:
// the rows are back and the replaced file is kept as a copy.
TEST_F(SettingsTest, ACopySavedOutsideTheDataFolderRestoresFromThere) {
  CreateFreshDatabase();
  RecordSales({"Kawa", "Herbata"});
  QTemporaryDir stick;
  ASSERT_TRUE(stick.isValid());
  FileDialogs dialogs;
  recorder_.onDialog = dialogs.answer();
  Open()->showBackups();

  // Cancelled, it writes nothing and says nothing.
  QTest::mouseClick(frame_->findChild<QPushButton*>("Button_BackupSaveAs"), Qt::LeftButton);
  ASSERT_EQ(dialogs.seen.size(), 1u);
  // The cancelled dialog still proposed a name: the prefix, a yyyy-MM-dd-HHmmss stamp and .db,
  // with none of the suffix a manual copy gets.
  const QString offered = QFileInfo(dialogs.seen[0].offered).fileName();
  EXPECT_TRUE(QRegularExpression("^qm_tallyrook-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.db$").match(offered).hasMatch())
      << offered.toStdString();
  EXPECT_TRUE(recorder_.messages.isEmpty());

  // One second back covers the stamp's whole-second resolution.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  dialogs.choose = stick.filePath(offered);
  QTest::mouseClick(frame_->findChild<QPushButton*>("Button_BackupSaveAs"), Qt::LeftButton);
  ASSERT_EQ(dialogs.seen.size(), 2u);
  EXPECT_EQ(dialogs.seen[1].mode, QFileDialog::AcceptSave);
  ASSERT_EQ(recorder_.messages.size(), 1);
  EXPECT_EQ(recorder_.messages[0], "Zapisano kopię zapasową: " + QDir::toNativeSeparators(dialogs.choose));
  EXPECT_TRUE(recorder_.errors.isEmpty());
  EXPECT_EQ(QDir(stick.path()).entryList(QDir::Files | QDir::Hidden), QStringList({offered}));
  EXPECT_TRUE(store::fileIsSound(dialogs.choose));
  // Save As writes only the chosen file and adds no copy to the data folder's list.
  EXPECT_TRUE(store::listBackups().empty());  // nothing in the data folder
  const QDateTime made = QDateTime::fromString(MadeInName(offered), "yyyy-MM-dd HH:mm:ss");
  EXPECT_GE(made, before);
  EXPECT_LE(made, QDateTime::currentDateTime());
  // The saved bytes are kept to show later that restoring only reads the stick.
  const QByteArray saved = ReadBytes(dialogs.choose);

  RecordSales({"Mleko"});
  // A third sale and a Seller value come after the copy; the restore must remove both.
  WriteSetting("Po kopii", "Seller");
  QSignalSpy replaced(frame_.get(), &Tfrm_Settings::databaseReplaced);
  QTest::mouseClick(frame_->findChild<QPushButton*>("Button_RestoreFrom"), Qt::LeftButton);
  ASSERT_EQ(dialogs.seen.size(), 3u);
  EXPECT_EQ(dialogs.seen[2].mode, QFileDialog::AcceptOpen);
  // The question names the copy's date read from its file name and says the current database is
  // kept as a copy.
  EXPECT_EQ(recorder_.questions, QStringList({"Przywrócić kopię z " + MadeInName(offered) +
                                              "? Bieżąca baza zostanie zachowana jako kopia."}));
  EXPECT_TRUE(recorder_.errors.isEmpty());
  EXPECT_EQ(recorder_.messages.last(), "Przywrócono kopię z " + MadeInName(offered) + ".");
  EXPECT_EQ(replaced.count(), 1);
  EXPECT_EQ(store::allSales().size(), 2u);
  EXPECT_EQ(ReadSetting("Seller"), "");
  // The replaced file, with its three sales, is listed as the copy made before the restore.
  const QAbstractItemModel* list = frame_->findChild<QTreeView*>("ListBackups")->model();
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(list->index(0, 1).data().toString(), "sprzed przywrócenia");
  // Column 3 holds each copy's sale count: the replaced database had three.
  EXPECT_EQ(list->index(0, 3).data().toString(), "3");
  // The copy on the stick is only read.
  EXPECT_EQ(ReadBytes(dialogs.choose), saved);
}

// A file chosen anywhere that cannot stand in for the database is refused with the reason before
// any question, and nothing changes; a dialog cancelled does nothing at all.
TEST_F(SettingsTest, AFileUnfitToRestoreIsRefusedAndChangesNothing) {
  CreateFreshDatabase();
  RecordSales({"Kawa", "Herbata"});
  QTemporaryDir stick;
  ASSERT_TRUE(stick.isValid());
  const QString damaged = stick.filePath("uszkodzona.db");
  // A sound copy is written first and then damaged in place.
  store::saveBackupAs(damaged);
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Flipped bytes in the first page's tree, where the tables are found.
    f.seek(100);
    QByteArray page = f.read(1000);
    // Each byte is inverted; offset 100 is just past SQLite's 100-byte file header, so the header
    // still reads as SQLite while the first page's tree is broken.
    for (char& c : page) c = static_cast<char>(~c);
    f.seek(100);
    f.write(page);
  }
  const QString foreign = stick.filePath("inny program.db");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
    db.setDatabaseName(foreign);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // A real SQLite file with only a table this program does not use, reported as not from this
    // program.
    ASSERT_TRUE(q.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"));
  }
  QSqlDatabase::removeDatabase("foreign");
  const QString text = stick.filePath("notatki.txt");
  // Plain text is reported as damaged, with the same words as a broken database.
  WriteBytes(text, "To nie jest baza danych.\n");

  FileDialogs dialogs;
  recorder_.onDialog = dialogs.answer();
  Open()->showBackups();
  QSignalSpy replaced(frame_.get(), &Tfrm_Settings::databaseReplaced);
  struct Case {
    QString file;
    QString message;  // empty: none at all
  } cases[] = {
      {damaged, "Kopia „uszkodzona.db” jest uszkodzona; baza danych pozostaje bez zmian."},
      {foreign, "Kopia „inny program.db” nie pochodzi z tego programu; baza danych pozostaje bez zmian."},
      {text, "Kopia „notatki.txt” jest uszkodzona; baza danych pozostaje bez zmian."},
      {QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    recorder_.messages.clear();
    WriteSetting("Bieżąca", "Seller");
    DbConnection->close();
    // The connection is closed before the file is read, and the data folder's listing is taken
    // too, so a changed, moved or extra file would show.
    const QByteArray before = ReadBytes(DatabaseFile);
    const QStringList files = DataFiles();
    dialogs.choose = c.file;
    QTest::mouseClick(frame_->findChild<QPushButton*>("Button_RestoreFrom"), Qt::LeftButton);
    EXPECT_EQ(recorder_.messages, c.message.isEmpty() ? QStringList() : QStringList({c.message}));
    EXPECT_TRUE(recorder_.questions.isEmpty());
    EXPECT_TRUE(recorder_.errors.isEmpty());
    EXPECT_EQ(ReadBytes(DatabaseFile), before);
    EXPECT_EQ(DataFiles(), files);
    EXPECT_EQ(store::allSales().size(), 2u);
    EXPECT_EQ(ReadSetting("Seller"), "Bieżąca");
  }
  // Four dialogs were shown, one per case, the cancelled one included.
  EXPECT_EQ(dialogs.seen.size(), 4u);
  // databaseReplaced never fires for a refused or cancelled restore.
  EXPECT_EQ(replaced.count(), 0);
}

// When the database itself is refused, no copy can be made of it, but one from a stick can still
// be put in its place, and the modules can be applied again.
TEST_F(SettingsTest, ADamagedDatabaseIsReplacedByACopyFromAStick) {
  CreateFreshDatabase();
  RecordSales({"Kawa"});
  QTemporaryDir stick;
  ASSERT_TRUE(stick.isValid());
  const QString copy = stick.filePath("kopia.db");
  store::saveBackupAs(copy);
  DbConnection->close();
  // 8192 bytes of 'x' replace the database, which is reconnected and then fails the file check.
  WriteBytes(DatabaseFile, QByteArray(8192, 'x'));
  connectDbObjects(DatabaseFile);
  ASSERT_NE(store::checkDatabaseFile().state, store::FileState::Ready);

  FileDialogs dialogs;
  dialogs.choose = copy;
  recorder_.onDialog = dialogs.answer();
  Open();  // opens on the backups
  EXPECT_EQ(frame_->ui.Notebook1->currentWidget()->objectName(), "Page_Backups");
  // With the database unfit, making a copy and applying modules are disabled, and only restoring
  // from a file stays enabled.
  EXPECT_FALSE(frame_->findChild<QPushButton*>("Button_BackupSaveAs")->isEnabled());
  EXPECT_FALSE(frame_->findChild<QPushButton*>("Button_BackupNow")->isEnabled());
  EXPECT_TRUE(frame_->findChild<QPushButton*>("Button_RestoreFrom")->isEnabled());
  EXPECT_FALSE(frame_->ui.Button2->isEnabled());

  QTest::mouseClick(frame_->findChild<QPushButton*>("Button_RestoreFrom"), Qt::LeftButton);
  // The stick's copy passes its check, so exactly one question is asked and the restore goes
  // ahead.
  EXPECT_EQ(recorder_.questions.size(), 1);
  EXPECT_TRUE(recorder_.errors.isEmpty());
  ASSERT_TRUE(databaseAvailable());
  EXPECT_EQ(store::allSales().size(), 1u);
  EXPECT_TRUE(frame_->ui.Button2->isEnabled());
  EXPECT_TRUE(frame_->findChild<QPushButton*>("Button_BackupSaveAs")->isEnabled());
  const QAbstractItemModel* list = frame_->findChild<QTreeView*>("ListBackups")->model();
  ASSERT_EQ(list->rowCount(), 1);
  // The damaged file is kept as a copy marked as a damaged database.
  EXPECT_EQ(list->index(0, 1).data().toString(), "uszkodzona baza");
}

// The switches of modules the program does not have look out of use, on the frame as drawn.
TEST_F(SettingsTest, SwitchesOfMissingModulesLookDisabled) {
  CreateFreshDatabase();
  Open();
  // Grabs the switch as an image, takes its top-right pixel as background, and returns the
  // caption's ink, the pixel farthest from the background right of the toggle, with how far the
  // track pixel at (height, height/2) stands from the background.
  auto look = [](TVYRCheckbox* box) {
    const QImage image = box->grab().toImage();
    const QColor back = image.pixelColor(image.width() - 1, 0);
    auto distance = [](const QColor& a, const QColor& b) {
      // Colour distance is Euclidean over red, green and blue.
      return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
    };
    QColor ink = back;  // the caption's strongest ink
    for (int y = 0; y < image.height(); ++y)
      for (int x = 2 * box->height() + 5; x < image.width(); ++x)
        if (distance(image.pixelColor(x, y), back) > distance(ink, back)) ink = image.pixelColor(x, y);
    const QColor track = image.pixelColor(box->height(), box->height() / 2);
    return std::tuple{ink, distance(track, back)};
  };
  const auto [workingInk, workingContrast] = look(Switch("CheckBox2"));
  EXPECT_EQ(workingInk, QColor(Qt::white));
  for (const char* name : {"CheckBox7", "CheckBox8"}) {
    TVYRCheckbox* box = Switch(name);
    const auto [ink, contrast] = look(box);
    // A disabled caption uses the palette's disabled WindowText colour, and its track has less
    // than half the working switch's contrast.
    EXPECT_EQ(ink, box->palette().color(QPalette::Disabled, QPalette::WindowText)) << name << ink.name().toStdString();
    EXPECT_NE(ink, workingInk) << name;
    EXPECT_LT(contrast, 0.5 * workingContrast) << name;
  }
}
