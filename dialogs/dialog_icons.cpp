/*
 * Draws the OK and Cancel pictures as strokes whose coordinates are fractions of the icon's side,
 * so one description serves every size. DrawnIcon calls the paint functions when a size is needed.
 */
#include "dialogs/dialog_icons.h"

#include <QPainter>

#include "dialogs/drawn_icon.h"

namespace {

const QColor kConfirmGreen(0x2e, 0x7d, 0x32);
const QColor kCancelRed(0xc6, 0x28, 0x28);
constexpr qreal kStrokeWidth = 0.15;  // of the side: bold enough to read at 16 px

void PaintCheckMark(QPainter& painter, qreal s) {
  painter.setPen(QPen(kConfirmGreen, kStrokeWidth * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // y grows downwards: at 16 px the stroke runs from (2.56, 8.64) down to (6.4, 12.48) and up to
  // (13.76, 3.84).
  const QPointF stroke[] = {{0.16 * s, 0.54 * s}, {0.40 * s, 0.78 * s}, {0.86 * s, 0.24 * s}};
  painter.drawPolyline(stroke, 3);
}

void PaintCross(QPainter& painter, qreal s) {
  painter.setPen(QPen(kCancelRed, kStrokeWidth * s, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(0.22 * s, 0.22 * s), QPointF(0.78 * s, 0.78 * s));
  painter.drawLine(QPointF(0.78 * s, 0.22 * s), QPointF(0.22 * s, 0.78 * s));
}

}  // namespace

QIcon OkIcon() {
  return DrawnIcon(QStringLiteral("ok"), PaintCheckMark, ButtonIconSizes());
}

QIcon CancelIcon() {
  return DrawnIcon(QStringLiteral("cancel"), PaintCross, ButtonIconSizes());
}
