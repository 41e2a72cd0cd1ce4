#pragma once
// A box of latitudes and longitudes on WGS84, in degrees, every edge included:
// the extent of an elevation file, the --bbox of a railway selection.

#include "geodesy/lat_lon.h"

namespace tilor::geodesy {

struct LatLonBox {
  double south = 0;
  double west = 0;
  double north = 0;
  double east = 0;

  bool Contains(LatLon point) const {
    return point.lat >= south && point.lat <= north && point.lon >= west && point.lon <= east;
  }
  bool Intersects(const LatLonBox& other) const {
    return other.south <= north && other.north >= south && other.west <= east && other.east >= west;
  }
};

}  // namespace tilor::geodesy
