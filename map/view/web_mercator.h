#pragma once
// The slippy map as the window shows it: the map tiles a view needs, zooming
// about a point and fitting a box. Plain C++, no Qt; the arithmetic of the
// web map itself is geodesy's (see geodesy/web_mercator.h for the notation).

#include <vector>

#include "geodesy/lat_lon.h"
#include "geodesy/web_mercator.h"

namespace tilor::map {

using geodesy::kMaxMercatorLatitude;
using geodesy::LatLonFromPixel;
using geodesy::PixelFromLatLon;
using geodesy::WorldPixel;
using geodesy::WorldPixels;

// The window's name for the side of one map tile, px.
inline constexpr int kTilePixels = geodesy::kMapTilePixels;
inline constexpr int kMinZoom = 2;
inline constexpr int kMaxZoom = 19;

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
