#include "map/terrain/elevation_probe.h"

#include "services/terrain_service.h"

namespace tilor::map {

ElevationProbe::ElevationProbe(QObject* parent) : QObject(parent) {}

void ElevationProbe::SetService(std::shared_ptr<const services::TerrainService> service) {
  service_ = std::move(service);
  if (lookUp_.Busy()) Ask(asked_);
}

void ElevationProbe::Ask(const geodesy::LatLon& position) {
  asked_ = position;
  lookUp_.Run(
      [service = service_, position](const std::atomic<bool>&) {
        std::optional<double> height;
        if (service) height = service->HeightAt({position.lat, position.lon});
        return height;
      },
      [this, position](std::optional<double> height) { emit Answered(position, height); });
}

}  // namespace tilor::map
