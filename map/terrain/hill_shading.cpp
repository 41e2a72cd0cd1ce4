#include "map/terrain/hill_shading.h"

#include <algorithm>
#include <cmath>

#include "geodesy/math_constants.h"
#include "geodesy/web_mercator.h"

namespace tilor::map {
namespace {

constexpr double kRadians = geodesy::kRadiansPerDegree;
// The light: from the north-west (azimuth 315°), 45° above the horizon; as a
// unit vector east, north, up.
constexpr double kSunAzimuth = 315 * kRadians;
constexpr double kSunAltitude = 45 * kRadians;
constexpr double kFullLight = 255;  // the grey of ground square to the sun
// Heights are stretched this much for the light, as hill shading of maps
// does (gdaldem's -z): the gentle slopes of hilly land would hardly show.
constexpr double kVerticalExaggeration = 2;

}  // namespace

std::vector<geodesy::LatLon> ReliefSamplePositions(const MapTile& tile, int cells) {
  const int side = cells + 2;
  const double cellPixels = double(kTilePixels) / cells;
  std::vector<geodesy::LatLon> positions;
  positions.reserve(static_cast<size_t>(side) * static_cast<size_t>(side));
  for (int row = 0; row < side; ++row) {
    const double y = tile.y * double(kTilePixels) + (row - 0.5) * cellPixels;
    for (int column = 0; column < side; ++column) {
      const double x = tile.x * double(kTilePixels) + (column - 0.5) * cellPixels;
      positions.push_back(LatLonFromPixel({x, y}, tile.zoom));
    }
  }
  return positions;
}

QImage ShadeRelief(const MapTile& tile, int cells, std::span<const std::optional<double>> heights,
                   std::span<const bool> voids) {
  QImage image(cells, cells, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const int side = cells + 2;
  const size_t samples = static_cast<size_t>(side) * static_cast<size_t>(side);
  if (heights.size() != samples || (!voids.empty() && voids.size() != samples)) return image;
  const auto index = [&](int row, int column) {
    return static_cast<size_t>(row) * static_cast<size_t>(side) + static_cast<size_t>(column);
  };
  const auto at = [&](int row, int column) -> const std::optional<double>& {
    return heights[index(row, column)];
  };
  const double sunEast = std::sin(kSunAzimuth) * std::cos(kSunAltitude);
  const double sunNorth = std::cos(kSunAzimuth) * std::cos(kSunAltitude);
  const double sunUp = std::sin(kSunAltitude);
  const double cellPixels = double(kTilePixels) / cells;
  // The rise over a cell's neighbours on one axis, per metre: from the
  // centre to the side that has a height where the other lacks one.
  const auto rise = [](const std::optional<double>& before, double centre,
                       const std::optional<double>& after, double cellMetres) {
    const int cellsApart = (before ? 1 : 0) + (after ? 1 : 0);
    if (cellsApart == 0) return 0.0;
    return (after.value_or(centre) - before.value_or(centre)) / (cellsApart * cellMetres);
  };
  for (int row = 1; row <= cells; ++row) {
    const double y = tile.y * double(kTilePixels) + (row - 0.5) * cellPixels;
    // Web Mercator is conformal: a pixel spans as many metres north as east.
    const double lat = LatLonFromPixel({0, y}, tile.zoom).lat;
    const double cellMetres = cellPixels * geodesy::GroundPixelSpacing(lat, tile.zoom);
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row - 1));
    for (int column = 1; column <= cells; ++column) {
      const std::optional<double>& centre = at(row, column);
      if (!centre) {
        if (!voids.empty() && voids[index(row, column)]) {
          const bool stripe = (row + column) % kReliefVoidPeriod == 0;
          line[column - 1] = stripe ? kReliefVoidStripe : kReliefVoidGround;
        }
        continue;
      }
      const double dzdx = kVerticalExaggeration *
                          rise(at(row, column - 1), *centre, at(row, column + 1), cellMetres);
      const double dzdy = kVerticalExaggeration *
                          rise(at(row + 1, column), *centre, at(row - 1, column), cellMetres);
      // The normal (-dz/dx, -dz/dy, 1), normalised, against the sun.
      const double light =
          (-dzdx * sunEast - dzdy * sunNorth + sunUp) / std::sqrt(dzdx * dzdx + dzdy * dzdy + 1);
      const double grey = kFullLight * std::max(0.0, light);
      // Premultiplied: the grey scaled by the opacity.
      const int value = static_cast<int>(std::lround(grey * kReliefOpacity / kFullLight));
      line[column - 1] = qRgba(value, value, value, kReliefOpacity);
    }
  }
  return image;
}

}  // namespace tilor::map
