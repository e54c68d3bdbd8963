#include "app/Mainform.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "app/app_paths.h"
#include "app/desktop.h"
#include "app/dialogs.h"
#include "app/glyphs.h"
#include "app/guard.h"
#include "buildinfo.h"
#include "controls/FlatButton.h"
#include "controls/VYR.DarkMode.h"
#include "controls/scaling.h"
#include "donations/frm_donations.h"
#include "sale/frm_sale.h"
#include "settings/f_settings.h"
#include "store/db_store.h"
#include "update/appupdate.h"

namespace {
constexpr int kResizeBand = 10;  // screen pixels, not scaled
constexpr int kCornerRadius = 8;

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
    RunGuarded([&] { form_->panel_TopMouseDown(e->button(), pos.x(), pos.y()); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    RunGuarded([&] { form_->panel_TopMouseMove(e->buttons(), pos.x(), pos.y()); });
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) RunGuarded([&] { form_->Form_IconsClick(this); });
  }

 private:
  Tf_AppForm* form_;
};

FlatButton* TitleButton(QWidget* parent, const QString& name, int designWidth, const QString& caption = {}) {
  auto* b = new FlatButton(caption, parent);
  b->setObjectName(name);
  b->setFixedSize(Dp(designWidth), Dp(57));
  return b;
}

Qt::Edges EdgesOf(int code) {
  switch (code) {
    case hit::kLeft: return Qt::LeftEdge;
    case hit::kRight: return Qt::RightEdge;
    case hit::kTop: return Qt::TopEdge;
    case hit::kBottom: return Qt::BottomEdge;
    case hit::kTopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case hit::kTopRight: return Qt::TopEdge | Qt::RightEdge;
    case hit::kBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case hit::kBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
  }
}

Qt::CursorShape CursorOf(int code) {
  switch (code) {
    case hit::kLeft:
    case hit::kRight: return Qt::SizeHorCursor;
    case hit::kTop:
    case hit::kBottom: return Qt::SizeVerCursor;
    case hit::kTopLeft:
    case hit::kBottomRight: return Qt::SizeFDiagCursor;
    case hit::kTopRight:
    case hit::kBottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}
}  // namespace

int ResizeHitTest(const QPoint& screenPos, const QRect& outer, int defaultResult) {
  const int left = screenPos.x() - outer.x();
  const int right = outer.x() + outer.width() - screenPos.x();
  const int top = screenPos.y() - outer.y();
  const int bottom = outer.y() + outer.height() - screenPos.y();
  if (top < kResizeBand && left < kResizeBand) return hit::kTopLeft;
  if (top < kResizeBand && right < kResizeBand) return hit::kTopRight;
  if (bottom < kResizeBand && left < kResizeBand) return hit::kBottomLeft;
  if (bottom < kResizeBand && right < kResizeBand) return hit::kBottomRight;
  if (top < kResizeBand) return hit::kTop;
  if (left < kResizeBand) return hit::kLeft;
  if (bottom < kResizeBand) return hit::kBottom;
  if (right < kResizeBand) return hit::kRight;
  return defaultResult;
}

Tf_AppForm::Tf_AppForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("f_AppForm"));
  setWindowTitle(QStringLiteral("Quillmoor :: Tallyrook"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(38, 40, 39));
  setPalette(p);
  BuildControls();
  resize(Dp(1130), Dp(688));
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  qApp->installEventFilter(this);
  dialogs::SetParentWindow(this);
  RunGuarded([this] { FormCreate(); });
}

Tf_AppForm::~Tf_AppForm() {
  qApp->removeEventFilter(this);
  if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

void Tf_AppForm::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  panel_Top = new TitleBar(this, this);
  panel_Top->setObjectName(QStringLiteral("panel_Top"));
  panel_Top->setFixedHeight(Dp(57));
  auto* top = new QHBoxLayout(panel_Top);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  btn_mnu = TitleButton(panel_Top, QStringLiteral("btn_mnu"), 60);
  btn_mnu->hide();
  b_AppTitle = TitleButton(panel_Top, QStringLiteral("b_AppTitle"), 276, QStringLiteral("Quillmoor :: Tallyrook"));
  b_AppUrl =
      TitleButton(panel_Top, QStringLiteral("b_AppUrl"), 180, QUrl(QString::fromUtf8(buildinfo::kMakerUrl)).host());
  BCButtonFocus4 = TitleButton(panel_Top, QStringLiteral("BCButtonFocus4"), 66);
  BCButtonFocus4->SetTag(0);
  BCButtonFocus4->SetGlyph(glyphs::ImageList1(1));
  BCButtonFocus4->setToolTip(QStringLiteral("Minimalizuj"));
  bMaximize = TitleButton(panel_Top, QStringLiteral("bMaximize"), 66);
  bMaximize->SetTag(1);
  bMaximize->SetGlyph(glyphs::ImageList1(2));
  bMaximize->setToolTip(QStringLiteral("Maksymalizuj"));
  BCButtonFocus6 = TitleButton(panel_Top, QStringLiteral("BCButtonFocus6"), 123);
  BCButtonFocus6->SetTag(2);
  BCButtonFocus6->SetGlyph(glyphs::ImageList1(0));
  BCButtonFocus6->setToolTip(QStringLiteral("Zamknij"));
  top->addWidget(btn_mnu);
  top->addWidget(b_AppTitle);
  top->addStretch(1);
  top->addWidget(b_AppUrl);
  top->addWidget(BCButtonFocus4);
  top->addWidget(bMaximize);
  top->addWidget(BCButtonFocus6);
  outer->addWidget(panel_Top);

  auto* body = new QHBoxLayout();
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedWidth(Dp(328));
  auto* column = new QVBoxLayout(Panel1);
  column->setContentsMargins(Dp(5), Dp(4), Dp(5), Dp(4));
  column->setSpacing(Dp(3));
  auto moduleButton = [this](const QString& name, const QString& caption) {
    auto* b = new FlatButton(caption, Panel1);
    b->setObjectName(name);
    b->setFixedSize(Dp(318), Dp(57));
    return b;
  };
  BCButtonFocus3 = moduleButton(QStringLiteral("BCButtonFocus3"), QStringLiteral("Działalność nierejestrowana"));
  BCButtonFocus5 = moduleButton(QStringLiteral("BCButtonFocus5"), QStringLiteral("Darowizny"));
  BCButtonFocus7 = moduleButton(QStringLiteral("BCButtonFocus7"), QStringLiteral("Ustawienia"));
  BCButtonFocus3->hide();
  BCButtonFocus5->hide();
  column->addWidget(BCButtonFocus3);
  column->addWidget(BCButtonFocus5);
  column->addStretch(1);
  column->addWidget(BCButtonFocus7);
  body->addWidget(Panel1);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setWidgetResizable(true);
  ScrollBox1->setContentsMargins(Dp(5), Dp(5), Dp(5), Dp(5));
  body->addWidget(ScrollBox1, 1);
  outer->addLayout(body, 1);

  for (FlatButton* b : {BCButtonFocus4, bMaximize, BCButtonFocus6})
    connect(b, &QAbstractButton::clicked, this, [this, b] { RunGuarded([&] { Form_IconsClick(b); }); });
  connect(b_AppUrl, &QAbstractButton::clicked, this, Guarded([this] { b_AppUrlClick(); }));
  connect(BCButtonFocus3, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus3Click(); }));
  connect(BCButtonFocus5, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus5Click(); }));
  connect(BCButtonFocus7, &QAbstractButton::clicked, this, Guarded([this] { BCButtonFocus7Click(); }));
}

void Tf_AppForm::FormCreate() {
  SetRoundCorners(true);
  InitAppFolders();
  ConnectDbObjects(DatabaseFile);
  ForceDarkAppMode();
  ApplyDarkStyle(this);
}

void Tf_AppForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  RunGuarded([this] { FormShow(); });
}

void Tf_AppForm::FormShow() {
  if (!translator_) {
    translator_ = new QTranslator(qApp);
    const QString beside = QCoreApplication::applicationDirPath();
    if (translator_->load(QStringLiteral("qtbase_pl"), beside) ||
        translator_->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(translator_);
  }
  switch (CreateDatabase()) {
    case 0: dialogs::ShowMessage(QStringLiteral("Utworzono bazę danych.")); break;
    case 1: dialogs::ShowMessage(QStringLiteral("Nie można utworzyć bazy danych!")); break;
    case 2: dialogs::ShowMessage(QStringLiteral("Nie można sprawdzić, czy baza danych istnieje!")); break;
    default: break;
  }
  if (ReadSetting(QStringLiteral("Modules_Sale")) == QLatin1String("1")) BCButtonFocus3->setVisible(true);
  if (ReadSetting(QStringLiteral("Modules_Donation")) == QLatin1String("1")) BCButtonFocus5->setVisible(true);
  CheckForUpdate(218);
}

bool Tf_AppForm::IsMaximised() const {
  return windowState() & Qt::WindowMaximized;
}

void Tf_AppForm::Form_IconsClick(QObject* sender) {
  ignoreNextMove_ = true;
  const int tag = sender ? sender->property("Tag").toInt() : -1;
  switch (tag) {
    case 0: showMinimized(); break;
    case 1:
      ignoreNextMove_ = true;
      if (IsMaximised()) {
        showNormal();
        bMaximize->SetGlyph(glyphs::ImageList1(2));
        bMaximize->setToolTip(QStringLiteral("Maksymalizuj"));
      } else {
        // Maximise to the work area of the nearest monitor, never over the task bar.
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect work = s->availableGeometry();
        setMaximumSize(work.x() + work.width(), work.y() + work.height());
        showMaximized();
        bMaximize->SetGlyph(glyphs::ImageList1(3));
        bMaximize->setToolTip(QStringLiteral("Przywróć"));
      }
      SetRoundCorners(!IsMaximised());
      break;
    case 2: close(); break;
    default: break;
  }
}

void Tf_AppForm::panel_TopMouseDown(Qt::MouseButton, int X, int Y) {
  dragStart_ = QPoint(X, Y);
}

void Tf_AppForm::panel_TopMouseMove(Qt::MouseButtons buttons, int X, int Y) {
  if (!ignoreNextMove_ && (buttons & Qt::LeftButton)) move(x() + (X - dragStart_.x()), y() + (Y - dragStart_.y()));
  ignoreNextMove_ = false;
}

void Tf_AppForm::b_AppUrlClick() {
  desktop::Open(QUrl(QString::fromUtf8(buildinfo::kMakerUrl)));
}

void Tf_AppForm::CloseModuleFrames() {
  if (ScrollBox1->widget()) ScrollBox1->takeWidget();
  delete SaleFrame.data();
  SaleFrame = nullptr;
  delete DonationsFrame.data();
  DonationsFrame = nullptr;
  delete SettingsFrame.data();
  SettingsFrame = nullptr;
}

template <typename Frame>
Frame* Tf_AppForm::OpenFrame(QPointer<Frame>& reference) {
  CloseModuleFrames();
  auto* frame = new Frame(this);
  reference = frame;
  ScrollBox1->setWidget(frame);
  // Frames come after the window was styled; give them the same dark look.
  ApplyDarkStyle(frame);
  frame->setVisible(true);
  return frame;
}

void Tf_AppForm::BCButtonFocus3Click() {
  OpenFrame(SaleFrame)->InitFrame();
}
void Tf_AppForm::BCButtonFocus5Click() {
  OpenFrame(DonationsFrame)->InitDonations();
}
void Tf_AppForm::BCButtonFocus7Click() {
  OpenFrame(SettingsFrame)->InitSettings();
}

void Tf_AppForm::SetRoundCorners(bool rounded) {
  roundCorners_ = rounded;
  UpdateCorners();
}

void Tf_AppForm::UpdateCorners() {
  if (!roundCorners_ || IsMaximised()) {
    clearMask();
    return;
  }
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void Tf_AppForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateCorners();
}

void Tf_AppForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) UpdateCorners();
}

bool Tf_AppForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && windowHandle()) return HandleResizeEvent(this, event);
  return QWidget::eventFilter(watched, event);
}

bool Tf_AppForm::HandleResizeEvent(QWidget*, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Leave && resizeEdge_ == hit::kClient) {
    if (cursorEdge_ != hit::kClient) QGuiApplication::restoreOverrideCursor();
    cursorEdge_ = hit::kClient;
    return false;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
  auto* me = static_cast<QMouseEvent*>(event);
  const QPoint global = me->globalPosition().toPoint();

  if (resizeEdge_ != hit::kClient) {
    if (type == QEvent::MouseMove) {
      QRect g = resizeStartGeometry_;
      const QPoint d = global - resizeStartPos_;
      const Qt::Edges edges = EdgesOf(resizeEdge_);
      if (edges & Qt::LeftEdge) g.setLeft(qMin(g.left() + d.x(), g.right() - minimumWidth()));
      if (edges & Qt::RightEdge) g.setRight(g.right() + d.x());
      if (edges & Qt::TopEdge) g.setTop(qMin(g.top() + d.y(), g.bottom() - minimumHeight()));
      if (edges & Qt::BottomEdge) g.setBottom(g.bottom() + d.y());
      setGeometry(g);
    } else if (type == QEvent::MouseButtonRelease) {
      resizeEdge_ = hit::kClient;
    }
    return true;
  }
  if (IsMaximised()) return false;

  const int code = ResizeHitTest(global, frameGeometry(), hit::kClient);
  if (type == QEvent::MouseMove && me->buttons() == Qt::NoButton) {
    if (code != cursorEdge_) {
      if (cursorEdge_ != hit::kClient) QGuiApplication::restoreOverrideCursor();
      if (code != hit::kClient) QGuiApplication::setOverrideCursor(CursorOf(code));
      cursorEdge_ = code;
    }
    return false;
  }
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && code != hit::kClient) {
    if (!windowHandle()->startSystemResize(EdgesOf(code))) {
      resizeEdge_ = code;
      resizeStartPos_ = global;
      resizeStartGeometry_ = geometry();
    }
    return true;
  }
  return false;
}
