/*
 * Gives a frameless top-level widget a resize band along its edges and rounded corners.
 * FramelessWindow filters two sources. On the window itself, resizes and state changes reapply the
 * corner mask. Through an application-wide filter, it takes mouse events on the window's native
 * handle and hit-tests them against the band. A press in the band asks the window system to
 * resize. If that is refused, later moves resize the window by hand until the button is released.
 * At most one override cursor is pushed at a time, tracked by cursorEdge_.
 */
#include "app/frameless.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScrollArea>
#include <QSplitterHandle>
#include <QWidget>
#include <QWindow>

namespace {
constexpr int kResizeBand = 10;  // screen pixels, not scaled
constexpr int kCornerRadius = 8;

// Gives the edges for startSystemResize and the manual resize; kClient and unknown codes give
// none.
Qt::Edges edgesOf(int code) {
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

Qt::CursorShape cursorOf(int code) {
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

// Walks up from the deepest child under the point, so a label inside a button still counts as the
// button.
bool interactiveChildAt(QWidget* window, const QPoint& screenPos) {
  QWidget* w = window->childAt(window->mapFromGlobal(screenPos));
  for (; w && w != window; w = w->parentWidget()) {
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QSplitterHandle*>(w))
      return true;
    // Fields, lists, tab bars: whatever takes focus. A plain scroll area only holds the frame.
    if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QScrollArea*>(w)) return true;
  }
  return false;
}

// Corners are tested before sides. Example: outer (0,0,800,600) and point (795,3) give right 5 and
// top 3, so kTopRight.
int resizeHitTest(const QPoint& screenPos, const QRect& outer, int defaultResult) {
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

FramelessWindow::FramelessWindow(QWidget* window) : QObject(window), window_(window) {
  // The window handle's events come before any child's: the band works over every control.
  qApp->installEventFilter(this);
  window_->installEventFilter(this);
}

FramelessWindow::~FramelessWindow() {
  qApp->removeEventFilter(this);
  // A cursor still pushed for an edge is popped, so it does not outlive the window.
  if (cursorEdge_ != hit::kClient) QGuiApplication::restoreOverrideCursor();
}

bool FramelessWindow::isMaximised() const {
  return window_->windowState() & Qt::WindowMaximized;
}

void FramelessWindow::setRounded(bool rounded) {
  roundCorners_ = rounded;
  updateCorners();
}

void FramelessWindow::updateCorners() {
  // Maximised, the window gets square corners with no mask.
  if (!roundCorners_ || isMaximised()) {
    window_->clearMask();
    return;
  }
  QPainterPath path;
  path.addRoundedRect(QRectF(window_->rect()), kCornerRadius, kCornerRadius);
  window_->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

bool FramelessWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::Resize || (event->type() == QEvent::WindowStateChange)) updateCorners();
    return false;
  }
  // windowHandle is null until the native window exists.
  if (watched == window_->windowHandle() && window_->windowHandle()) return handleResizeEvent(event);
  return false;
}

bool FramelessWindow::handleResizeEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  // Leaving the window pops the edge cursor, except during a manual resize.
  if (type == QEvent::Leave && resizeEdge_ == hit::kClient) {
    if (cursorEdge_ != hit::kClient) QGuiApplication::restoreOverrideCursor();
    cursorEdge_ = hit::kClient;
    return false;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
  auto* me = static_cast<QMouseEvent*>(event);
  const QPoint global = me->globalPosition().toPoint();

  // During a manual resize every mouse event is consumed. The geometry is the start geometry plus
  // the whole offset since the press. Left and top are capped: with left 100, right 899 and
  // minimum width 400, left stops at 499.
  if (resizeEdge_ != hit::kClient) {
    if (type == QEvent::MouseMove) {
      QRect g = resizeStartGeometry_;
      const QPoint d = global - resizeStartPos_;
      const Qt::Edges edges = edgesOf(resizeEdge_);
      if (edges & Qt::LeftEdge) g.setLeft(qMin(g.left() + d.x(), g.right() - window_->minimumWidth()));
      if (edges & Qt::RightEdge) g.setRight(g.right() + d.x());
      if (edges & Qt::TopEdge) g.setTop(qMin(g.top() + d.y(), g.bottom() - window_->minimumHeight()));
      if (edges & Qt::BottomEdge) g.setBottom(g.bottom() + d.y());
      window_->setGeometry(g);
    } else if (type == QEvent::MouseButtonRelease) {
      resizeEdge_ = hit::kClient;
    }
    return true;
  }
  // A maximised window has no resize band.
  if (isMaximised()) return false;

  int code = resizeHitTest(global, window_->frameGeometry(), hit::kClient);
  // The band lies over the controls at the edges; one of them keeps its press (and its cursor).
  if (code != hit::kClient && interactiveChildAt(window_, global)) code = hit::kClient;
  // Hovering only swaps the cursor and lets the event through.
  if (type == QEvent::MouseMove && me->buttons() == Qt::NoButton) {
    if (code != cursorEdge_) {
      if (cursorEdge_ != hit::kClient) QGuiApplication::restoreOverrideCursor();
      if (code != hit::kClient) QGuiApplication::setOverrideCursor(cursorOf(code));
      cursorEdge_ = code;
    }
    return false;
  }
  // A left press in the band is consumed. The manual fallback starts only when the window system
  // refuses the resize.
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && code != hit::kClient) {
    if (!window_->windowHandle()->startSystemResize(edgesOf(code))) {
      resizeEdge_ = code;
      resizeStartPos_ = global;
      resizeStartGeometry_ = window_->geometry();
    }
    return true;
  }
  return false;
}
