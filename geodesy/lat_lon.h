#pragma once
// A point on WGS84: latitude and longitude in decimal degrees. The one such
// pair for every subsystem: line files, the map, elevations and railways.

namespace tilor::geodesy {

struct LatLon {
  double lat = 0;  // degrees, -90..90, north positive
  double lon = 0;  // degrees, -180..180, east positive

  bool operator==(const LatLon&) const = default;
};

}  // namespace tilor::geodesy
