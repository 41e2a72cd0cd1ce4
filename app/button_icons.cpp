#include "app/button_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

#include "dialogs/drawn_icon.h"

namespace {

// One palette for every picture. Coordinates below are fractions of the side s.
const QColor kOutline(0x4a, 0x55, 0x5c);
const QColor kPaperLight(0xdc, 0xed, 0xc8);
const QColor kPaperShaded(0xb5, 0xd3, 0x9a);
const QColor kKey(0xec, 0xef, 0xf1);
const QColor kAccent(0xff, 0xb3, 0x00);
const QColor kPin(0xd3, 0x2f, 0x2f);
const QColor kDoor(0x8d, 0x6e, 0x63);
const QColor kGo(0x2e, 0x7d, 0x32);
const QColor kDisk(0x1e, 0x88, 0xe5);
const QColor kDiskEdge(0x15, 0x65, 0xc0);

// An outline that stays one pixel wide at 16 px and grows with the side.
qreal OutlineWidth(qreal s) {
  return std::max(1.0, s / 16);
}

void PaintCalculator(QPainter& painter, qreal s) {
  painter.setPen(QPen(kOutline, OutlineWidth(s)));
  painter.setBrush(kOutline);
  painter.drawRoundedRect(QRectF(0.17 * s, 0.05 * s, 0.66 * s, 0.90 * s), 0.08 * s, 0.08 * s);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kPaperLight);
  painter.drawRect(QRectF(0.27 * s, 0.14 * s, 0.46 * s, 0.20 * s));
  // Three rows of three keys; the last is the equals key.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      painter.setBrush(row == 2 && column == 2 ? kAccent : kKey);
      painter.drawRect(
          QRectF((0.27 + 0.17 * column) * s, (0.43 + 0.16 * row) * s, 0.12 * s, 0.11 * s));
    }
  }
}

void PaintExit(QPainter& painter, qreal s) {
  painter.setPen(QPen(kOutline, OutlineWidth(s)));
  painter.setBrush(kDoor);
  painter.drawRect(QRectF(0.12 * s, 0.08 * s, 0.46 * s, 0.84 * s));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kAccent);
  painter.drawEllipse(QPointF(0.48 * s, 0.52 * s), 0.05 * s, 0.05 * s);
  // The arrow leaves through the door's right edge.
  painter.setPen(QPen(kGo, 0.13 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawLine(QPointF(0.38 * s, 0.50 * s), QPointF(0.86 * s, 0.50 * s));
  const QPointF head[] = {{0.70 * s, 0.34 * s}, {0.88 * s, 0.50 * s}, {0.70 * s, 0.66 * s}};
  painter.drawPolyline(head, 3);
}

void PaintFloppyDisk(QPainter& painter, qreal s) {
  // The body with its top right corner cut off.
  QPainterPath body;
  body.moveTo(0.08 * s, 0.08 * s);
  body.lineTo(0.74 * s, 0.08 * s);
  body.lineTo(0.92 * s, 0.26 * s);
  body.lineTo(0.92 * s, 0.92 * s);
  body.lineTo(0.08 * s, 0.92 * s);
  body.closeSubpath();
  painter.setPen(QPen(kDiskEdge, OutlineWidth(s)));
  painter.setBrush(kDisk);
  painter.drawPath(body);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kKey);
  painter.drawRect(QRectF(0.26 * s, 0.08 * s, 0.42 * s, 0.28 * s));  // the shutter
  painter.setBrush(kOutline);
  painter.drawRect(QRectF(0.52 * s, 0.13 * s, 0.10 * s, 0.18 * s));  // its window
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(0.22 * s, 0.52 * s, 0.56 * s, 0.40 * s));  // the label
}

void PaintMap(QPainter& painter, qreal s) {
  // Three panels folded in a zigzag: the outer ones lower than the middle one.
  const std::array<qreal, 4> x = {0.06 * s, 0.35 * s, 0.65 * s, 0.94 * s};
  const qreal high = 0.14 * s;
  const qreal low = 0.26 * s;
  const qreal depth = 0.62 * s;
  painter.setPen(QPen(kOutline, OutlineWidth(s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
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
}

}  // namespace

QIcon CalculateIcon() {
  return DrawnIcon(QStringLiteral("calculate"), PaintCalculator, ButtonIconSizes());
}

QIcon ExitIcon() {
  return DrawnIcon(QStringLiteral("exit"), PaintExit, ButtonIconSizes());
}

QIcon SaveIcon() {
  return DrawnIcon(QStringLiteral("save"), PaintFloppyDisk, ButtonIconSizes());
}

QIcon MapIcon() {
  return DrawnIcon(QStringLiteral("map"), PaintMap, ButtonIconSizes());
}
