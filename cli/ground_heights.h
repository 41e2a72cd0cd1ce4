#pragma once
// The ground heights of corners and locate with --dem. The elevation files
// are read by GDAL, which lives in the command line's module
// (cli/cli_module.h): these commands see only this interface, so that without
// --dem they run without loading it.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "cli/arguments.h"
#include "geodesy/lat_lon.h"

namespace tilor::cli {

class GroundHeights {
 public:
  virtual ~GroundHeights() = default;
  // The number of files that can be read.
  virtual size_t FileCount() const = 0;
  // The ground height at each point (m), or nothing where no file holds one.
  virtual std::vector<std::optional<double>> HeightsAt(
      std::span<const geodesy::LatLon> points) const = 0;
  virtual std::optional<double> HeightAt(geodesy::LatLon point) const = 0;
};

// The heights of the --dem paths, or null when none was given. Each file left
// out is named in a warning on `err`. Loads the module when --dem was given;
// throws CliModuleError when it cannot.
std::unique_ptr<GroundHeights> OpenGroundHeights(const Arguments& arguments, std::ostream& err);

}  // namespace tilor::cli
