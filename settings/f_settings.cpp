#include "settings/f_settings.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/glyphs.h"
#include "app/guard.h"
#include "controls/FlatButton.h"
#include "controls/VYR.CheckBox.h"
#include "controls/frame_parts.h"
#include "controls/scaling.h"
#include "store/db_store.h"

namespace {
QLabel* WhiteLabel(const QString& name, const QString& caption, QWidget* parent) {
  return MakeWhiteLabel(caption, parent, name);
}

QString OnOff(const TVYRCheckbox* box) {
  return box->Checked() ? QStringLiteral("1") : QStringLiteral("0");
}
}  // namespace

Tfrm_Settings::Tfrm_Settings(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frm_Settings"));
  BuildControls();
}

void Tfrm_Settings::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(Dp(75));
  Label1 = MakeFrameHeading(QStringLiteral("Ustawienia"), Panel2);
  outer->addWidget(Panel2);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(Dp(41));
  BCButtonFocus5 = new FlatButton(QStringLiteral("Moduły"), Panel1);
  BCButtonFocus5->setObjectName(QStringLiteral("BCButtonFocus5"));
  BCButtonFocus5->SetGlyph(glyphs::ImageList2(0));
  BCButtonFocus5->SetGlyphAtLeft(true);
  BCButtonFocus5->setGeometry(0, 0, Dp(120), Dp(41));
  outer->addWidget(Panel1);

  Notebook1 = new QStackedWidget(this);
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  Page1 = new QWidget(Notebook1);
  Page1->setObjectName(QStringLiteral("Page1"));
  Notebook1->addWidget(Page1);
  outer->addWidget(Notebook1, 1);

  GroupBox1 = new QGroupBox(QStringLiteral("Moduły"), Page1);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(Dp(24), Dp(16), Dp(760), Dp(240));
  QPalette groupPalette = GroupBox1->palette();
  groupPalette.setColor(QPalette::WindowText, Qt::white);
  GroupBox1->setPalette(groupPalette);
  GroupBox1->installEventFilter(this);
  // The switches sit in the client area below the caption, as the form places them.
  auto* groupLayout = new QVBoxLayout(GroupBox1);
  groupLayout->setContentsMargins(0, 0, 0, 0);
  auto* client = new QWidget(GroupBox1);
  groupLayout->addWidget(client);

  struct SwitchDesign {
    TVYRCheckbox** box;
    const char* name;
    int y;
    const char* caption;
    bool enabled;
  };
  const SwitchDesign switches[] = {
      {&CheckBox1, "CheckBox1", 1, "Działalność nierejestrowana", true},
      {&CheckBox6, "CheckBox6", 40, "Działalność - koszty", false},
      {&CheckBox2, "CheckBox2", 80, "Darowizny", true},
      {&CheckBox7, "CheckBox7", 120, "Budżet domowy", false},
      {&CheckBox8, "CheckBox8", 160, "Auta - dziennik eksploatacji i opłat", false},
  };
  for (const SwitchDesign& d : switches) {
    auto* box = new TVYRCheckbox(client);
    box->setObjectName(QString::fromLatin1(d.name));
    box->SetCheckBoxStyle(TVYRCheckbox::ToogleButton_Left);
    box->SetCaption(QString::fromUtf8(d.caption));
    box->SetFontColor(Qt::white);
    box->setFixedWidth(Dp(537));
    box->SetFixedControlHeight(Dp(36));
    box->move(Dp(24), Dp(d.y));
    box->setEnabled(d.enabled);
    *d.box = box;
  }

  Button2 = new QPushButton(QStringLiteral("Zastosuj"), Page1);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(Dp(28), Dp(272), Dp(113), Dp(38));
  Label4 = WhiteLabel(QStringLiteral("Label4"),
                      QStringLiteral("Po zmianie ustawień zamknij i uruchom ponownie program"), Page1);
  Label4->move(Dp(30), Dp(322));
  Label4->adjustSize();

  connect(BCButtonFocus5, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus5Click(); }));
  connect(Button2, &QAbstractButton::clicked, this, Guarded([this] { Button2Click(); }));
}

bool Tfrm_Settings::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GroupBox1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    RunGuarded([this] { GroupBox1Click(); });
  return QWidget::eventFilter(watched, event);
}

void Tfrm_Settings::InitSettings() {
  if (ReadSetting(QStringLiteral("Modules_Sale")) == QLatin1String("1")) CheckBox1->SetChecked(true);
  if (ReadSetting(QStringLiteral("Modules_Donation")) == QLatin1String("1")) CheckBox2->SetChecked(true);
}

void Tfrm_Settings::Button2Click() {
  WriteSetting(OnOff(CheckBox2), QStringLiteral("Modules_Donation"));
  WriteSetting(OnOff(CheckBox1), QStringLiteral("Modules_Sale"));
}

void Tfrm_Settings::BCButtonFocus5Click() {
  Notebook1->setCurrentIndex(0);
}

void Tfrm_Settings::GroupBox1Click() {}
