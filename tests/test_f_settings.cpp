#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "app/Mainform.h"
#include "controls/VYR.CheckBox.h"
#include "controls/flat_button.h"
#include "controls/scaling.h"
#include "donations/frm_donations.h"
#include "gui_fixtures.h"
#include "settings/f_settings.h"
#include "store/backups.h"
#include "store/sales_store.h"
#include "store/settings_store.h"

namespace {
class SettingsTest : public DialogsTest {
 protected:
  void TearDown() override {
    frame_.reset();
    DialogsTest::TearDown();
  }
  Tfrm_Settings* Open() {
    frame_ = std::make_unique<Tfrm_Settings>();
    frame_->resize(dp(926), dp(636));
    frame_->show();
    frame_->InitSettings();
    return frame_.get();
  }
  TVYRCheckbox* Switch(const char* name) {
    auto* box = frame_->findChild<TVYRCheckbox*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
  }
  void Apply() { QTest::mouseClick(frame_->findChild<QPushButton*>("Button2"), Qt::LeftButton); }
  QLabel* Applied() { return frame_->findChild<QLabel*>("Lbl_SettingsApplied"); }

  std::unique_ptr<Tfrm_Settings> frame_;
};

// A start of the program on the current data folder, as far as the module buttons go.
class RestartTest : public DialogsTest {
 protected:
  std::unique_ptr<Tf_AppForm> Start() {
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
  } designs[] = {
      {"CheckBox1", 1, "Działalność nierejestrowana", true},
      {"CheckBox6", 40, "Działalność - koszty", false},
      {"CheckBox2", 80, "Darowizny", true},
      {"CheckBox7", 120, "Budżet domowy", false},
      {"CheckBox8", 160, "Auta - dziennik eksploatacji i opłat", false},
  };
  for (const Design& d : designs) {
    TVYRCheckbox* box = Switch(d.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Checked(), d.enabled) << d.name;
    EXPECT_EQ(box->isEnabled(), d.enabled) << d.name;
    EXPECT_EQ(box->Caption(), d.caption) << d.name;
    EXPECT_EQ(box->CheckBoxStyle(), TVYRCheckbox::ToogleButton_Left) << d.name;
    EXPECT_EQ(box->FontColor(), QColor(Qt::white)) << d.name;
    EXPECT_EQ(box->size(), QSize(dp(537), dp(36))) << d.name;
    EXPECT_EQ(box->x(), dp(24)) << d.name;
    EXPECT_EQ(box->parentWidget()->parentWidget(), frame_->findChild<QGroupBox*>("GroupBox1")) << d.name;
  }
  // In order, below the group box's caption.
  EXPECT_LT(Switch("CheckBox1")->y(), Switch("CheckBox6")->y());
  EXPECT_GE(Switch("CheckBox1")->mapTo(frame_->ui.GroupBox1, QPoint()).y(),
            frame_->ui.GroupBox1->fontMetrics().height() - 2);
  EXPECT_EQ(frame_->findChild<QStackedWidget*>("Notebook1")->currentIndex(), 0);
  EXPECT_EQ(frame_->findChild<QGroupBox*>("GroupBox1")->title(), "Moduły");
  EXPECT_EQ(frame_->findChild<QLabel*>("Label4")->text(), "Po zmianie ustawień zamknij i uruchom ponownie program");

  ASSERT_NE(Applied(), nullptr);
  EXPECT_FALSE(Applied()->isVisible());
  Apply();
  EXPECT_EQ(ReadSetting("Modules_Sale"), "1");
  EXPECT_EQ(ReadSetting("Modules_Donation"), "1");
  EXPECT_TRUE(recorder_.messages.isEmpty());
  EXPECT_TRUE(recorder_.errors.isEmpty());
  // Said in the page, beside the button, whole.
  EXPECT_TRUE(Applied()->isVisible());
  EXPECT_EQ(Applied()->text(), "Zapisano ustawienia modułów.");
  EXPECT_GE(Applied()->width(), Applied()->sizeHint().width());
  EXPECT_FALSE(Applied()->geometry().intersects(frame_->ui.Button2->geometry()));
}

TEST_F(SettingsTest, AnyStoredValueButOneShowsOffAndIsReplacedOnApply) {
  CreateFreshDatabase();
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
  DbQuery->setSql(
      "CREATE TRIGGER no_sale BEFORE UPDATE ON Settings WHEN NEW.Name = 'Modules_Sale' "
      "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END;");
  DbQuery->exec();
  DbTransaction->commit();
  QTest::mouseClick(Switch("CheckBox2"), Qt::LeftButton);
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
  for (const char* name : {"CheckBox6", "CheckBox7", "CheckBox8"}) {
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
  } steps[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const Step& s : steps) {
    auto form = Start();
    form->BCButtonFocus7Click();
    ASSERT_TRUE(form->SettingsFrame);
    const bool saleBefore = form->ui.BCButtonFocus3->isVisible();
    const bool donationBefore = form->ui.BCButtonFocus5->isVisible();
    for (auto [name, wanted] : {std::pair{"CheckBox1", s.sale}, std::pair{"CheckBox2", s.donation}}) {
      TVYRCheckbox* box = Switch(*form, name);
      ASSERT_NE(box, nullptr);
      if (box->Checked() != wanted) QTest::mouseClick(box, Qt::LeftButton);
    }
    QTest::mouseClick(form->SettingsFrame->ui.Button2, Qt::LeftButton);
    // Nothing changes in the running window.
    EXPECT_EQ(form->ui.BCButtonFocus3->isVisible(), saleBefore);
    EXPECT_EQ(form->ui.BCButtonFocus5->isVisible(), donationBefore);
    form.reset();

    auto restarted = Start();
    EXPECT_EQ(restarted->ui.BCButtonFocus3->isVisible(), s.sale) << s.sale << s.donation;
    EXPECT_EQ(restarted->ui.BCButtonFocus5->isVisible(), s.donation) << s.sale << s.donation;
    EXPECT_TRUE(restarted->ui.BCButtonFocus7->isVisible());
  }
  EXPECT_TRUE(recorder_.errors.isEmpty());
}

TEST_F(RestartTest, ModuleButtonsOpenAFreshFrameOnEveryPress) {
  auto form = Start();
  form->BCButtonFocus5Click();
  QPointer<TFrame_Donations> donations = form->DonationsFrame;
  ASSERT_TRUE(donations);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), donations.data());
  EXPECT_EQ(donations->findChild<QStackedWidget*>("Notebook1")->currentIndex(), 1);

  form->BCButtonFocus5Click();
  EXPECT_FALSE(donations);  // the old frame is gone
  ASSERT_TRUE(form->DonationsFrame);
  EXPECT_EQ(form->ui.ScrollBox1->widget(), form->DonationsFrame.data());

  form->BCButtonFocus7Click();
  QPointer<Tfrm_Settings> settings = form->SettingsFrame;
  ASSERT_TRUE(settings);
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
  const QString newer = store::makeBackup(store::BackupKind::Manual, made.addSecs(60));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
    db.setDatabaseName(newer);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(
        q.exec(QString("UPDATE Settings SET Value='%1' WHERE Name='DBVER'").arg(store::currentSchemaVersion() + 1)));
  }
  QSqlDatabase::removeDatabase("copy");
  WriteSetting("Bieżący sprzedawca", "Seller");

  Tfrm_Settings* frame = Open();
  frame->showBackups();
  auto* list = frame->findChild<QTreeView*>("ListBackups");
  ASSERT_NE(list, nullptr);
  const QAbstractItemModel* model = list->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), "Stan");
  EXPECT_EQ(model->index(0, 4).data().toString(), "z nowszej wersji programu");
  EXPECT_EQ(model->index(1, 4).data().toString(), "poprawna");

  list->selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTest::mouseClick(frame->findChild<QPushButton*>("Button_Restore"), Qt::LeftButton);
  EXPECT_TRUE(recorder_.questions.isEmpty());
  ASSERT_EQ(recorder_.messages.size(), 1);
  EXPECT_EQ(recorder_.messages[0],
            "Kopia „qm_tallyrook-2026-12-14-090100-reczna.db” pochodzi z nowszej wersji programu, której ta wersja "
            "nie odczyta; baza danych pozostaje bez zmian.");
  EXPECT_EQ(ReadSetting("Seller"), "Bieżący sprzedawca");
  EXPECT_EQ(store::listBackups().size(), 2u);
}
