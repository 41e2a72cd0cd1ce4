// --dem read through the terrain service (GDAL): built into the module.

#include <ostream>

#include "cli/cli.h"
#include "cli/dem_option.h"

namespace tilor::cli {
namespace {

// Lets commands that know only GroundHeights reach the terrain service: each call is forwarded
// unchanged, so results keep the order of the points.
class ServiceHeights final : public GroundHeights {
 public:
  explicit ServiceHeights(std::unique_ptr<services::TerrainService> service)
      : service_(std::move(service)) {}
  size_t FileCount() const override { return service_->FileCount(); }
  std::vector<std::optional<double>> HeightsAt(
      std::span<const geodesy::LatLon> points) const override {
    return service_->HeightsAt(points);
  }
  std::optional<double> HeightAt(geodesy::LatLon point) const override {
    return service_->HeightAt(point);
  }

 private:
  // Sole owner, used without a null test; OpenGroundHeightsOfFiles makes sure it is set.
  std::unique_ptr<services::TerrainService> service_;
};

}  // namespace

std::unique_ptr<services::TerrainService> OpenElevation(const Arguments& arguments,
                                                        std::ostream& err,
                                                        std::vector<std::string>* warnings) {
  const std::vector<std::string> paths = arguments.Values(kDemOption);
  // No --dem at all gives null, whereas paths that cannot be read still give a service, whose
  // FileCount the caller has to check.
  if (paths.empty()) return nullptr;
  auto service = std::make_unique<services::TerrainService>(paths);
  for (const std::string& warning : service->Warnings()) {
    // Each warning goes to one place only, the list or `err`.
    if (warnings != nullptr) {
      warnings->push_back(warning);
    } else {
      err << kWarningPrefix << warning << '\n';
    }
  }
  return service;
}

std::unique_ptr<GroundHeights> OpenGroundHeightsOfFiles(const Arguments& arguments,
                                                        std::ostream& err) {
  std::unique_ptr<services::TerrainService> service = OpenElevation(arguments, err);
  // Null is passed on, not wrapped, so callers can test the pointer to see whether --dem was
  // given.
  if (service == nullptr) return nullptr;
  return std::make_unique<ServiceHeights>(std::move(service));
}

}  // namespace tilor::cli
