/*
 * Paints a map view from tiles that an imagery service renders one at a time in the background.
 * Paint shows what made_ holds and puts the other tiles in wanted_; DrawNext hands the first of
 * them to drawing_, and Done stores the image, emits Changed and starts the next. underway_ keeps
 * the tile being drawn and the failed ones from being asked for again.
 */
#include "map/imagery/drawn_imagery_layer.h"

#include <QPainter>
#include <utility>

#include "map/view/tile_source.h"
#include "services/imagery_service.h"

namespace tilor::map {
namespace {

// Tiles kept: some 100 MB at 256 kB each, a few screens' worth.
constexpr int kMadeTiles = 400;
// How far up a made tile may be scaled from while its child is drawn.
constexpr int kParentLevels = 4;

}  // namespace

DrawnImageryLayer::DrawnImageryLayer(QObject* parent) : QObject(parent), made_(kMadeTiles) {}

void DrawnImageryLayer::SetService(std::shared_ptr<const services::ImageryService> service) {
  drawing_.Cancel();
  service_ = std::move(service);
  wanted_.clear();
  // Forgets the failed tiles too, so the new service is asked for them afresh.
  underway_.clear();
  made_.clear();
  failureTold_ = false;
  emit Changed();
}

bool DrawnImageryLayer::HasService() const {
  return service_ != nullptr;
}

// The cache owns the image: the pointer holds only until a later insert evicts it or SetService
// clears the cache.
const QImage* DrawnImageryLayer::Tile(const MapTile& tile) const {
  return made_.object(TileKey(tile));
}

void DrawnImageryLayer::Paint(QPainter& painter, const MapView& view) {
  std::deque<MapTile> missing;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const MapTile& tile : TilesInView(view)) {
    const WorldPixel topLeft =
        view.ScreenFromWorld({double(tile.x) * kTilePixels, double(tile.y) * kTilePixels});
    const QRectF target(topLeft.x, topLeft.y, kTilePixels, kTilePixels);
    if (const QImage* image = made_.object(TileKey(tile))) {
      painter.drawImage(target, *image);
      continue;
    }
    missing.push_back(tile);
    // A coarser tile made before stands in until this one is.
    for (int up = 1; up <= kParentLevels && tile.zoom - up >= 0; ++up) {
      const MapTile parent{tile.zoom - up, tile.x >> up, tile.y >> up};
      const QImage* image = made_.object(TileKey(parent));
      if (image == nullptr) continue;
      // With 256-pixel tiles, x = 13 two levels up has parent 3 and a part of 64 pixels; 13 - 12 =
      // 1, so its piece starts at pixel 64.
      const double part = double(kTilePixels) / (1 << up);
      painter.drawImage(target, *image,
                        QRectF((tile.x - (parent.x << up)) * part,
                               (tile.y - (parent.y << up)) * part, part, part));
      break;
    }
  }
  painter.restore();
  if (!service_) return;
  std::erase_if(missing, [this](const MapTile& tile) { return underway_.contains(TileKey(tile)); });
  wanted_ = std::move(missing);
  DrawNext();
}

void DrawnImageryLayer::DrawNext() {
  if (drawing_.Busy() || wanted_.empty() || !service_) return;
  const MapTile tile = wanted_.front();
  wanted_.pop_front();
  underway_.insert(TileKey(tile));
  drawing_.Run(
      [service = service_, tile](const std::atomic<bool>& stop) {
        // The job holds its own shared pointer, so the service outlives a SetService call made
        // meanwhile.
        services::ImageryService::MapTilePixels pixels =
            service->RenderMapTile({tile.zoom, tile.x, tile.y}, &stop);
        Drawn drawn;
        if (pixels.failure.empty()) {
          // The first QImage only borrows the bytes of `pixels`; the conversion gives the result
          // memory of its own, which it needs after `pixels` is gone.
          drawn.image =
              QImage(pixels.rgba.data(), kTilePixels, kTilePixels, QImage::Format_RGBA8888)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } else if (!stop.load()) {
          drawn.failure = QString::fromStdString(pixels.failure);
        }
        return drawn;
      },
      [this, tile](const Drawn& drawn) { Done(tile, drawn); });
}

void DrawnImageryLayer::Done(const MapTile& tile, const Drawn& drawn) {
  // A failed tile stays underway: not asked for again from this source.
  if (!drawn.image.isNull()) {
    // Once out of underway_, a tile that the cache later evicts can be drawn again.
    underway_.erase(TileKey(tile));
    made_.insert(TileKey(tile), new QImage(drawn.image));
    emit Changed();
  } else if (!drawn.failure.isEmpty() && !failureTold_) {
    failureTold_ = true;
    emit Failed(drawn.failure);
  }
  DrawNext();
}

}  // namespace tilor::map
