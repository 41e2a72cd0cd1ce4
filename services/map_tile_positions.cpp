#include "services/map_tile_positions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tilor::services {
namespace {

// The sphere of the web map's projection (WGS84's semi-major axis), m.
constexpr double kMercatorRadius = 6378137.0;

double WorldPixels(int zoom) {
  return std::ldexp(static_cast<double>(kMapTilePixels), zoom);
}

// Latitude (degrees) of world pixel row `v` (from the north edge) at `zoom`.
double LatitudeOfRow(double v, int zoom) {
  const double n = std::numbers::pi * (1 - 2 * v / WorldPixels(zoom));
  return std::atan(std::sinh(n)) * 180 / std::numbers::pi;
}

}  // namespace

bool IsMapTile(const MapTileAddress& tile) {
  if (tile.zoom < 0 || tile.zoom > kMaxMapTileZoom) return false;
  const int64_t side = int64_t{1} << tile.zoom;
  return tile.x >= 0 && tile.y >= 0 && tile.x < side && tile.y < side;
}

std::vector<geodesy::LatLon> MapTileRowPositions(const MapTileAddress& tile, int32_t firstRow,
                                                 int32_t rowCount) {
  std::vector<geodesy::LatLon> positions;
  positions.reserve(static_cast<size_t>(rowCount) * kMapTilePixels);
  const double world = WorldPixels(tile.zoom);
  const double west = static_cast<double>(tile.x) * kMapTilePixels;
  const double north = static_cast<double>(tile.y) * kMapTilePixels;
  for (int32_t row = firstRow; row < firstRow + rowCount; ++row) {
    const double lat = LatitudeOfRow(north + row + 0.5, tile.zoom);
    for (int32_t column = 0; column < kMapTilePixels; ++column) {
      positions.push_back({lat, (west + column + 0.5) / world * 360 - 180});
    }
  }
  return positions;
}

double MapTilePixelSpacing(const MapTileAddress& tile) {
  const double north = static_cast<double>(tile.y) * kMapTilePixels;
  const double poleward = std::max(std::abs(LatitudeOfRow(north, tile.zoom)),
                                   std::abs(LatitudeOfRow(north + kMapTilePixels, tile.zoom)));
  return 2 * std::numbers::pi * kMercatorRadius * std::cos(poleward * std::numbers::pi / 180) /
         WorldPixels(tile.zoom);
}

}  // namespace tilor::services
