/*
 * Turns a save request into a terrain batch, runs it, and folds the outcomes of the single tiles
 * into one summary. Written tiles are counted, uncovered ones listed, and of the failures just one
 * is kept, sorted by its exception type.
 */
#include "map/terrain/terrain_saving.h"

#include <exception>
#include <new>

#include "services/terrain_batch.h"

namespace tilor::map {

TerrainSaveOutcome SaveTerrain(const services::TerrainService& service,
                               const TerrainSaveRequest& request, const std::atomic<bool>& cancel,
                               const std::function<void(size_t done)>& progress) {
  services::TerrainBatchRequest batch;
  batch.tiles = request.tiles;
  batch.job = request.job;
  batch.output = request.output;
  // No job count means one job per tile as the wish: 21 tiles ask for 21, and TerrainJobsFor()
  // derives the number used from that.
  const size_t asked = request.jobs > 0 ? request.jobs : request.tiles.size();
  const services::TerrainJobs jobs = services::TerrainJobsFor(asked, request.job.grid);
  batch.jobs = jobs.jobs;
  const std::vector<services::TerrainTileOutcome> tiles =
      services::MakeTerrainFiles(service, batch, &cancel, progress);
  TerrainSaveOutcome outcome;
  if (services::JobsHeldByMemory(jobs, asked)) outcome.jobsHeldByMemory = jobs.jobs;
  // The first failure is thus the first in the order of this list, not in time.
  for (const services::TerrainTileOutcome& tile : tiles) {
    switch (tile.state) {
      case services::TerrainTileState::kWritten:
        ++outcome.saved;
        outcome.voidsLeft += tile.terrain.voids.left;
        break;
      case services::TerrainTileState::kUncovered:
        outcome.uncovered.push_back(tile.terrain.tile);
        break;
      case services::TerrainTileState::kCancelled:
        outcome.cancelled = true;
        break;
      case services::TerrainTileState::kFailed:
        // The first failure is the one told; the other tiles went on.
        if (outcome.fileError || outcome.outOfMemory || !outcome.otherError.empty()) break;
        // Rethrowing is how the stored exception gets its type back. bad_alloc must be caught
        // before std::exception, its base class.
        try {
          std::rethrow_exception(tile.error);
        } catch (const exports::FileCreateError& error) {
          outcome.fileError = error;
        } catch (const std::bad_alloc&) {
          outcome.outOfMemory = true;
        } catch (const std::exception& error) {
          outcome.otherError = error.what();
        } catch (...) {
          // Must not be empty: an empty otherError means that no such failure was recorded.
          outcome.otherError = "unknown failure";
        }
        break;
    }
  }
  return outcome;
}

}  // namespace tilor::map
