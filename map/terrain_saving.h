#pragma once
// "Save terrain…": the height files of a list of tiles written into a
// folder, one tile after the other, each file complete or not at all, until
// the list ends, a file cannot be written, or the user cancels. A cancel
// takes effect between tiles, so no file is left half-written.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/file_writer.h"
#include "geodesy/tile_numbers.h"
#include "services/terrain_service.h"

namespace tilor::map {

struct TerrainSaveRequest {
  std::vector<geodesy::TileNumbers> tiles;
  services::TerrainJob job;
  services::TerrainOutput output;
};

struct TerrainSaveOutcome {
  size_t saved = 0;  // tiles whose files are written
  // The tiles that no elevation file covers: they get no file.
  std::vector<geodesy::TileNumbers> uncovered;
  // Samples of the saved tiles in voids too large to fill: they hold the
  // no-data value.
  size_t voidsLeft = 0;
  bool cancelled = false;
  // The file that could not be written, which ended the run.
  std::optional<exports::FileCreateError> fileError;
  // Memory ran out, which ended the run.
  bool outOfMemory = false;
  // Any other failure that ended the run, in English.
  std::string otherError;
};

// Writes the files of `request.tiles` in their order; `progress` is told the
// number of tiles done after each one.
TerrainSaveOutcome SaveTerrain(const services::TerrainService& service,
                               const TerrainSaveRequest& request, const std::atomic<bool>& cancel,
                               const std::function<void(size_t done)>& progress);

}  // namespace tilor::map
