#include "app/Mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "app/frameless.h"
#include "base/app_paths.h"
#include "base/desktop.h"
#include "base/dialogs.h"
#include "base/glyphs.h"
#include "base/guard.h"
#include "buildinfo.h"
#include "controls/VYR.DarkMode.h"
#include "controls/flat_button.h"
#include "controls/frame_parts.h"
#include "controls/scaling.h"
#include "costs/frm_costs.h"
#include "donations/frm_donations.h"
#include "sale/frm_sale.h"
#include "settings/f_settings.h"
#include "store/backups.h"
#include "store/db_store.h"
#include "store/schema.h"
#include "store/settings_store.h"
#include "update/appupdate.h"

namespace {
constexpr int kBusyWaitMs = 5000;      // how long a statement waits for another program's lock
constexpr int kRetryBusyWaitMs = 200;  // the same while the start waits for a file in use
constexpr int kRetryIntervalMs = 2000;
// The largest frame's design size (the sales frame's), and the window's usual first size.
constexpr QSize kLargestFrameDesign(1154, 752);
constexpr QSize kUsualDesign(1130, 688);
const QString kGeometryKey = QStringLiteral("MainWindow/geometry");
const QString kMaximisedKey = QStringLiteral("MainWindow/maximized");

// The screen that shows enough of a window at `r` to take it by its title bar, if any.
QScreen* screenHolding(const QRect& r) {
  const QRect titleBand(r.topLeft(), QSize(r.width(), qMin(r.height(), dp(57))));
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect seen = s->availableGeometry().intersected(titleBand);
    if (seen.width() >= qMin(titleBand.width(), dp(150)) && seen.height() >= qMin(titleBand.height(), dp(30))) return s;
  }
  return nullptr;
}

// The title bar: forwards the bare panel's mouse actions to the form's handlers.
class TitleBar : public QWidget {
 public:
  TitleBar(Tf_AppForm* form, QWidget* parent) : QWidget(parent), form_(form) {
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(32, 32, 32));
    setPalette(p);
    setProperty("Tag", 1);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    runGuarded([&] { form_->panel_TopMouseDown(e->button(), pos.x(), pos.y()); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    runGuarded([&] { form_->panel_TopMouseMove(e->buttons(), pos.x(), pos.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) form_->panel_TopMouseUp();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) runGuarded([&] { form_->Form_IconsClick(this); });
  }

 private:
  Tf_AppForm* form_;
};

FlatButton* titleButton(QWidget* parent, const QString& name, int designWidth, const QString& caption = {}) {
  auto* b = new FlatButton(caption, parent);
  b->setObjectName(name);
  b->setFixedSize(dp(designWidth), dp(57));
  return b;
}

}  // namespace

Tf_AppForm::Tf_AppForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("f_AppForm"));
  setWindowTitle(QStringLiteral("Quillmoor :: Tallyrook"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(38, 40, 39));
  setPalette(p);
  frameless_ = new FramelessWindow(this);
  setConverterWait(dialogs::waitForConverter);
  buildControls();
  restoreWindowGeometry();
  dialogs::setParentWindow(this);
  runGuarded([this] { FormCreate(); });
}

Tf_AppForm::~Tf_AppForm() = default;

void Tf_AppForm::buildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  ui.panel_Top = new TitleBar(this, this);
  ui.panel_Top->setObjectName(QStringLiteral("panel_Top"));
  ui.panel_Top->setFixedHeight(dp(57));
  auto* top = new QHBoxLayout(ui.panel_Top);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  ui.btn_mnu = titleButton(ui.panel_Top, QStringLiteral("btn_mnu"), 60);
  ui.btn_mnu->hide();
  ui.b_AppTitle =
      titleButton(ui.panel_Top, QStringLiteral("b_AppTitle"), 276, QStringLiteral("Quillmoor :: Tallyrook"));
  // The program's name is part of the bar: presses, drags and double clicks go to the bar itself.
  ui.b_AppTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
  ui.b_AppTitle->setFocusPolicy(Qt::NoFocus);
  ui.b_AppUrl =
      titleButton(ui.panel_Top, QStringLiteral("b_AppUrl"), 180, QUrl(QString::fromUtf8(buildinfo::kMakerUrl)).host());
  ui.BCButtonFocus4 = titleButton(ui.panel_Top, QStringLiteral("BCButtonFocus4"), 66);
  ui.BCButtonFocus4->SetTag(0);
  ui.BCButtonFocus4->setGlyph(glyphs::ImageList1(1));
  ui.BCButtonFocus4->setToolTip(QStringLiteral("Minimalizuj"));
  ui.bMaximize = titleButton(ui.panel_Top, QStringLiteral("bMaximize"), 66);
  ui.bMaximize->SetTag(1);
  ui.bMaximize->setGlyph(glyphs::ImageList1(2));
  ui.bMaximize->setToolTip(QStringLiteral("Maksymalizuj"));
  ui.BCButtonFocus6 = titleButton(ui.panel_Top, QStringLiteral("BCButtonFocus6"), 123);
  ui.BCButtonFocus6->SetTag(2);
  ui.BCButtonFocus6->setGlyph(glyphs::ImageList1(0));
  ui.BCButtonFocus6->setToolTip(QStringLiteral("Zamknij"));
  // Like a window system's own title bar, the bar's buttons take no focus: the window's first
  // focus and Tab start at the module buttons.
  for (FlatButton* b : {ui.btn_mnu, ui.b_AppUrl, ui.BCButtonFocus4, ui.bMaximize, ui.BCButtonFocus6})
    b->setFocusPolicy(Qt::NoFocus);
  top->addWidget(ui.btn_mnu);
  top->addWidget(ui.b_AppTitle);
  top->addStretch(1);
  top->addWidget(ui.b_AppUrl);
  top->addWidget(ui.BCButtonFocus4);
  top->addWidget(ui.bMaximize);
  top->addWidget(ui.BCButtonFocus6);
  outer->addWidget(ui.panel_Top);

  auto* body = new QHBoxLayout();
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  ui.Panel1 = new QWidget(this);
  ui.Panel1->setObjectName(QStringLiteral("Panel1"));
  ui.Panel1->setFixedWidth(dp(328));
  auto* column = new QVBoxLayout(ui.Panel1);
  column->setContentsMargins(dp(5), dp(4), dp(5), dp(4));
  column->setSpacing(dp(3));
  auto moduleButton = [this](const QString& name, const QString& caption) {
    auto* b = new FlatButton(caption, ui.Panel1);
    b->setObjectName(name);
    b->setFixedSize(dp(318), dp(57));
    return b;
  };
  ui.BCButtonFocus3 = moduleButton(QStringLiteral("BCButtonFocus3"), QStringLiteral("Działalność nierejestrowana"));
  costsButton_ = moduleButton(QStringLiteral("Button_ModuleCosts"), QStringLiteral("Działalność - koszty"));
  ui.BCButtonFocus5 = moduleButton(QStringLiteral("BCButtonFocus5"), QStringLiteral("Darowizny"));
  ui.BCButtonFocus7 = moduleButton(QStringLiteral("BCButtonFocus7"), QStringLiteral("Ustawienia"));
  // Alt+1…Alt+3 as they always were, the costs module, which came later, Alt+4; the open module's
  // button looks pressed, marked on its left.
  const std::pair<FlatButton*, int> keys[] = {
      {ui.BCButtonFocus3, Qt::Key_1}, {ui.BCButtonFocus5, Qt::Key_2}, {ui.BCButtonFocus7, Qt::Key_3}, {costsButton_, Qt::Key_4}};
  for (const auto& [b, key] : keys) {
    b->setShortcut(QKeySequence(Qt::ALT | key));
    b->setToolTip(b->shortcut().toString(QKeySequence::NativeText));
    b->setCurrentMarkEdge(Qt::LeftEdge);
  }
  ui.BCButtonFocus3->hide();
  costsButton_->hide();
  ui.BCButtonFocus5->hide();
  column->addWidget(ui.BCButtonFocus3);
  column->addWidget(costsButton_);
  column->addWidget(ui.BCButtonFocus5);
  column->addStretch(1);
  column->addWidget(ui.BCButtonFocus7);
  body->addWidget(ui.Panel1);

  ui.ScrollBox1 = new QScrollArea(this);
  ui.ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ui.ScrollBox1->setFrameShape(QFrame::NoFrame);
  ui.ScrollBox1->setWidgetResizable(true);
  ui.ScrollBox1->setContentsMargins(dp(5), dp(5), dp(5), dp(5));
  body->addWidget(ui.ScrollBox1, 1);
  outer->addLayout(body, 1);

  for (FlatButton* b : {ui.BCButtonFocus4, ui.bMaximize, ui.BCButtonFocus6})
    connect(b, &QAbstractButton::clicked, this, [this, b] { runGuarded([&] { Form_IconsClick(b); }); });
  // Opens once on a single click; the second press of a double click, and the double click itself,
  // do nothing (nor do they reach the bar).
  connectStoringButton(ui.b_AppUrl, this, [this] { b_AppUrlClick(); });
  connect(ui.BCButtonFocus3, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus3Click(); }));
  connect(ui.BCButtonFocus5, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus5Click(); }));
  connect(costsButton_, &QAbstractButton::clicked, this, guarded([this] { openCosts(); }));
  connect(ui.BCButtonFocus7, &QAbstractButton::clicked, this, guarded([this] { BCButtonFocus7Click(); }));
}

void Tf_AppForm::FormCreate() {
  SetRoundCorners(true);
  // Without its folder the program still opens, with nothing it could store.
  runGuarded([] { InitAppFolders(); });
  connectDbObjects(DatabaseFile);
  if (AppDataDir.isEmpty()) DbConnection->refuse(QStringLiteral("Brak folderu danych programu."));
  ForceDarkAppMode();
  ApplyDarkStyle(this);
}

void Tf_AppForm::closeEvent(QCloseEvent* event) {
  // The frame that waits for the converter must not go while it waits: stop the converter first,
  // close when its handler is done.
  if (dialogs::converterRunning()) {
    dialogs::cancelConverter(this);
    event->ignore();
    return;
  }
  // Nor while a viewer is being started (at most 5 seconds): it closes once that is done.
  if (desktop::waiting()) {
    event->ignore();
    QTimer::singleShot(200, this, &QWidget::close);
    return;
  }
  QWidget::closeEvent(event);
  if (event->isAccepted()) saveWindowGeometry();
}

void Tf_AppForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Also when the window system maximises or restores the window.
  if (event->type() == QEvent::WindowStateChange && ui.bMaximize) updateMaximiseButton();
}

QString Tf_AppForm::settingsFile() {
  return userSettingsFile();
}

QSize Tf_AppForm::firstWindowSize(const QSize& available) const {
  const QSize usual(dp(kUsualDesign.width()), dp(kUsualDesign.height()));
  const QMargins around = ui.ScrollBox1->contentsMargins();
  const QSize roomy(ui.Panel1->width() + dp(kLargestFrameDesign.width()) + around.left() + around.right(),
                    ui.panel_Top->height() + dp(kLargestFrameDesign.height()) + around.top() + around.bottom());
  const QSize wanted = roomy.expandedTo(usual);
  return available.width() >= wanted.width() && available.height() >= wanted.height() ? wanted : usual;
}

void Tf_AppForm::restoreWindowGeometry() {
  const QSettings settings(settingsFile(), QSettings::IniFormat);
  const QRect saved = settings.value(kGeometryKey).toRect();
  if (QScreen* s = saved.isValid() ? screenHolding(saved) : nullptr) {
    QRect r = saved;
    // A screen that became smaller than the window: as large as its work area, inside it.
    const QRect work = s->availableGeometry();
    if (r.width() > work.width() || r.height() > work.height()) {
      r.setSize(r.size().boundedTo(work.size()));
      r.moveTopLeft(QPoint(qBound(work.left(), r.left(), work.right() - r.width() + 1),
                           qBound(work.top(), r.top(), work.bottom() - r.height() + 1)));
    }
    setGeometry(r);
    if (settings.value(kMaximisedKey).toBool()) setMaximised(true);
    return;
  }
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  resize(firstWindowSize(s ? s->availableGeometry().size() : QSize()));
  if (s) move(s->availableGeometry().center() - rect().center());
}

void Tf_AppForm::saveWindowGeometry() const {
  QSettings settings(settingsFile(), QSettings::IniFormat);
  const QRect normal = normalGeometry();
  settings.setValue(kGeometryKey, normal.isValid() ? normal : geometry());
  settings.setValue(kMaximisedKey, isMaximised());
  settings.sync();
}

void Tf_AppForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  runGuarded([this] { FormShow(); });
}

void Tf_AppForm::FormShow() {
  if (!translator_) {
    translator_ = new QTranslator(qApp);
    const QString beside = QCoreApplication::applicationDirPath();
    if (translator_->load(QStringLiteral("qtbase_pl"), beside) ||
        translator_->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(translator_);
  }
  if (databaseAvailable()) {
    const int created = CreateDatabase();
    switch (created) {
      case 0: dialogs::showMessage(QStringLiteral("Utworzono bazę danych.")); break;
      case 1: dialogs::showMessage(QStringLiteral("Nie można utworzyć bazy danych!")); break;
      case 2: dialogs::showMessage(QStringLiteral("Nie można sprawdzić, czy baza danych istnieje!")); break;
      default: break;
    }
    if (created == 0 || created == -1) openDatabase();
  }
  CheckForUpdate(218);
}

void Tf_AppForm::openDatabase() {
  const store::FileCheck check = store::checkDatabaseFile();
  if (check.state == store::FileState::Busy) {
    // Told once; then asked again now and then, without the long wait, until the file is free.
    if (!retryOpen_) {
      dialogs::showMessage(check.message);
      DbConnection->setBusyTimeout(kRetryBusyWaitMs);
      retryOpen_ = new QTimer(this);
      retryOpen_->setInterval(kRetryIntervalMs);
      connect(retryOpen_, &QTimer::timeout, this, guarded([this] { openDatabase(); }));
      retryOpen_->start();
    }
    return;
  }
  if (retryOpen_) {
    retryOpen_->deleteLater();
    retryOpen_ = nullptr;
    DbConnection->setBusyTimeout(kBusyWaitMs);
  }
  if (!check.message.isEmpty()) dialogs::showMessage(check.message);
  if (check.state == store::FileState::Foreign) return;
  // A copy a day, taken before any upgrade step changes the file. A failed one is said once and
  // stops nothing.
  try {
    if (store::backupDue()) {
      store::makeBackup(store::BackupKind::Automatic);
      store::rotateBackups();
    }
  } catch (const AppError& e) {
    dialogs::showMessage(e.text());
  }
  // A new file is created as version 1 and then brought up to date like any older one.
  if (check.state == store::FileState::Ready) store::upgradeDatabase();
  if (ReadSetting(QStringLiteral("Modules_Sale")) == QLatin1String("1")) ui.BCButtonFocus3->setVisible(true);
  if (ReadSetting(QStringLiteral("Modules_Donation")) == QLatin1String("1")) ui.BCButtonFocus5->setVisible(true);
  if (store::setting(QStringLiteral("Modules_Cost")) == QLatin1String("1")) costsButton_->setVisible(true);
}

bool Tf_AppForm::isMaximised() const {
  return windowState() & Qt::WindowMaximized;
}

void Tf_AppForm::Form_IconsClick(QObject* sender) {
  ignoreNextMove_ = true;
  const int tag = sender ? sender->property("Tag").toInt() : -1;
  switch (tag) {
    case 0: showMinimized(); break;
    case 1:
      ignoreNextMove_ = true;
      setMaximised(!isMaximised());
      break;
    case 2: close(); break;
    default: break;
  }
}

void Tf_AppForm::setMaximised(bool maximised) {
  if (maximised) {
    // Maximise to the work area of the nearest monitor, never over the task bar.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect work = s->availableGeometry();
    setMaximumSize(work.x() + work.width(), work.y() + work.height());
    // Before the first show (a window left maximised) it is shown maximised.
    if (isVisible())
      showMaximized();
    else
      setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
  } else {
    showNormal();
  }
  updateMaximiseButton();
}

void Tf_AppForm::updateMaximiseButton() {
  const bool maximised = isMaximised();
  ui.bMaximize->setGlyph(glyphs::ImageList1(maximised ? 3 : 2));
  ui.bMaximize->setToolTip(maximised ? QStringLiteral("Przywróć") : QStringLiteral("Maksymalizuj"));
  SetRoundCorners(!maximised);
}

void Tf_AppForm::panel_TopMouseDown(Qt::MouseButton, int X, int Y) {
  dragStart_ = QPoint(X, Y);
  dragging_ = false;
  systemMoving_ = false;
}

void Tf_AppForm::panel_TopMouseMove(Qt::MouseButtons buttons, int X, int Y) {
  const bool ignore = ignoreNextMove_;
  ignoreNextMove_ = false;
  if (ignore || systemMoving_ || !(buttons & Qt::LeftButton)) return;
  const QPoint delta = QPoint(X, Y) - dragStart_;
  if (!dragging_) {
    // A press that hardly moves is a click, or half of a double click.
    if (delta.manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    // The window system's own move where it offers one (the only one under Wayland); it follows
    // the pointer until the button is released.
    if (QWindow* w = windowHandle(); w && w->startSystemMove()) {
      systemMoving_ = true;
      return;
    }
  }
  // X and Y are the bar's own coordinates, and the bar moves with the window: the press point
  // stays under the pointer.
  move(pos() + delta);
}

void Tf_AppForm::panel_TopMouseUp() {
  dragging_ = false;
  systemMoving_ = false;
}

void Tf_AppForm::b_AppUrlClick() {
  desktop::open(QUrl(QString::fromUtf8(buildinfo::kMakerUrl)));
}

void Tf_AppForm::markModule(FlatButton* button) {
  for (FlatButton* b : {ui.BCButtonFocus3, costsButton_, ui.BCButtonFocus5, ui.BCButtonFocus7})
    b->setCurrent(b == button);
}

void Tf_AppForm::closeModuleFrames() {
  markModule(nullptr);
  if (ui.ScrollBox1->widget()) ui.ScrollBox1->takeWidget();
  delete SaleFrame.data();
  SaleFrame = nullptr;
  delete DonationsFrame.data();
  DonationsFrame = nullptr;
  delete costsFrame.data();
  costsFrame = nullptr;
  delete SettingsFrame.data();
  SettingsFrame = nullptr;
}

template <typename Frame>
Frame* Tf_AppForm::openFrame(QPointer<Frame>& reference) {
  closeModuleFrames();
  auto* frame = new Frame(this);
  reference = frame;
  ui.ScrollBox1->setWidget(frame);
  // Frames come after the window was styled; give them the same dark look.
  ApplyDarkStyle(frame);
  frame->setVisible(true);
  return frame;
}

void Tf_AppForm::BCButtonFocus3Click() {
  TFrame_Sale* frame = openFrame(SaleFrame);
  markModule(ui.BCButtonFocus3);
  frame->InitFrame();
}
void Tf_AppForm::BCButtonFocus5Click() {
  TFrame_Donations* frame = openFrame(DonationsFrame);
  markModule(ui.BCButtonFocus5);
  frame->InitDonations();
}
void Tf_AppForm::openCosts() {
  TFrame_Costs* frame = openFrame(costsFrame);
  markModule(costsButton_);
  frame->initCosts();
}
void Tf_AppForm::BCButtonFocus7Click() {
  Tfrm_Settings* frame = openFrame(SettingsFrame);
  markModule(ui.BCButtonFocus7);
  // A backup put in place of the database brings the modules its settings switch on.
  connect(frame, &Tfrm_Settings::databaseReplaced, this, guarded([this] { openDatabase(); }));
  frame->InitSettings();
}

void Tf_AppForm::SetRoundCorners(bool rounded) {
  frameless_->setRounded(rounded);
}
