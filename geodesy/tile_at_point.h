#pragma once
// The world tile present at a point, or the reason there is none: the one
// answer to "which tile is here" for the command line's locate and the map.

#include <cstdint>

#include "geodesy/lat_lon.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"

namespace tilor::geodesy {

struct TileAtPoint {
  // Goode_Forward's status; the fields below hold only when kConverted.
  int32_t status = 0;
  // Whether the tile there is one that Calculate computes.
  TilePresence presence = TilePresence::kCutByEdge;
  TileLocation location;

  bool Present() const { return status == kConverted && presence == TilePresence::kPresent; }
};

TileAtPoint LocateTile(LatLon place);

}  // namespace tilor::geodesy
