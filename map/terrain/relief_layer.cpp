/*
 * Draws tile shadings on the window's thread and computes missing ones on a worker thread. Paint
 * puts the tiles it lacks in wanted_; Work takes them one by one, reads heights, shades them and
 * queues Made back to the window's thread, which fills made_ and emits Changed for a new paint.
 * The mutex guards wanted_, underway_, service_, generation_ and stopping_; made_ has no lock and
 * must stay with the window's thread.
 */
#include "map/terrain/relief_layer.h"

#include <QPainter>
#include <memory>
#include <vector>

#include "map/terrain/hill_shading.h"
#include "services/terrain_service.h"

namespace tilor::map {
namespace {

// Shadings kept: some 16 MB, a few screens' worth.
constexpr int kMadeTiles = 256;

// Packs zoom above bit 58, x from bit 29 and y below, so x and y must stay under 2^29 or keys
// collide. Zoom 1, x 1, y 0 gives 2^58 + 2^29.
quint64 KeyOf(const MapTile& tile) {
  return (quint64(tile.zoom) << 58) | (quint64(tile.x) << 29) | quint64(tile.y);
}

}  // namespace

// worker_ is declared last, so the mutex, the condition and the queue exist before Work starts.
ReliefLayer::ReliefLayer(QObject* parent)
    : QObject(parent), made_(kMadeTiles), worker_([this] { Work(); }) {}

ReliefLayer::~ReliefLayer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void ReliefLayer::SetService(std::shared_ptr<const services::TerrainService> service) {
  {
    const std::lock_guard lock(mutex_);
    service_ = std::move(service);
    // Marks shadings still being computed from the old service as stale; Made compares the number.
    ++generation_;
    wanted_.clear();
    underway_.clear();
  }
  made_.clear();
  emit Changed();
}

void ReliefLayer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) {
    const std::lock_guard lock(mutex_);
    wanted_.clear();
  }
  emit Changed();
}

const QImage* ReliefLayer::Shading(const MapTile& tile) const {
  return made_.object(KeyOf(tile));
}

void ReliefLayer::Paint(QPainter& painter, const MapView& view) {
  if (!enabled_) return;
  std::deque<MapTile> missing;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const MapTile& tile : TilesInView(view)) {
    if (const QImage* shading = made_.object(KeyOf(tile))) {
      const WorldPixel topLeft =
          view.ScreenFromWorld({double(tile.x) * kTilePixels, double(tile.y) * kTilePixels});
      painter.drawImage(QRectF(topLeft.x, topLeft.y, kTilePixels, kTilePixels), *shading);
    } else {
      missing.push_back(tile);
    }
  }
  painter.restore();
  {
    const std::lock_guard lock(mutex_);
    if (!service_) return;
    // Without this, a repaint during the work would have the same tile shaded twice.
    std::erase_if(missing, [this](const MapTile& tile) { return underway_.contains(KeyOf(tile)); });
    wanted_ = std::move(missing);
  }
  wake_.notify_one();
}

void ReliefLayer::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !wanted_.empty(); });
    if (stopping_) return;
    const MapTile tile = wanted_.front();
    wanted_.pop_front();
    underway_.insert(KeyOf(tile));
    // This copy keeps the service alive if SetService replaces it during the unlocked work below.
    const std::shared_ptr<const services::TerrainService> service = service_;
    const int generation = generation_;
    if (!service) continue;
    lock.unlock();
    const std::vector<geodesy::LatLon> positions = ReliefSamplePositions(tile, kReliefCells);
    std::vector<geodesy::LatLon> points;
    points.reserve(positions.size());
    for (const geodesy::LatLon& position : positions)
      points.push_back({position.lat, position.lon});
    const std::vector<std::optional<double>> heights = service->HeightsAt(points);
    // A place without a height inside a file's extent is a void of that
    // file, shown as such; outside every file there is nothing to show.
    std::unique_ptr<bool[]> voids(new bool[points.size()]);
    for (size_t i = 0; i < points.size(); ++i) voids[i] = !heights[i] && service->Covers(points[i]);
    const QImage shading =
        ShadeRelief(tile, kReliefCells, heights, std::span<const bool>(voids.get(), points.size()));
    // Queued to the window's thread; the destructor waits for this thread.
    QMetaObject::invokeMethod(
        this, [this, tile, shading, generation] { Made(tile, shading, generation); },
        Qt::QueuedConnection);
    lock.lock();
  }
}

void ReliefLayer::Made(const MapTile& tile, const QImage& shading, int generation) {
  {
    const std::lock_guard lock(mutex_);
    // A stale result must leave underway_ alone: the same key may have been entered again for the
    // new service.
    if (generation != generation_) return;
    underway_.erase(KeyOf(tile));
  }
  made_.insert(KeyOf(tile), new QImage(shading));
  emit Changed();
}

}  // namespace tilor::map
