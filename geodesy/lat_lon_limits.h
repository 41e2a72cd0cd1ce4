#pragma once
// The ranges of geographic coordinates, for every reader and check of them.

#include <cmath>

namespace tilor::geodesy {

inline constexpr double kMaxLatitude = 90;    // degrees, inclusive
inline constexpr double kMaxLongitude = 180;  // degrees, inclusive

// Whether lat and lon (degrees) lie within their ranges; NaN does not.
inline bool IsValidLatLon(double lat, double lon) {
  return std::fabs(lat) <= kMaxLatitude && std::fabs(lon) <= kMaxLongitude;
}

}  // namespace tilor::geodesy
