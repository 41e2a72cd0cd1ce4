#pragma once
// "Save terrain…": the height files of a list of tiles written into a
// folder through the terrain batch, tiles in parallel, each file complete or
// not at all; a tile that fails leaves the others to go on. A cancel leaves
// the tiles not yet begun, so no file is left half-written.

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
  size_t jobs = 0;  // tiles at once; 0: as many as the cores and the memory allow
};

struct TerrainSaveOutcome {
  size_t saved = 0;  // tiles whose files are written
  // The tiles that no elevation file covers: they get no file.
  std::vector<geodesy::TileNumbers> uncovered;
  // Samples of the saved tiles in voids too large to fill: they hold the
  // no-data value.
  size_t voidsLeft = 0;
  bool cancelled = false;
  // The tiles made at once when the memory available held fewer than the
  // processor could take (services::JobsHeldByMemory); 0 otherwise.
  size_t jobsHeldByMemory = 0;
  // The first file that could not be written.
  std::optional<exports::FileCreateError> fileError;
  // Memory ran out (for the first tile that failed).
  bool outOfMemory = false;
  // Any other first failure, in English.
  std::string otherError;
};

// Writes the files of `request.tiles`; `progress` is told the number of tiles
// ended after each one (from the batch's threads).
TerrainSaveOutcome SaveTerrain(const services::TerrainService& service,
                               const TerrainSaveRequest& request, const std::atomic<bool>& cancel,
                               const std::function<void(size_t done)>& progress);

}  // namespace tilor::map
