/*
 * Draws the icons with an antialiased QPainter onto transparent square pixmaps scaled to the
 * device pixel ratio. make prepares the pixmap and the painter and hands the painter to a lambda,
 * which picks a shape by index. An index outside the drawn cases gives a blank pixmap.
 */
#include "base/glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <functional>

namespace glyphs {
namespace {

QPixmap make(int size, const std::function<void(QPainter&)>& draw) {
  // Without a QApplication there is no ratio to read, so 1 is used.
  const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  // The pixmap holds size × dpr device pixels, but setDevicePixelRatio keeps drawing in logical
  // units: at ratio 2 a 24-unit icon is 48 pixels wide, and its coordinates still run from 0 to
  // 24.
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return pm;
}

QPen pen(qreal width = 1.6) {
  return QPen(QColor(230, 230, 255), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
}  // namespace

QPixmap ImageList1(int index) {
  return make(24, [index](QPainter& p) {
    p.setPen(pen(1.4));
    switch (index) {
      case 0:
        p.drawLine(QPointF(7, 7), QPointF(17, 17));
        p.drawLine(QPointF(17, 7), QPointF(7, 17));
        break;
      case 1: p.drawLine(QPointF(6, 12.5), QPointF(18, 12.5)); break;
      case 2: p.drawRect(QRectF(6.5, 6.5, 11, 11)); break;
      case 3:
        p.drawRect(QRectF(5.5, 8.5, 10, 10));
        // The back window runs from the front square's top edge up, across and down to the front
        // square's right edge, so it seems to lie behind it.
        p.drawPolyline(QPolygonF(
            {QPointF(8.5, 8.5), QPointF(8.5, 5.5), QPointF(18.5, 5.5), QPointF(18.5, 15.5), QPointF(15.5, 15.5)}));
        break;
      default: break;
    }
  });
}

QPixmap ImageList2(int index) {
  return make(24, [index](QPainter& p) {
    p.setPen(pen());
    switch (index) {
      case 0:  // add
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        break;
      case 1:  // search
        p.drawEllipse(QPointF(10.5, 10.5), 5.5, 5.5);
        p.drawLine(QPointF(14.5, 14.5), QPointF(19.5, 19.5));
        break;
      case 2: {  // sum
        QPainterPath s;
        s.moveTo(17, 6);
        s.lineTo(7, 6);
        s.lineTo(12.5, 12);
        s.lineTo(7, 18);
        s.lineTo(17, 18);
        p.drawPath(s);
        break;
      }
      case 3: {  // document
        QPainterPath d;
        d.moveTo(7, 4.5);
        d.lineTo(14, 4.5);
        d.lineTo(18, 8.5);
        d.lineTo(18, 19.5);
        d.lineTo(7, 19.5);
        d.closeSubpath();
        p.drawPath(d);
        p.drawLine(QPointF(9.5, 11), QPointF(15.5, 11));
        p.drawLine(QPointF(9.5, 14), QPointF(15.5, 14));
        p.drawLine(QPointF(9.5, 17), QPointF(13.5, 17));
        break;
      }
      case 4:  // limits: bars under a line
        p.drawLine(QPointF(4, 19.5), QPointF(20, 19.5));
        p.drawLine(QPointF(7, 19), QPointF(7, 13));
        p.drawLine(QPointF(11, 19), QPointF(11, 10));
        p.drawLine(QPointF(15, 19), QPointF(15, 14));
        // The pen changes only after the bars, so only the limit line is dashed.
        p.setPen(QPen(QColor(230, 120, 100), 1.4, Qt::DashLine));
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        break;
      case 5: {  // settings: a gear
        p.drawEllipse(QPointF(12, 12), 3, 3);
        // Each tooth is a short radial stroke from 5.5 to 8.5 drawn after translating to the
        // centre and rotating by 45 degrees times its index; save and restore undo the transform
        // before the next tooth.
        for (int i = 0; i < 8; ++i) {
          p.save();
          p.translate(12, 12);
          p.rotate(i * 45.0);
          p.drawLine(QPointF(0, -5.5), QPointF(0, -8.5));
          p.restore();
        }
        p.drawEllipse(QPointF(12, 12), 6, 6);
        break;
      }
      default: break;
    }
  });
}
}  // namespace glyphs
