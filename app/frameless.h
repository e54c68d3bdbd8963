#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

// What a window without the system's frame needs to behave like a framed one: the resize band
// along its edges (with the matching cursors), and rounded corners while it is not maximised.

// Results of the resize hit test (the platform's codes).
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
int resizeHitTest(const QPoint& screenPos, const QRect& outer, int defaultResult);

// Whether the window's child under the pointer takes presses itself (a button, a scroll bar, a
// field, a list…): the resize band leaves such a press to it.
bool interactiveChildAt(QWidget* window, const QPoint& screenPos);

class FramelessWindow : public QObject {
 public:
  // Watches the window's mouse events; the window stays the owner of this object.
  explicit FramelessWindow(QWidget* window);
  ~FramelessWindow() override;

  void setRounded(bool rounded);
  // Masks the window to its rounded shape, or clears the mask when maximised or not rounded.
  void updateCorners();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handleResizeEvent(QEvent* event);
  bool isMaximised() const;

  QWidget* window_;
  bool roundCorners_ = true;
  int cursorEdge_ = hit::kClient;
  // Manual resize when the window system cannot resize for us.
  int resizeEdge_ = hit::kClient;
  QPoint resizeStartPos_;
  QRect resizeStartGeometry_;
};
