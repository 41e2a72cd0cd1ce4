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

DrawnImageryLayer::DrawnImageryLayer(QObject* parent)
    : QObject(parent), made_(kMadeTiles), worker_([this] { Work(); }) {}

DrawnImageryLayer::~DrawnImageryLayer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    if (cancel_) cancel_->store(true);
  }
  wake_.notify_one();
  worker_.join();
}

void DrawnImageryLayer::SetService(std::shared_ptr<const services::ImageryService> service) {
  {
    const std::lock_guard lock(mutex_);
    if (cancel_) cancel_->store(true);
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    service_ = std::move(service);
    ++generation_;
    wanted_.clear();
    underway_.clear();
  }
  made_.clear();
  failureTold_ = false;
  emit Changed();
}

bool DrawnImageryLayer::HasService() const {
  const std::lock_guard lock(mutex_);
  return service_ != nullptr;
}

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
      const double part = double(kTilePixels) / (1 << up);
      painter.drawImage(target, *image,
                        QRectF((tile.x - (parent.x << up)) * part,
                               (tile.y - (parent.y << up)) * part, part, part));
      break;
    }
  }
  painter.restore();
  {
    const std::lock_guard lock(mutex_);
    if (!service_) return;
    std::erase_if(missing,
                  [this](const MapTile& tile) { return underway_.contains(TileKey(tile)); });
    wanted_ = std::move(missing);
  }
  wake_.notify_one();
}

void DrawnImageryLayer::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !wanted_.empty(); });
    if (stopping_) return;
    const MapTile tile = wanted_.front();
    wanted_.pop_front();
    underway_.insert(TileKey(tile));
    const std::shared_ptr<const services::ImageryService> service = service_;
    const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    const int generation = generation_;
    if (!service) continue;
    lock.unlock();
    services::ImageryService::MapTilePixels pixels =
        service->RenderMapTile({tile.zoom, tile.x, tile.y}, cancel.get());
    QImage image;
    QString failure;
    if (pixels.failure.empty()) {
      image = QImage(pixels.rgba.data(), kTilePixels, kTilePixels, QImage::Format_RGBA8888)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else if (!cancel->load()) {
      failure = QString::fromStdString(pixels.failure);
    }
    // Queued to the window's thread; the destructor waits for this thread.
    QMetaObject::invokeMethod(
        this, [this, tile, image, failure, generation] { Done(tile, image, failure, generation); },
        Qt::QueuedConnection);
    lock.lock();
  }
}

void DrawnImageryLayer::Done(const MapTile& tile, const QImage& image, const QString& failure,
                             int generation) {
  {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    // A failed tile stays underway: not asked for again from this source.
    if (!image.isNull()) underway_.erase(TileKey(tile));
  }
  if (!image.isNull()) {
    made_.insert(TileKey(tile), new QImage(image));
    emit Changed();
  } else if (!failure.isEmpty() && !failureTold_) {
    failureTold_ = true;
    emit Failed(failure);
  }
}

}  // namespace tilor::map
