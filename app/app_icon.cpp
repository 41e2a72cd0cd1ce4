/*
 * Builds the program's icon from one painter that works at any size: AppIcon hands PaintTile and a
 * list of square sizes to DrawnIcon, and PaintTile places its shapes as fractions of the side s.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <algorithm>

#include "dialogs/drawn_icon.h"

namespace {

void PaintTile(QPainter& painter, qreal s) {
  // Sea-blue tile with a grid, corners marked as on a map.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2e, 0x7d, 0x9a));
  painter.drawRoundedRect(QRectF(0.06 * s, 0.06 * s, 0.88 * s, 0.88 * s), 0.1 * s, 0.1 * s);
  painter.setPen(QPen(QColor(255, 255, 255, 120), std::max(1.0, s / 48)));
  for (int i = 1; i < 4; ++i) {
    // The tile spans 0.06 to 0.94 of s, so a quarter of it is 0.22; i = 2 gives 0.50 s, the middle
    // line.
    const qreal p = 0.06 * s + i * 0.22 * s;
    painter.drawLine(QPointF(p, 0.06 * s), QPointF(p, 0.94 * s));
    painter.drawLine(QPointF(0.06 * s, p), QPointF(0.94 * s, p));
  }
  painter.setPen(QPen(QColor(0xff, 0xc1, 0x07), std::max(1.5, s / 16)));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(0.28 * s, 0.28 * s, 0.44 * s, 0.44 * s));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xd3, 0x2f, 0x2f));
  // The lower bound keeps the marks visible on small icons: at 16 px s / 14 is about 1.14, so 1.5
  // is used.
  const qreal r = std::max(1.5, s / 14);
  for (const QPointF& corner :
       {QPointF(0.28, 0.28), QPointF(0.72, 0.28), QPointF(0.28, 0.72), QPointF(0.72, 0.72)}) {
    painter.drawEllipse(QPointF(corner.x() * s, corner.y() * s), r, r);
  }
}

// The sizes a desktop may ask for.
QList<QSize> DesktopIconSizes() {
  QList<QSize> sizes;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) sizes.append(QSize(side, side));
  return sizes;
}

}  // namespace

QIcon AppIcon() {
  return DrawnIcon(QStringLiteral("app"), PaintTile, DesktopIconSizes());
}
