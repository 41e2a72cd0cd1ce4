#include "map/view/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geodesy/math_constants.h"

namespace tilor::map {

namespace {

constexpr double kDegrees = geodesy::kDegreesPerRadian;

}  // namespace

double WorldPixels(int zoom) {
  return std::ldexp(static_cast<double>(kTilePixels), zoom);
}

// Web Mercator with the world's side = W:
//   px = W (lon + 180) / 360,   py = W (1 - asinh(tan lat) / pi) / 2.
WorldPixel PixelFromLatLon(const geodesy::LatLon& position, int zoom) {
  const double W = WorldPixels(zoom);
  const double lat =
      std::clamp(position.lat, -kMaxMercatorLatitude, kMaxMercatorLatitude) / kDegrees;
  return {W * (position.lon + 180) / 360,
          W * (1 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2};
}

geodesy::LatLon LatLonFromPixel(const WorldPixel& pixel, int zoom) {
  const double W = WorldPixels(zoom);
  const double py = std::clamp(pixel.y, 0.0, W);
  return {std::atan(std::sinh(std::numbers::pi * (1 - 2 * py / W))) * kDegrees,
          pixel.x / W * 360 - 180};
}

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
  const int x0 = std::max(0, static_cast<int>(std::floor(topLeft.x / kTilePixels)));
  const int y0 = std::max(0, static_cast<int>(std::floor(topLeft.y / kTilePixels)));
  // A window edge exactly on a tile edge needs no tile beyond it.
  const int x1 = std::min(last, static_cast<int>(std::ceil(bottomRight.x / kTilePixels)) - 1);
  const int y1 = std::min(last, static_cast<int>(std::ceil(bottomRight.y / kTilePixels)) - 1);
  std::vector<MapTile> tiles;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) tiles.push_back({view.zoom, x, y});
  }
  const auto distance = [&view](const MapTile& tile) {
    const double dx = (tile.x + 0.5) * kTilePixels - view.center.x;
    const double dy = (tile.y + 0.5) * kTilePixels - view.center.y;
    return dx * dx + dy * dy;
  };
  std::stable_sort(tiles.begin(), tiles.end(),
                   [&](const MapTile& a, const MapTile& b) { return distance(a) < distance(b); });
  return tiles;
}

MapView ZoomedAbout(const MapView& view, int steps, double sx, double sy) {
  MapView zoomed = view;
  zoomed.zoom = std::clamp(view.zoom + steps, kMinZoom, kMaxZoom);
  const double scale = std::ldexp(1.0, zoomed.zoom - view.zoom);
  const WorldPixel anchor = view.WorldFromScreen(sx, sy);
  // The anchor's new world pixel minus its offset from the window centre.
  zoomed.center = {anchor.x * scale - (sx - view.width / 2.0),
                   anchor.y * scale - (sy - view.height / 2.0)};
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
    const double miss = std::abs(std::log(share / fraction));
    if (miss < bestMiss) {
      best = zoom;
      bestMiss = miss;
    }
  }
  return best;
}

int ZoomToFit(const geodesy::LatLon& southWest, const geodesy::LatLon& northEast, int width,
              int height, double fraction) {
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
