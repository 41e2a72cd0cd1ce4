/*
 * Writes tiles one by one on the calling thread and sums up the result. A failure or a cancel
 * returns early with the counts of the tiles already done.
 */
#include "map/terrain_saving.h"

#include <exception>
#include <new>

namespace tilor::map {

TerrainSaveOutcome SaveTerrain(const services::TerrainService& service,
                               const TerrainSaveRequest& request, const std::atomic<bool>& cancel,
                               const std::function<void(size_t done)>& progress) {
  TerrainSaveOutcome outcome;
  for (size_t k = 0; k < request.tiles.size(); ++k) {
    // Looked at before each tile, so a cancel during the last one goes unnoticed and the run
    // counts as complete.
    if (cancel.load()) {
      outcome.cancelled = true;
      return outcome;
    }
    try {
      const services::TileTerrain terrain = service.HeightsOfTile(request.tiles[k], request.job);
      if (terrain.covered) {
        services::WriteTileTerrain(terrain, request.job, request.output);
        ++outcome.saved;
        outcome.voidsLeft += terrain.voids.left;
      } else {
        outcome.uncovered.push_back(request.tiles[k]);
      }
    } catch (const exports::FileCreateError& error) {
      outcome.fileError = error;
      return outcome;
    } catch (const std::bad_alloc&) {
      // Caught ahead of std::exception, its base class, which would otherwise take it.
      outcome.outOfMemory = true;
      return outcome;
    } catch (const std::exception& error) {
      outcome.otherError = error.what();
      return outcome;
    }
    // Uncovered tiles count as done too; a tile that fails is not reported.
    if (progress) progress(k + 1);
  }
  return outcome;
}

}  // namespace tilor::map
