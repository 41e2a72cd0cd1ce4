#pragma once
// A point of a line in the frame of its world tile: metres east and north of
// the tile's corner A (as locate gives them) and the line's heading on the
// tile grid, degrees clockwise from the grid's north. The heading is taken
// from the point's neighbours alone, so a long line is handled point by point.

#include <optional>

#include "geodesy/lat_lon.h"
#include "geodesy/tile_location.h"

namespace tilor::geodesy {

struct TileFramePoint {
  TileLocation tile;              // the tile and the offset in it
  std::optional<double> heading;  // none where the neighbours give no direction
};

// The frame of `point`, none outside the projection. `previous` and `next`
// (either may be null) are the line's neighbouring points.
std::optional<TileFramePoint> TileFrameOf(const LatLon* previous, const LatLon& point,
                                          const LatLon* next);

}  // namespace tilor::geodesy
