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

quint64 KeyOf(const MapTile& tile) {
  return (quint64(tile.zoom) << 58) | (quint64(tile.x) << 29) | quint64(tile.y);
}

// The shading of `tile` from the elevation files.
QImage ShadingOf(const services::TerrainService& service, const MapTile& tile) {
  const std::vector<geodesy::LatLon> positions = ReliefSamplePositions(tile, kReliefCells);
  std::vector<geodesy::LatLon> points;
  points.reserve(positions.size());
  for (const geodesy::LatLon& position : positions) points.push_back({position.lat, position.lon});
  const std::vector<std::optional<double>> heights = service.HeightsAt(points);
  // A place without a height inside a file's extent is a void of that
  // file, shown as such; outside every file there is nothing to show.
  std::unique_ptr<bool[]> voids(new bool[points.size()]);
  for (size_t i = 0; i < points.size(); ++i) voids[i] = !heights[i] && service.Covers(points[i]);
  return ShadeRelief(tile, kReliefCells, heights,
                     std::span<const bool>(voids.get(), points.size()));
}

}  // namespace

ReliefLayer::ReliefLayer(QObject* parent) : QObject(parent), made_(kMadeTiles) {}

void ReliefLayer::SetService(std::shared_ptr<const services::TerrainService> service) {
  shading_.Cancel();
  underway_.reset();
  wanted_.clear();
  service_ = std::move(service);
  made_.clear();
  emit Changed();
}

void ReliefLayer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) wanted_.clear();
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
  if (!service_) return;
  std::erase_if(missing, [this](const MapTile& tile) { return underway_ == KeyOf(tile); });
  wanted_ = std::move(missing);
  MakeNext();
}

void ReliefLayer::MakeNext() {
  if (shading_.Busy() || wanted_.empty() || !service_) return;
  const MapTile tile = wanted_.front();
  wanted_.pop_front();
  underway_ = KeyOf(tile);
  shading_.Run(
      [service = service_, tile](const std::atomic<bool>&) { return ShadingOf(*service, tile); },
      [this, tile](QImage shading) {
        underway_.reset();
        made_.insert(KeyOf(tile), new QImage(std::move(shading)));
        emit Changed();
        MakeNext();
      });
}

}  // namespace tilor::map
