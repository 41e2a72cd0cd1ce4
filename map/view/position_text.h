#pragma once
// A position on the map as the window writes it: in the main window's
// notation (decimal sign, hemisphere letters or signs, separator), with as
// many decimals of a degree as a pixel of the view's zoom tells apart, so
// that no digit is rounding noise.

#include <string>

#include "geodesy/lat_lon.h"
#include "geodesy/tile_corners.h"

namespace tilor::map {

// Decimals of a degree that a pixel at `zoom` justifies.
int PositionDecimals(int zoom);

std::string MapPositionText(const geodesy::LatLon& position, int zoom,
                            const geodesy::CornerTextOptions& notation);

}  // namespace tilor::map
