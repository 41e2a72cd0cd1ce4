/*
 * Converts web map pixels to latitudes and longitudes through geodesy's pixel arithmetic, and
 * bounds a tile's ground resolution. Pixel coordinates count across the whole map at the tile's
 * zoom, so a tile's north-west corner is its address times the tile side.
 */
#include "services/map_tile_positions.h"

#include <algorithm>
#include <cmath>

#include "geodesy/web_mercator.h"

namespace tilor::services {

bool IsMapTile(const MapTileAddress& tile) {
  if (tile.zoom < 0 || tile.zoom > kMaxMapTileZoom) return false;
  // The zoom must be checked first: a negative shift, or one beyond the type's width, is
  // undefined. At zoom 3 the side is 8, so x and y run from 0 to 7.
  const int64_t side = int64_t{1} << tile.zoom;
  return tile.x >= 0 && tile.y >= 0 && tile.x < side && tile.y < side;
}

std::vector<geodesy::LatLon> MapTileRowPositions(const MapTileAddress& tile, int32_t firstRow,
                                                 int32_t rowCount) {
  std::vector<geodesy::LatLon> positions;
  positions.reserve(static_cast<size_t>(rowCount) * kMapTilePixels);
  const double west = static_cast<double>(tile.x) * kMapTilePixels;
  const double north = static_cast<double>(tile.y) * kMapTilePixels;
  // A column's longitude is the same in every row.
  std::vector<double> longitudes(kMapTilePixels);
  for (int32_t column = 0; column < kMapTilePixels; ++column) {
    // The half moves from a pixel's edge to its centre.
    longitudes[column] = geodesy::LatLonFromPixel({west + column + 0.5, north}, tile.zoom).lon;
  }
  for (int32_t row = firstRow; row < firstRow + rowCount; ++row) {
    const double lat = geodesy::LatLonFromPixel({west, north + row + 0.5}, tile.zoom).lat;
    for (const double lon : longitudes) positions.push_back({lat, lon});
  }
  return positions;
}

double MapTilePixelSpacing(const MapTileAddress& tile) {
  const double north = static_cast<double>(tile.y) * kMapTilePixels;
  const auto latitudeOfRow = [&tile](double v) {
    return geodesy::LatLonFromPixel({0, v}, tile.zoom).lat;
  };
  // The edge farther from the equator is the north one in the northern hemisphere and the south
  // one in the southern.
  const double poleward =
      std::max(std::abs(latitudeOfRow(north)), std::abs(latitudeOfRow(north + kMapTilePixels)));
  return geodesy::GroundPixelSpacing(poleward, tile.zoom);
}

}  // namespace tilor::services
