#pragma once
// Where the pixels of a web map's tile lie: 256 x 256 pixels on the spherical
// Mercator projection, tile (zoom, x, y) counted east and south from the
// map's north-west corner, as every slippy map (and the map window) lays
// them out: geodesy's arithmetic of the web map, addressed as the services
// ask for tiles.

#include <cstdint>
#include <vector>

#include "geodesy/lat_lon.h"
#include "geodesy/web_mercator.h"

namespace tilor::services {

using geodesy::kMapTilePixels;
inline constexpr int kMaxMapTileZoom = 24;

struct MapTileAddress {
  int zoom = 0;
  int64_t x = 0;
  int64_t y = 0;
};

// Whether the tile lies on the map at its zoom (0 <= x, y < 2^zoom).
bool IsMapTile(const MapTileAddress& tile);

// The latitude and longitude of the centres of `rowCount` rows of the tile's
// pixels from `firstRow` (row 0 the northernmost), west to east within a row.
std::vector<geodesy::LatLon> MapTileRowPositions(const MapTileAddress& tile, int32_t firstRow,
                                                 int32_t rowCount);

// Metres on the ground between neighbouring pixels at the tile's edge
// farthest from the equator, where they are closest.
double MapTilePixelSpacing(const MapTileAddress& tile);

}  // namespace tilor::services
