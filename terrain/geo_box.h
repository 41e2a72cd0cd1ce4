#pragma once
// A box of latitudes and longitudes on WGS84, in degrees, every edge included.

namespace tilor::terrain {

struct GeoBox {
  double south = 0;
  double west = 0;
  double north = 0;
  double east = 0;

  bool Contains(double lat, double lon) const {
    return lat >= south && lat <= north && lon >= west && lon <= east;
  }
  bool Intersects(const GeoBox& other) const {
    return other.south <= north && other.north >= south && other.west <= east && other.east >= west;
  }
};

}  // namespace tilor::terrain
