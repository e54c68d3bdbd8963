/*
 * Builds the settings frame in code. There is a heading panel, then a strip with the Modules and
 * Backups buttons, then a stacked widget whose first page holds the module switches and the Apply
 * button; buildBackupsPage adds a second page. The ui fields are filled in buildControls and used
 * by every handler after it. InitSettings must be called after construction to set the switches
 * from the database, and Button2Click writes them back. Button clicks and group-box clicks pass
 * through the guarded and runGuarded wrappers.
 */
#include "settings/f_settings.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/glyphs.h"
#include "base/guard.h"
#include "controls/VYR.CheckBox.h"
#include "controls/confirmation_label.h"
#include "controls/flat_button.h"
#include "controls/frame_parts.h"
#include "controls/scaling.h"
#include "store/db_store.h"
#include "store/settings_store.h"

namespace {
// Only reorders the arguments for makeWhiteLabel, so the name comes first as with the other
// controls.
QLabel* whiteLabel(const QString& name, const QString& caption, QWidget* parent) {
  return makeWhiteLabel(caption, parent, name);
}

// "1" or "0", the values InitSettings compares against when reading the settings back.
QString onOff(const TVYRCheckbox* box) {
  return box->Checked() ? QStringLiteral("1") : QStringLiteral("0");
}
}  // namespace

// Only builds the controls; no setting is read until InitSettings is called.
Tfrm_Settings::Tfrm_Settings(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frm_Settings"));
  buildControls();
}

void Tfrm_Settings::buildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  ui.Panel2 = new QWidget(this);
  ui.Panel2->setObjectName(QStringLiteral("Panel2"));
  ui.Panel2->setFixedHeight(dp(75));
  ui.Label1 = makeFrameHeading(QStringLiteral("Ustawienia"), ui.Panel2);
  outer->addWidget(ui.Panel2);

  ui.Panel1 = new QWidget(this);
  ui.Panel1->setObjectName(QStringLiteral("Panel1"));
  ui.Panel1->setFixedHeight(dp(41));
  ui.BCButtonFocus5 = new FlatButton(QStringLiteral("Moduły"), ui.Panel1);
  ui.BCButtonFocus5->setObjectName(QStringLiteral("BCButtonFocus5"));
  ui.BCButtonFocus5->setGlyph(glyphs::ImageList2(0));
  ui.BCButtonFocus5->setGlyphAtLeft(true);
  ui.BCButtonFocus5->setGeometry(0, 0, dp(120), dp(41));
  backupsButton_ = new FlatButton(QStringLiteral("Kopie zapasowe"), ui.Panel1);
  backupsButton_->setObjectName(QStringLiteral("Button_Backups"));
  backupsButton_->setGlyphAtLeft(true);
  // Placed 2 dp to the right of the Modules button. It is 200 dp wide, or wider when the caption's
  // size hint asks for more.
  backupsButton_->setGeometry(ui.BCButtonFocus5->geometry().right() + dp(2), 0,
                              std::max(dp(200), backupsButton_->sizeHint().width()), dp(41));
  outer->addWidget(ui.Panel1);

  ui.Notebook1 = new QStackedWidget(this);
  ui.Notebook1->setObjectName(QStringLiteral("Notebook1"));
  ui.Page1 = new QWidget(ui.Notebook1);
  ui.Page1->setObjectName(QStringLiteral("Page1"));
  ui.Notebook1->addWidget(ui.Page1);
  // Stretch 1 gives the pages all the height the two panels leave over.
  outer->addWidget(ui.Notebook1, 1);

  ui.GroupBox1 = new QGroupBox(QStringLiteral("Moduły"), ui.Page1);
  ui.GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  ui.GroupBox1->setGeometry(dp(24), dp(16), dp(760), dp(240));
  QPalette groupPalette = ui.GroupBox1->palette();
  // White while in use; the disabled switches keep the palette's disabled text colour.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    groupPalette.setColor(group, QPalette::WindowText, Qt::white);
  ui.GroupBox1->setPalette(groupPalette);
  // Watched by eventFilter, which turns a left-button release on the group box into
  // GroupBox1Click.
  ui.GroupBox1->installEventFilter(this);
  // The switches sit in the client area below the caption, as the form places them.
  auto* groupLayout = new QVBoxLayout(ui.GroupBox1);
  groupLayout->setContentsMargins(0, 0, 0, 0);
  auto* client = new QWidget(ui.GroupBox1);
  groupLayout->addWidget(client);

  // box points at the ui field that the loop fills. y is a design offset that dp scales.
  struct SwitchDesign {
    TVYRCheckbox** box;
    const char* name;
    int y;
    const char* caption;
    bool enabled;
  };
  // CheckBox7 and CheckBox8 are built disabled, and neither InitSettings nor Button2Click reads or
  // writes them.
  const SwitchDesign switches[] = {
      {&ui.CheckBox1, "CheckBox1", 1, "Działalność nierejestrowana", true},
      {&ui.CheckBox6, "CheckBox6", 40, "Działalność - koszty", true},
      {&ui.CheckBox2, "CheckBox2", 80, "Darowizny", true},
      {&ui.CheckBox7, "CheckBox7", 120, "Budżet domowy", false},
      {&ui.CheckBox8, "CheckBox8", 160, "Auta - dziennik eksploatacji i opłat", false},
  };
  for (const SwitchDesign& d : switches) {
    auto* box = new TVYRCheckbox(client);
    box->setObjectName(QString::fromLatin1(d.name));
    box->SetCheckBoxStyle(TVYRCheckbox::ToogleButton_Left);
    box->SetCaption(QString::fromUtf8(d.caption));
    box->SetFontColor(Qt::white);
    box->setFixedWidth(dp(537));
    box->setFixedControlHeight(dp(36));
    box->move(dp(24), dp(d.y));
    box->setEnabled(d.enabled);
    *d.box = box;
  }

  ui.Button2 = new QPushButton(QStringLiteral("Zastosuj"), ui.Page1);
  ui.Button2->setObjectName(QStringLiteral("Button2"));
  ui.Button2->setGeometry(dp(28), dp(272), dp(113), dp(38));
  ui.Label4 = whiteLabel(QStringLiteral("Label4"),
                         QStringLiteral("Po zmianie ustawień zamknij i uruchom ponownie program"), ui.Page1);
  ui.Label4->move(dp(30), dp(322));
  ui.Label4->adjustSize();
  // To the right of Apply, at the same height, wide enough for the message on one line.
  settingsApplied_ = new ConfirmationLabel(QStringLiteral("Lbl_SettingsApplied"), ui.Page1);
  settingsApplied_->setWordWrap(false);
  settingsApplied_->setGeometry(ui.Button2->geometry().right() + dp(20), ui.Button2->y(), dp(600),
                                ui.Button2->height());

  // Must run after Notebook1 and Page1 exist. The backups page goes in at index 1, so Page1 stays
  // at index 0 for BCButtonFocus5Click.
  buildBackupsPage();
  connect(ui.BCButtonFocus5, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus5Click(); }));
  connect(backupsButton_, &QAbstractButton::clicked, this, guarded([this] { showBackups(); }));
  connect(ui.Button2, &QAbstractButton::clicked, this, guarded([this] { Button2Click(); }));
}

bool Tfrm_Settings::eventFilter(QObject* watched, QEvent* event) {
  // The event is never consumed; after the click handler runs, it still goes on to QWidget's
  // filter.
  if (watched == ui.GroupBox1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    runGuarded([this] { GroupBox1Click(); });
  return QWidget::eventFilter(watched, event);
}

void Tfrm_Settings::InitSettings() {
  // A file the program refused is not read: the switches stay off and cannot be applied, and the
  // backups wait to put a good copy in its place.
  if (!databaseAvailable()) {
    ui.Button2->setEnabled(false);
    // Switches the notebook to the backups page as well as filling the list.
    showBackups();
    return;
  }
  // A switch is only ever turned on here, never off, so a value other than "1" leaves it as it
  // was.
  if (ReadSetting(QStringLiteral("Modules_Sale")) == QLatin1String("1")) ui.CheckBox1->SetChecked(true);
  if (ReadSetting(QStringLiteral("Modules_Donation")) == QLatin1String("1")) ui.CheckBox2->SetChecked(true);
  // Read like a setting that may be missing: a file not yet upgraded has no row, and reads as off.
  if (store::setting(QStringLiteral("Modules_Cost")) == QLatin1String("1")) ui.CheckBox6->SetChecked(true);
}

// The old confirmation is dismissed first. If any write throws, confirm is never reached and no
// success message appears.
void Tfrm_Settings::Button2Click() {
  settingsApplied_->dismiss();
  // WriteSetting takes the value first and the key second, the reverse of putSetting below.
  WriteSetting(onOff(ui.CheckBox2), QStringLiteral("Modules_Donation"));
  WriteSetting(onOff(ui.CheckBox1), QStringLiteral("Modules_Sale"));
  store::putSetting(QStringLiteral("Modules_Cost"), onOff(ui.CheckBox6));
  settingsApplied_->confirm(QStringLiteral("Zapisano ustawienia modułów."));
}

void Tfrm_Settings::BCButtonFocus5Click() {
  // Index 0 is Page1, the module switches.
  ui.Notebook1->setCurrentIndex(0);
}

void Tfrm_Settings::GroupBox1Click() {}
