/*
 * Converts between latitude/longitude and pixels of a square world map whose side doubles with
 * each zoom level, and measures map pixels in metres on the ground. The conversions and the ground
 * size scale by the side from WorldPixels, so a pixel position has meaning only together with its
 * zoom.
 */
#include "geodesy/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geodesy/math_constants.h"
#include "geodesy/wgs84.h"

namespace tilor::geodesy {
namespace {

constexpr double kDegrees = kDegreesPerRadian;
// Metres around the projection's sphere at the equator.
constexpr double kEquatorMetres = 2 * std::numbers::pi * wgs84::kSemiMajorAxis;

}  // namespace

double WorldPixels(int zoom) {
  // Scales by a power of two without an integer shift: zoom 3 gives 256 * 8 = 2048.
  return std::ldexp(static_cast<double>(kMapTilePixels), zoom);
}

// Web Mercator with the world's side = W:
//   px = W (lon + 180) / 360,   py = W (1 - asinh(tan lat) / pi) / 2.
WorldPixel PixelFromLatLon(const LatLon& position, int zoom) {
  const double W = WorldPixels(zoom);
  const double lat =
      std::clamp(position.lat, -kMaxMercatorLatitude, kMaxMercatorLatitude) / kDegrees;
  return {W * (position.lon + 180) / 360,
          W * (1 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2};
}

LatLon LatLonFromPixel(const WorldPixel& pixel, int zoom) {
  const double W = WorldPixels(zoom);
  const double py = std::clamp(pixel.y, 0.0, W);
  return {std::atan(std::sinh(std::numbers::pi * (1 - 2 * py / W))) * kDegrees,
          pixel.x / W * 360 - 180};
}

MapTileIndex MapTileOf(const WorldPixel& pixel) {
  // Floor, not truncation: x = -1 belongs to column -1, where a plain cast would put it in column
  // 0.
  return {static_cast<int64_t>(std::floor(pixel.x / kMapTilePixels)),
          static_cast<int64_t>(std::floor(pixel.y / kMapTilePixels))};
}

double GroundPixelSpacing(double latitude, int zoom) {
  const double lat = std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
  // A parallel shrinks with the cosine of its latitude: at 60 degrees a pixel covers half its
  // width at the equator.
  return kEquatorMetres * std::cos(lat / kDegrees) / WorldPixels(zoom);
}

}  // namespace tilor::geodesy
