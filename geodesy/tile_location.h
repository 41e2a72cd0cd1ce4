#pragma once
// The world tile that holds a point, the way back of ConvertWTC:
//   X = 2048 * WT_EW + Tile_X + 13539432,  Y = 2048 * WT_NS + Tile_Z - 24881432.

#include <cstdint>

#include "geodesy/goode_projection.h"
#include "geodesy/lat_lon.h"
#include "geodesy/tile_numbers.h"

namespace tilor::geodesy {

// Projected metres of the south-west corner of tile (0, 0): 13539432 and
// -24881432, from ConvertWTC's column and row numbering.
inline constexpr int64_t kTileOriginX =
    GoodeProjection::UL_X + int64_t{-GoodeProjection::WT_EW_OFFSET - 1} * GoodeProjection::TileSize;
inline constexpr int64_t kTileOriginY =
    GoodeProjection::UL_Y - int64_t{GoodeProjection::WT_NS_OFFSET - 1} * GoodeProjection::TileSize;

struct TileLocation {
  TileNumbers numbers;
  double north = 0;  // m north of the tile's south-west corner, 0 <= north < 2048
  double east = 0;   // m east of it, 0 <= east < 2048
};

// The tile that holds projected metres (x, y), with the offset inside it.
TileLocation TileOfProjected(double x, double y);

// A geographic point on the tile grid.
struct PointLocation {
  int32_t status = 0;  // of Goode_Forward; the other fields hold only when kConverted
  double x = 0;        // projected metres
  double y = 0;
  TileLocation tile;
};

// A point to projected metres and tile.
PointLocation LocatePoint(LatLon point);

// degrees * (pi / 180) in extended precision.
long double RadiansFromDegrees(long double degrees);

}  // namespace tilor::geodesy
