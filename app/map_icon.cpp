#include "app/map_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <array>

namespace {

// The sizes of a button icon at normal and at double pixel density.
constexpr std::array<int, 2> kDrawnSizes = {16, 32};

const QColor kOutline(0x4a, 0x55, 0x5c);
const QColor kPaperLight(0xdc, 0xed, 0xc8);
const QColor kPaperShaded(0xb5, 0xd3, 0x9a);
const QColor kPin(0xd3, 0x2f, 0x2f);

QPixmap DrawMap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  // Three panels folded in a zigzag: the outer ones lower than the middle one.
  const std::array<qreal, 4> x = {0.06 * s, 0.35 * s, 0.65 * s, 0.94 * s};
  const qreal high = 0.14 * s;
  const qreal low = 0.26 * s;
  const qreal depth = 0.62 * s;
  painter.setPen(QPen(kOutline, std::max(1.0, s / 16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (int panel = 0; panel < 3; ++panel) {
    const qreal top0 = panel % 2 == 0 ? low : high;
    const qreal top1 = panel % 2 == 0 ? high : low;
    QPainterPath path;
    path.moveTo(x[panel], top0);
    path.lineTo(x[panel + 1], top1);
    path.lineTo(x[panel + 1], top1 + depth);
    path.lineTo(x[panel], top0 + depth);
    path.closeSubpath();
    painter.setBrush(panel == 1 ? kPaperShaded : kPaperLight);
    painter.drawPath(path);
  }
  // The pin on the middle panel: a round head over a point.
  const QPointF head(0.5 * s, 0.42 * s);
  const qreal radius = 0.17 * s;
  QPainterPath pin;
  pin.moveTo(0.5 * s, 0.80 * s);
  pin.lineTo(head.x() - radius * 0.8, head.y() + radius * 0.6);
  pin.arcTo(QRectF(head.x() - radius, head.y() - radius, 2 * radius, 2 * radius), 217, -254);
  pin.closeSubpath();
  painter.setPen(QPen(kPin.darker(140), std::max(1.0, s / 24)));
  painter.setBrush(kPin);
  painter.drawPath(pin);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(head, radius * 0.4, radius * 0.4);
  return pixmap;
}

}  // namespace

QIcon DrawnMapIcon() {
  QIcon icon;
  for (const int size : kDrawnSizes) icon.addPixmap(DrawMap(size));
  return icon;
}
