#include "map/hill_shading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geodesy/math_constants.h"
#include "geodesy/wgs84.h"

namespace tilor::map {
namespace {

// The sphere of Web Mercator: a world pixel at latitude lat spans
// 2 pi R cos(lat) / W metres on the ground, the same east and north.
constexpr double kMercatorRadius = geodesy::wgs84::kSemiMajorAxis;  // m
constexpr double kRadians = geodesy::kRadiansPerDegree;
// The light: from the north-west (azimuth 315°), 45° above the horizon; as a
// unit vector east, north, up.
constexpr double kSunAzimuth = 315 * kRadians;
constexpr double kSunAltitude = 45 * kRadians;
// Opacity per unit of light above or below that of flat ground: a slope of
// 10 % changes the light by about 0.1, which then shows at about 27 % opacity.
constexpr double kOpacityPerLight = 700;
// The most a slope covers of the map under it, of 255.
constexpr double kMaxOpacity = 190;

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

QImage ShadeRelief(const MapTile& tile, int cells, std::span<const std::optional<double>> heights) {
  QImage image(cells, cells, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const int side = cells + 2;
  if (heights.size() != static_cast<size_t>(side) * static_cast<size_t>(side)) return image;
  const auto at = [&](int row, int column) -> const std::optional<double>& {
    return heights[static_cast<size_t>(row) * static_cast<size_t>(side) +
                   static_cast<size_t>(column)];
  };
  const double sunEast = std::sin(kSunAzimuth) * std::cos(kSunAltitude);
  const double sunNorth = std::cos(kSunAzimuth) * std::cos(kSunAltitude);
  const double sunUp = std::sin(kSunAltitude);
  const double cellPixels = double(kTilePixels) / cells;
  const double worldPixels = WorldPixels(tile.zoom);
  for (int row = 1; row <= cells; ++row) {
    const double y = tile.y * double(kTilePixels) + (row - 0.5) * cellPixels;
    const double lat = LatLonFromPixel({0, y}, tile.zoom).lat * kRadians;
    const double cellMetres =
        cellPixels * 2 * std::numbers::pi * kMercatorRadius * std::cos(lat) / worldPixels;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row - 1));
    for (int column = 1; column <= cells; ++column) {
      const std::optional<double>& west = at(row, column - 1);
      const std::optional<double>& east = at(row, column + 1);
      const std::optional<double>& north = at(row - 1, column);
      const std::optional<double>& south = at(row + 1, column);
      if (!west || !east || !north || !south) continue;
      const double dzdx = (*east - *west) / (2 * cellMetres);
      const double dzdy = (*north - *south) / (2 * cellMetres);
      const double light =
          (-dzdx * sunEast - dzdy * sunNorth + sunUp) / std::sqrt(dzdx * dzdx + dzdy * dzdy + 1);
      const double change = light - sunUp;
      const int opacity =
          static_cast<int>(std::lround(std::min(kMaxOpacity, std::abs(change) * kOpacityPerLight)));
      if (opacity == 0) continue;
      // Premultiplied: white at opacity a is (a, a, a, a), black is (0, 0, 0, a).
      const int grey = change > 0 ? opacity : 0;
      line[column - 1] = qRgba(grey, grey, grey, opacity);
    }
  }
  return image;
}

}  // namespace tilor::map
