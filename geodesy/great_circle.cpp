/*
 * Turns degrees into unit vectors and back; ChordLength's result goes through AngleOfChord to give
 * the theta that Slerp needs.
 */
#include "geodesy/great_circle.h"

#include <algorithm>
#include <cmath>

#include "geodesy/lat_lon_limits.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"

namespace tilor::geodesy {

UnitVector UnitVectorOf(LatLon point) {
  const double lat = static_cast<double>(RadiansFromDegrees(point.lat));
  const double lon = static_cast<double>(RadiansFromDegrees(point.lon));
  const double cosLat = std::cos(lat);
  return {cosLat * std::cos(lon), cosLat * std::sin(lon), std::sin(lat)};
}

LatLon PointOf(const UnitVector& u) {
  // atan2 needs no unit length and stays accurate near the poles, where an arcsine of z would lose
  // digits.
  const double lat = std::atan2(u.z, std::hypot(u.x, u.y));
  const double lon = std::atan2(u.y, u.x);
  // Rounding may carry pi a hair beyond 180 degrees, which the projection refuses.
  return {std::clamp(static_cast<double>(DegreesFromRadians(lat)), -kMaxLatitude, kMaxLatitude),
          std::clamp(static_cast<double>(DegreesFromRadians(lon)), -kMaxLongitude, kMaxLongitude)};
}

double ChordLength(const UnitVector& u, const UnitVector& v) {
  return std::sqrt((u.x - v.x) * (u.x - v.x) + (u.y - v.y) * (u.y - v.y) +
                   (u.z - v.z) * (u.z - v.z));
}

double AngleOfChord(double chord) {
  // Rounding can push the chord of opposite points just past 2; the cap keeps asin from returning
  // NaN.
  return 2 * std::asin(std::fmin(chord / 2, 1.0));
}

UnitVector Slerp(const UnitVector& u, const UnitVector& v, double theta, double t) {
  const double sinTheta = std::sin(theta);
  // For theta = pi/2 and t = 0.5 both weights are 0.7071, so the result stays on the sphere; theta
  // = 0 would give 0/0.
  const double a = std::sin((1 - t) * theta) / sinTheta;
  const double b = std::sin(t * theta) / sinTheta;
  return {a * u.x + b * v.x, a * u.y + b * v.y, a * u.z + b * v.z};
}

}  // namespace tilor::geodesy
