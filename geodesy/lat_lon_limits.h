#pragma once
// The ranges of geographic coordinates, for every reader and check of them.

#include <cmath>

#include "geodesy/lat_lon.h"

namespace tilor::geodesy {

inline constexpr double kMaxLatitude = 90;    // degrees, inclusive
inline constexpr double kMaxLongitude = 180;  // degrees, inclusive

// Whether the latitude and longitude lie within their ranges; NaN does not.
inline bool IsValidLatLon(LatLon point) {
  return std::fabs(point.lat) <= kMaxLatitude && std::fabs(point.lon) <= kMaxLongitude;
}

}  // namespace tilor::geodesy
