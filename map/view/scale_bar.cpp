/*
 * Draws a scale bar with its length, the zoom and, at low zooms, a grid hint in a box at the
 * bottom left. PaintScale takes the ground distance per pixel at the view's centre, rounds it to a
 * length that fits, and sizes the box from text and bar before drawing. ScaleRoomAbove shares its
 * font size and height formula, so the room reported matches the box painted.
 */
#include "map/view/scale_bar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <cmath>

#include "geodesy/web_mercator.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"

namespace tilor::map {

using i18n::Q;

namespace {

constexpr double kMaxBarPixels = 120;
constexpr int kMargin = 6;       // px from the map's edges
constexpr int kTickHeight = 6;   // px
constexpr int kTextPixels = 11;  // font size
constexpr int kMetresPerKm = 1000;
const QColor kInk(30, 30, 30);
const QColor kHalo(255, 255, 255, 200);

// The height of the scale's box with `lines` lines of text in metrics.
int ScaleBoxHeight(const QFontMetrics& metrics, int lines) {
  // The three margins lie above the ticks, between bar and text, and below the text.
  return metrics.height() * lines + kTickHeight + 3 * kMargin;
}

}  // namespace

ScaleBar RoundScaleBar(double metresPerPixel, double maxPixels) {
  const double longest = metresPerPixel * maxPixels;
  // At 3 metres per pixel and 120 pixels the longest length is 360 and the power 100: 500 is too
  // long, 200 fits, and the bar is about 67 pixels. Both arguments must be above zero for the
  // logarithm.
  double power = std::pow(10.0, std::floor(std::log10(longest)));
  double metres = power;
  for (const double factor : {5.0, 2.0, 1.0}) {
    if (factor * power <= longest) {
      metres = factor * power;
      break;
    }
  }
  return {metres, metres / metresPerPixel};
}

double MetresPerPixel(const MapView& view) {
  // Mercator's scale changes with latitude, so the figure is that of the centre and drifts towards
  // the view's top and bottom.
  return geodesy::GroundPixelSpacing(LatLonFromPixel(view.center, view.zoom).lat, view.zoom);
}

QString ScaleText(double metres) {
  if (metres >= kMetresPerKm) return Q(i18n::rsScaleKm).arg(metres / kMetresPerKm);
  return Q(i18n::rsScaleMetres).arg(metres);
}

int ScaleRoomAbove(const QFont& font) {
  QFont scaleFont = font;
  scaleFont.setPixelSize(kTextPixels);
  // Two lines below the grid's zoom.
  return ScaleBoxHeight(QFontMetrics(scaleFont), 2);
}

void PaintScale(QPainter& painter, const QRect& area, const MapView& view, int gridMinZoom) {
  const ScaleBar bar = RoundScaleBar(MetresPerPixel(view), kMaxBarPixels);
  QFont font = painter.font();
  font.setPixelSize(kTextPixels);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  QStringList lines = {ScaleText(bar.metres) + "   " + Q(i18n::rsZoomLevel).arg(view.zoom)};
  if (view.zoom < gridMinZoom) lines << Q(i18n::rsGridFromZoom).arg(gridMinZoom);

  const int lineHeight = metrics.height();
  // value(1) gives an empty string when there is no second line, so its width counts as zero.
  const int textWidth = std::max(metrics.horizontalAdvance(lines.value(0)),
                                 metrics.horizontalAdvance(lines.value(1)));
  const int width = std::max(textWidth, static_cast<int>(std::ceil(bar.pixels))) + 2 * kMargin;
  const int height = ScaleBoxHeight(metrics, static_cast<int>(lines.size()));
  // QRect's bottom() is the last row inside it, so the + 1 makes the box end on that row.
  const QRect box(area.left(), area.bottom() - height + 1, width, height);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(box, kHalo);

  painter.setPen(QPen(kInk, 2));
  const int barY = box.top() + kMargin + kTickHeight;
  const int x0 = box.left() + kMargin;
  const int x1 = x0 + static_cast<int>(std::lround(bar.pixels));
  painter.drawLine(x0, barY, x1, barY);
  painter.drawLine(x0, barY, x0, barY - kTickHeight);
  painter.drawLine(x1, barY, x1, barY - kTickHeight);
  int y = barY + kMargin;
  for (const QString& line : lines) {
    painter.drawText(QRect(x0, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += lineHeight;
  }
}

}  // namespace tilor::map
