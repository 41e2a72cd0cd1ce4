#pragma once
// The arithmetic of a slippy map: latitude/longitude <-> Web Mercator pixels
// at a zoom level, and the map tiles a view needs. Plain C++, no Qt.
//
// Notation: a "world pixel" (px, py) counts pixels of the whole world map at
// zoom z from its north-west corner (-180°, +85.0511°), east and south; the
// world is kTilePixels * 2^z pixels square. Map tile (z, x, y) covers world
// pixels [256 x, 256 (x + 1)) x [256 y, 256 (y + 1)).

#include <cstdint>
#include <vector>

#include "geodesy/lat_lon.h"

namespace tilor::map {

inline constexpr int kTilePixels = 256;  // side of one map tile, px
inline constexpr int kMinZoom = 2;
inline constexpr int kMaxZoom = 19;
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
WorldPixel PixelFromLatLon(const geodesy::LatLon& position, int zoom);

// The way back; y is clamped to the map, x is not (longitudes beyond ±180°
// come out beyond ±180°).
geodesy::LatLon LatLonFromPixel(const WorldPixel& pixel, int zoom);

struct MapTile {
  int zoom = 0;
  int x = 0;
  int y = 0;
  friend bool operator==(const MapTile&, const MapTile&) = default;
};

// What a window shows: the world pixel at its centre, the zoom and its size.
struct MapView {
  WorldPixel center;
  int zoom = kMinZoom;
  int width = 0;   // px
  int height = 0;  // px

  // Window pixel (0, 0 = top left) <-> world pixel and geographic position.
  WorldPixel WorldFromScreen(double sx, double sy) const;
  WorldPixel ScreenFromWorld(const WorldPixel& world) const;
  geodesy::LatLon LatLonAt(double sx, double sy) const;
  WorldPixel ScreenFromLatLon(const geodesy::LatLon& position) const;
};

// The map tiles that overlap the view, nearest to its centre first; tiles
// outside the world map (beyond its edges) are left out.
std::vector<MapTile> TilesInView(const MapView& view);

// The view with the zoom changed by `steps` (clamped to kMinZoom..kMaxZoom)
// such that the world point under window pixel (sx, sy) stays there.
MapView ZoomedAbout(const MapView& view, int steps, double sx, double sy);

// Keeps the centre's latitude on the map.
MapView Clamped(const MapView& view);

// The zoom (kMinZoom..kMaxZoom) at which the box from southWest to northEast
// covers nearest to `fraction` of a window of width x height px, in the
// direction where it covers most; a box of no extent gets kMinZoom.
int ZoomToFill(const geodesy::LatLon& southWest, const geodesy::LatLon& northEast, int width,
               int height, double fraction);

// The closest zoom (kMinZoom..kMaxZoom) at which the whole box from southWest
// to northEast fits into `fraction` of a window of width x height px in both
// directions; kMinZoom when it fits at no zoom.
int ZoomToFit(const geodesy::LatLon& southWest, const geodesy::LatLon& northEast, int width,
              int height, double fraction);

}  // namespace tilor::map
