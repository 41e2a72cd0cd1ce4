#pragma once
// The ground under a railway from the user's elevation files: the terrain
// service seen as the height source that the figures along a line ask.

#include <optional>

#include "osm/height_source.h"
#include "services/terrain_service.h"

namespace tilor::services {

class TerrainHeights : public osm::HeightSource {
 public:
  explicit TerrainHeights(const TerrainService& service) : service_(service) {}
  std::optional<double> HeightAt(geodesy::LatLon point) const override {
    return service_.HeightAt({point.lat, point.lon});
  }

 private:
  const TerrainService& service_;
};

}  // namespace tilor::services
