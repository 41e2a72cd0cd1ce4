#pragma once
// The scale bar and zoom level in the map's corner, with a word on why the
// tile grid is hidden when it is.

#include <QString>

#include "map/view/web_mercator.h"

class QPainter;
class QFont;
class QRect;

namespace tilor::map {

struct ScaleBar {
  double metres = 0;  // a round length: 1, 2 or 5 times a power of ten
  double pixels = 0;  // its length on the map
};

// The longest round length that is at most `maxPixels` long where one pixel
// is `metresPerPixel` metres.
ScaleBar RoundScaleBar(double metresPerPixel, double maxPixels);

// Metres on the ground per pixel at the middle of `view` (Web Mercator on the
// WGS84 equator's radius).
double MetresPerPixel(const MapView& view);

// The bar's length as text: "500 m", "2 km".
QString ScaleText(double metres);

// Paints the bar, "Zoom N" and, below gridMinZoom, the grid hint in the
// bottom-left corner of `area`.
void PaintScale(QPainter& painter, const QRect& area, const MapView& view, int gridMinZoom);

// The most room PaintScale takes above the map's bottom edge (px): what a
// notice down there leaves free.
int ScaleRoomAbove(const QFont& font);

}  // namespace tilor::map
