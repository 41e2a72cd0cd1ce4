#pragma once
// The arithmetic of the web map (the slippy map's Web Mercator on WGS84's
// semi-major axis as a sphere): latitude/longitude <-> world pixels at a zoom
// level, the map tile of a point and the ground size of a pixel. Shared by
// the map window, the services that draw its tiles and the tile servers read
// as imagery, so that all of them lay the map out alike.
//
// Notation: a "world pixel" (px, py) counts pixels of the whole world map at
// zoom z from its north-west corner (-180°, +85.0511°), east and south; the
// world is kMapTilePixels * 2^z pixels square. Map tile (z, x, y) covers world
// pixels [256 x, 256 (x + 1)) x [256 y, 256 (y + 1)).

#include <cstdint>

#include "geodesy/lat_lon.h"

namespace tilor::geodesy {

inline constexpr int kMapTilePixels = 256;  // side of one map tile, px
// The Web Mercator map ends at the latitude where it is square:
// atan(sinh(pi)) in degrees.
inline constexpr double kMaxMercatorLatitude = 85.0511287798066;

struct WorldPixel {
  double x = 0;
  double y = 0;
};

// Side of the world map at `zoom`, px.
double WorldPixels(int zoom);

// Latitude (clamped to ±kMaxMercatorLatitude) and longitude in degrees to
// world pixels at `zoom`.
WorldPixel PixelFromLatLon(const LatLon& position, int zoom);

// The way back; y is clamped to the map, x is not (longitudes beyond ±180°
// come out beyond ±180°).
LatLon LatLonFromPixel(const WorldPixel& pixel, int zoom);

// The column and row of the map tile holding world pixel `pixel` (not
// clamped to the map).
struct MapTileIndex {
  int64_t x = 0;
  int64_t y = 0;
  friend bool operator==(const MapTileIndex&, const MapTileIndex&) = default;
};
MapTileIndex MapTileOf(const WorldPixel& pixel);

// Metres on the ground (east-west, along the parallel) between neighbouring
// world pixels at `latitude` (degrees, clamped to the map) and `zoom`.
double GroundPixelSpacing(double latitude, int zoom);

}  // namespace tilor::geodesy
