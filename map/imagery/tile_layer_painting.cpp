/*
 * Draws a tile source's images over the view, filling the place of a tile that has not come with
 * the matching part of a coarser one. A place with no image within kParentLevels levels up stays
 * unpainted.
 */
#include "map/imagery/tile_layer_painting.h"

#include <QPainter>

#include "map/view/tile_source.h"

namespace tilor::map {
namespace {

// How far up a tile may be scaled from while its child has not come.
constexpr int kParentLevels = 4;

}  // namespace

void PaintSourceTiles(QPainter& painter, const MapView& view, const TileSource& source,
                      double opacity) {
  if (!source.Enabled() || opacity <= 0) return;
  painter.save();
  painter.setOpacity(opacity);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const MapTile& tile : TilesInView(view)) {
    const WorldPixel topLeft =
        view.ScreenFromWorld({double(tile.x) * kTilePixels, double(tile.y) * kTilePixels});
    const QRectF target(topLeft.x, topLeft.y, kTilePixels, kTilePixels);
    if (const QImage* image = source.Image(tile)) {
      painter.drawImage(target, *image);
      continue;
    }
    // The nearest level is tried first, as it is the sharpest; zoom 0 has no parent.
    for (int up = 1; up <= kParentLevels && tile.zoom - up >= 0; ++up) {
      const MapTile parent{tile.zoom - up, tile.x >> up, tile.y >> up};
      const QImage* image = source.Image(parent);
      if (image == nullptr) continue;
      // The side of the tile's share of the parent image. Two levels up, a 256-pixel image gives
      // 64; tile x 13 has parent 3, so its share starts at (13 - 12) * 64 = 64.
      const double part = double(image->width()) / (1 << up);
      painter.drawImage(target, *image,
                        QRectF((tile.x - (parent.x << up)) * part,
                               (tile.y - (parent.y << up)) * part, part, part));
      break;
    }
  }
  painter.restore();
}

}  // namespace tilor::map
