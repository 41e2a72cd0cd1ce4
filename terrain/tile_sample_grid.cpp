#include "terrain/tile_sample_grid.h"

#include <cmath>
#include <limits>

#include "geodesy/goode_projection.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"

namespace tilor::terrain {

const char* const kTileGridProj = "+proj=igh +R=6370997 +units=m +no_defs";

bool FitsTile(int32_t samples, double spacing) {
  if (samples < kMinSamples || samples > kMaxSamples) return false;
  if (!(spacing > 0) || !std::isfinite(spacing)) return false;
  return static_cast<double>(samples) * spacing <= geodesy::GoodeProjection::TileSize + spacing;
}

double TileOriginX(geodesy::TileNumbers tile) {
  return static_cast<double>(geodesy::kTileOriginX +
                             int64_t{tile.x} * geodesy::GoodeProjection::TileSize);
}

double TileOriginY(geodesy::TileNumbers tile) {
  return static_cast<double>(geodesy::kTileOriginY +
                             int64_t{tile.z} * geodesy::GoodeProjection::TileSize);
}

TileGeoreference GeoreferenceOf(geodesy::TileNumbers tile, const GridSpec& grid) {
  const double half = grid.spacing / 2;
  return {TileOriginX(tile) - half, TileOriginY(tile) + (grid.samples - 1) * grid.spacing + half,
          grid.spacing, grid.samples};
}

std::vector<geodesy::LatLon> SamplePositions(geodesy::TileNumbers tile, const GridSpec& grid) {
  const size_t n = static_cast<size_t>(grid.samples);
  std::vector<geodesy::LatLon> points(n * n);
  const double x0 = TileOriginX(tile);
  const double y0 = TileOriginY(tile);
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The projection keeps the values of the last parallels, so every sample of
  // a row after the first costs only the longitude.
  geodesy::GoodeProjection projection;
  for (size_t row = 0; row < n; ++row) {
    const size_t j = n - 1 - row;
    const double y = y0 + static_cast<double>(j) * grid.spacing;
    for (size_t i = 0; i < n; ++i) {
      const double x = x0 + static_cast<double>(i) * grid.spacing;
      double latitude = 0;
      double longitude = 0;
      geodesy::LatLon& point = points[row * n + i];
      if (projection.Goode_Inverse(x, y, latitude, longitude) != geodesy::kConverted) {
        point = {kNaN, kNaN};
        continue;
      }
      point = {static_cast<double>(geodesy::DegreesFromRadians(latitude)),
               static_cast<double>(geodesy::DegreesFromRadians(longitude))};
    }
  }
  return points;
}

}  // namespace tilor::terrain
