#pragma once
// A point on WGS84: latitude and longitude in degrees.

namespace tilor::terrain {

struct GeoPoint {
  double lat = 0;  // degrees, north positive
  double lon = 0;  // degrees, east positive
};

}  // namespace tilor::terrain
