#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QScrollArea;
class QFrame;
class QTranslator;
class FlatButton;
class TFrame_Sale;
class TFrame_Donations;
class Tfrm_Settings;

// Results of the frameless window's resize hit test (the platform's codes).
namespace hit {
inline constexpr int kClient = 1;
inline constexpr int kLeft = 10;
inline constexpr int kRight = 11;
inline constexpr int kTop = 12;
inline constexpr int kTopLeft = 13;
inline constexpr int kTopRight = 14;
inline constexpr int kBottom = 15;
inline constexpr int kBottomLeft = 16;
inline constexpr int kBottomRight = 17;
}  // namespace hit

// Which edge or corner the pointer is on: a 10-pixel band inside the window's outer rectangle
// (right and bottom are exclusive, one past the last pixel); otherwise the default result.
int ResizeHitTest(const QPoint& screenPos, const QRect& outer, int defaultResult);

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
  bool IsMaximised() const;

  // The open module frame; at most one is non-null.
  QPointer<TFrame_Sale> SaleFrame;
  QPointer<TFrame_Donations> DonationsFrame;
  QPointer<Tfrm_Settings> SettingsFrame;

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

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void BuildControls();
  void CloseModuleFrames();
  template <typename Frame>
  Frame* OpenFrame(QPointer<Frame>& reference);
  void UpdateCorners();
  bool HandleResizeEvent(QWidget* target, QEvent* event);

  QPoint dragStart_;
  bool ignoreNextMove_ = false;
  bool shown_ = false;
  bool roundCorners_ = true;
  int cursorEdge_ = hit::kClient;
  // Manual resize when the window system cannot resize for us.
  int resizeEdge_ = hit::kClient;
  QPoint resizeStartPos_;
  QRect resizeStartGeometry_;
  QTranslator* translator_ = nullptr;
};
