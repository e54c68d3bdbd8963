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
  void BCButtonFocus3Click();
  void BCButtonFocus5Click();
  void BCButtonFocus7Click();
  void b_AppUrlClick();
  void SetRoundCorners(bool rounded);
  bool isMaximised() const;

  // The open module frame; at most one is non-null.
  QPointer<TFrame_Sale> SaleFrame;
  QPointer<TFrame_Donations> DonationsFrame;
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

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  // Checks the file, brings it up to date and shows the module buttons its settings switch on.
  void openDatabase();
  void buildControls();
  void closeModuleFrames();
  template <typename Frame>
  Frame* openFrame(QPointer<Frame>& reference);

  FramelessWindow* frameless_ = nullptr;
  QPoint dragStart_;
  bool ignoreNextMove_ = false;
  bool shown_ = false;
  QTranslator* translator_ = nullptr;
  QTimer* retryOpen_ = nullptr;  // while another program holds the file at start
};
