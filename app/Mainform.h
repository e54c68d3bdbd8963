#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QScrollArea;
class QFrame;
class QTimer;
class QTranslator;
class FlatButton;
class FramelessWindow;
class TFrame_Sale;
class TFrame_Donations;
class TFrame_Costs;
class Tfrm_Settings;

// The main window: its own title bar, the module buttons and the client area for one frame.
class Tf_AppForm : public QWidget {
  Q_OBJECT
 public:
  explicit Tf_AppForm(QWidget* parent = nullptr);
  ~Tf_AppForm() override;

  // Title-bar action by the sender's Tag: 0 minimise, 1 maximise/restore, 2 close.
  void Form_IconsClick(QObject* sender);
  void panel_TopMouseDown(Qt::MouseButton button, int X, int Y);
  void panel_TopMouseMove(Qt::MouseButtons buttons, int X, int Y);
  void panel_TopMouseUp();
  void BCButtonFocus3Click();
  void BCButtonFocus5Click();
  void BCButtonFocus7Click();
  // "Działalność - koszty".
  void openCosts();
  void b_AppUrlClick();
  void SetRoundCorners(bool rounded);
  bool isMaximised() const;

  // The size of a first start on a screen whose work area is `available`: room for the largest
  // frame's design size beside the module column and below the title bar where the screen has
  // it, else the usual 1130 × 688 (design values).
  QSize firstWindowSize(const QSize& available) const;
  // The settings file that keeps the window's size, position and maximised state between starts:
  // <organisation>/<application>.conf under the user's configuration folder.
  static QString settingsFile();

  // The open module frame; at most one is non-null.
  QPointer<TFrame_Sale> SaleFrame;
  QPointer<TFrame_Donations> DonationsFrame;
  QPointer<TFrame_Costs> costsFrame;
  QPointer<Tfrm_Settings> SettingsFrame;

  // The window's controls, by the names the form gives them.
  struct Ui {
    QWidget* panel_Top = nullptr;
    FlatButton* btn_mnu = nullptr;
    FlatButton* b_AppTitle = nullptr;
    FlatButton* b_AppUrl = nullptr;
    FlatButton* BCButtonFocus4 = nullptr;
    FlatButton* bMaximize = nullptr;
    FlatButton* BCButtonFocus6 = nullptr;
    QWidget* Panel1 = nullptr;
    FlatButton* BCButtonFocus3 = nullptr;
    FlatButton* BCButtonFocus5 = nullptr;
    FlatButton* BCButtonFocus7 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
  } ui;
  // The costs module's button, between the sales and the donations.
  FlatButton* costsButton() const { return costsButton_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  // Checks the file, brings it up to date and shows the module buttons its settings switch on.
  void openDatabase();
  void buildControls();
  void closeModuleFrames();
  // Shows which module is open: its button looks pressed, the others not (nullptr: none).
  void markModule(FlatButton* button);
  // The window as it was left (a geometry still on an available screen), else the first size,
  // centred.
  void restoreWindowGeometry();
  void saveWindowGeometry() const;
  void setMaximised(bool maximised);
  void updateMaximiseButton();
  template <typename Frame>
  Frame* openFrame(QPointer<Frame>& reference);

  FramelessWindow* frameless_ = nullptr;
  QPoint dragStart_;
  bool dragging_ = false;      // the pointer went beyond the drag distance since the press
  bool systemMoving_ = false;  // the window system moves the window until the button is released
  bool ignoreNextMove_ = false;
  bool shown_ = false;
  QTranslator* translator_ = nullptr;
  FlatButton* costsButton_ = nullptr;
  QTimer* retryOpen_ = nullptr;  // while another program holds the file at start
};
