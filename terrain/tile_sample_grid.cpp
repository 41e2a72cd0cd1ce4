#include "terrain/tile_sample_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "geodesy/goode_projection.h"
#include "geodesy/math_constants.h"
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

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Along a row of a lobe of the projection the latitude is constant and the
// longitude linear in x, so a row is converted exactly every kLatticeStep
// samples and in its middle, and interpolated in between. Where the middle
// sample lies more than kMiddleTolerance from the line between the ends (a
// lobe's edge, an interruption or a pole inside the stretch), or an end is
// refused, the whole stretch is converted exactly. A single bend in a stretch
// puts no sample further from its line than twice the middle's distance, so
// every sample stays within 2 * kMiddleTolerance (0.5 mm) of its conversion.
constexpr size_t kLatticeStep = 16;
constexpr double kMiddleTolerance = 0.25e-3;  // m
// More metres per radian than any radius of curvature of WGS84 has.
constexpr double kMetresPerRadian = 6.4e6;

// The conversion of one sample, NaN for both where the inverse refuses it.
geodesy::LatLon Convert(geodesy::GoodeProjection& projection, double x, double y) {
  double latitude = 0;
  double longitude = 0;
  if (projection.Goode_Inverse(x, y, latitude, longitude) != geodesy::kConverted) {
    return {kNaN, kNaN};
  }
  return {static_cast<double>(geodesy::DegreesFromRadians(latitude)),
          static_cast<double>(geodesy::DegreesFromRadians(longitude))};
}

geodesy::LatLon Between(const geodesy::LatLon& a, const geodesy::LatLon& b, double t) {
  return {a.lat + t * (b.lat - a.lat), a.lon + t * (b.lon - a.lon)};
}

// Whether `guess` lies within kMiddleTolerance of `exact` on the ground.
bool Close(const geodesy::LatLon& guess, const geodesy::LatLon& exact) {
  const double north = (guess.lat - exact.lat) * geodesy::kRadiansPerDegree * kMetresPerRadian;
  const double east = (guess.lon - exact.lon) * geodesy::kRadiansPerDegree * kMetresPerRadian *
                      std::cos(exact.lat * geodesy::kRadiansPerDegree);
  return std::hypot(north, east) <= kMiddleTolerance;
}

// Samples i = 0 .. row.size()-1 of the row at y, x = x0 + i * spacing.
void ConvertRow(geodesy::GoodeProjection& projection, double x0, double y, double spacing,
                std::span<geodesy::LatLon> row) {
  const auto x = [&](size_t i) { return x0 + static_cast<double>(i) * spacing; };
  const size_t last = row.size() - 1;
  row[0] = Convert(projection, x(0), y);
  for (size_t a = 0; a < last;) {
    const size_t b = std::min(a + kLatticeStep, last);
    row[b] = Convert(projection, x(b), y);
    const size_t middle = (a + b) / 2;
    const double span = static_cast<double>(b - a);
    bool linear = middle > a && std::isfinite(row[a].lat) && std::isfinite(row[b].lat);
    if (linear) {
      row[middle] = Convert(projection, x(middle), y);
      linear = std::isfinite(row[middle].lat) &&
               Close(Between(row[a], row[b], static_cast<double>(middle - a) / span), row[middle]);
    }
    for (size_t i = a + 1; i < b; ++i) {
      if (linear && i == middle) continue;
      row[i] = linear ? Between(row[a], row[b], static_cast<double>(i - a) / span)
                      : Convert(projection, x(i), y);
    }
    a = b;
  }
}

}  // namespace

std::vector<geodesy::LatLon> SamplePositions(geodesy::TileNumbers tile, const GridSpec& grid) {
  return SampleRowPositions(tile, grid, 0, 0, grid.samples);
}

std::vector<geodesy::LatLon> SampleRowPositions(geodesy::TileNumbers tile, const GridSpec& grid,
                                                double offset, int32_t firstRow, int32_t rowCount) {
  const size_t n = static_cast<size_t>(grid.samples);
  const size_t rows = static_cast<size_t>(std::max(0, rowCount));
  std::vector<geodesy::LatLon> points(n * rows);
  const double x0 = TileOriginX(tile) + offset;
  const double y0 = TileOriginY(tile) + offset;
  // The projection keeps the values of the last parallels, so every sample of
  // a row after the first costs only the longitude.
  geodesy::GoodeProjection projection;
  for (size_t row = 0; row < rows; ++row) {
    const size_t j = n - 1 - (static_cast<size_t>(firstRow) + row);
    const double y = y0 + static_cast<double>(j) * grid.spacing;
    ConvertRow(projection, x0, y, grid.spacing,
               std::span<geodesy::LatLon>(points).subspan(row * n, n));
  }
  return points;
}

std::vector<geodesy::LatLon> ExactSamplePositions(geodesy::TileNumbers tile, const GridSpec& grid) {
  const size_t n = static_cast<size_t>(grid.samples);
  std::vector<geodesy::LatLon> points(n * n);
  geodesy::GoodeProjection projection;
  for (size_t row = 0; row < n; ++row) {
    const double y = TileOriginY(tile) + static_cast<double>(n - 1 - row) * grid.spacing;
    for (size_t i = 0; i < n; ++i) {
      points[row * n + i] =
          Convert(projection, TileOriginX(tile) + static_cast<double>(i) * grid.spacing, y);
    }
  }
  return points;
}

}  // namespace tilor::terrain
