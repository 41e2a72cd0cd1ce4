/*
 * Converts between window pixels, world pixels and geographic positions, and works out which map
 * tiles a view needs and how it zooms or fits a box. Window and world pixels have the same scale,
 * so those conversions only shift by the centre and half the window. World pixels count at one
 * zoom, so a centre has to be rescaled when the zoom changes, as ZoomedAbout does before it
 * clamps.
 */
#include "map/view/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tilor::map {

// With a window 800 px wide centred on world x 1000, sx 0 gives 600 and sx 400 gives 1000. The
// result may lie beyond the map's edges.
WorldPixel MapView::WorldFromScreen(double sx, double sy) const {
  return {center.x + sx - width / 2.0, center.y + sy - height / 2.0};
}

WorldPixel MapView::ScreenFromWorld(const WorldPixel& world) const {
  return {world.x - center.x + width / 2.0, world.y - center.y + height / 2.0};
}

geodesy::LatLon MapView::LatLonAt(double sx, double sy) const {
  return LatLonFromPixel(WorldFromScreen(sx, sy), zoom);
}

WorldPixel MapView::ScreenFromLatLon(const geodesy::LatLon& position) const {
  return ScreenFromWorld(PixelFromLatLon(position, zoom));
}

std::vector<MapTile> TilesInView(const MapView& view) {
  const WorldPixel topLeft = view.WorldFromScreen(0, 0);
  const WorldPixel bottomRight = view.WorldFromScreen(view.width, view.height);
  const int last = (1 << view.zoom) - 1;
  const geodesy::MapTileIndex first = geodesy::MapTileOf(topLeft);
  const int x0 = static_cast<int>(std::max<int64_t>(0, first.x));
  const int y0 = static_cast<int>(std::max<int64_t>(0, first.y));
  // A window edge exactly on a tile edge needs no tile beyond it.
  const int x1 = std::min(last, static_cast<int>(std::ceil(bottomRight.x / kTilePixels)) - 1);
  const int y1 = std::min(last, static_cast<int>(std::ceil(bottomRight.y / kTilePixels)) - 1);
  std::vector<MapTile> tiles;
  // A view wholly beyond an edge leaves the last index below the first, so no tile is listed.
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) tiles.push_back({view.zoom, x, y});
  }
  // The square of the distance to the tile's middle orders tiles as the distance would, without a
  // root.
  const auto distance = [&view](const MapTile& tile) {
    const double dx = (tile.x + 0.5) * kTilePixels - view.center.x;
    const double dy = (tile.y + 0.5) * kTilePixels - view.center.y;
    return dx * dx + dy * dy;
  };
  // Tiles equally far away keep their row order, so the same view gives the same request order.
  std::stable_sort(tiles.begin(), tiles.end(),
                   [&](const MapTile& a, const MapTile& b) { return distance(a) < distance(b); });
  return tiles;
}

MapView ZoomedAbout(const MapView& view, int steps, double sx, double sy) {
  MapView zoomed = view;
  zoomed.zoom = std::clamp(view.zoom + steps, kMinZoom, kMaxZoom);
  // Taken from the clamped zoom: at kMaxZoom a further step in gives scale 1 and leaves the centre
  // where it was.
  const double scale = std::ldexp(1.0, zoomed.zoom - view.zoom);
  const WorldPixel anchor = view.WorldFromScreen(sx, sy);
  // The anchor's new world pixel minus its offset from the window centre.
  zoomed.center = {anchor.x * scale - (sx - view.width / 2.0),
                   anchor.y * scale - (sy - view.height / 2.0)};
  // Near the map's edge this can move the centre, and then the anchor shifts in the window.
  return Clamped(zoomed);
}

MapView Clamped(const MapView& view) {
  MapView clamped = view;
  const double W = WorldPixels(view.zoom);
  clamped.center.x = std::clamp(view.center.x, 0.0, W);
  clamped.center.y = std::clamp(view.center.y, 0.0, W);
  return clamped;
}

int ZoomToFill(const geodesy::LatLon& southWest, const geodesy::LatLon& northEast, int width,
               int height, double fraction) {
  // Each zoom step doubles the share; the zoom whose share is nearest to
  // `fraction` by ratio (|log(share / fraction)| smallest) wins.
  int best = kMinZoom;
  double bestMiss = std::numeric_limits<double>::infinity();
  for (int zoom = kMinZoom; zoom <= kMaxZoom; ++zoom) {
    const WorldPixel sw = PixelFromLatLon(southWest, zoom);
    const WorldPixel ne = PixelFromLatLon(northEast, zoom);
    const double share = std::max(std::abs(ne.x - sw.x) / width, std::abs(sw.y - ne.y) / height);
    // For a fraction of 0.8, a share of 1.0 misses by 0.22 and one of 0.5 by 0.47, so 1.0 wins
    // although it exceeds the fraction.
    const double miss = std::abs(std::log(share / fraction));
    // A box of no extent has share 0 and an infinite miss, which is never smaller, so kMinZoom
    // stays.
    if (miss < bestMiss) {
      best = zoom;
      bestMiss = miss;
    }
  }
  return best;
}

int ZoomToFit(const geodesy::LatLon& southWest, const geodesy::LatLon& northEast, int width,
              int height, double fraction) {
  // Runs from the closest zoom outwards, so the first fit is the answer; kMinZoom needs no test,
  // being the fallback.
  for (int zoom = kMaxZoom; zoom > kMinZoom; --zoom) {
    const WorldPixel sw = PixelFromLatLon(southWest, zoom);
    const WorldPixel ne = PixelFromLatLon(northEast, zoom);
    if (std::abs(ne.x - sw.x) <= fraction * width && std::abs(sw.y - ne.y) <= fraction * height) {
      return zoom;
    }
  }
  return kMinZoom;
}

}  // namespace tilor::map
