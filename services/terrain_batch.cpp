#include "services/terrain_batch.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "services/tile_batch.h"
#include "terrain/gdal_environment.h"

namespace tilor::services {
namespace {

// Writers per job: while one writer waits for the disk the others encode and
// write.
constexpr size_t kWritersPerJob = 3;
// What a job holds per sample of its tile: the sample positions, the
// mosaic's working space, the heights on their way to a writer and the
// writers' encoded copies (about 490 MB a job at 2049 samples, measured).
constexpr uint64_t kBytesPerSampleOfJob = 120;
// Kept for the rest of the process beside GDAL's block cache.
constexpr uint64_t kReservedBytes = 256ULL * 1024 * 1024;

// The memory the system can give without swapping (MemAvailable), or nothing
// when it does not say.
std::optional<uint64_t> AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024;
  }
  return std::nullopt;
}

}  // namespace

TerrainJobs TerrainJobsFor(size_t asked, const terrain::GridSpec& grid) {
  TerrainJobs result;
  result.cores = std::max(1u, std::thread::hardware_concurrency());
  const uint64_t samples =
      static_cast<uint64_t>(grid.samples) * static_cast<uint64_t>(grid.samples);
  const uint64_t perJob = std::max<uint64_t>(1, samples * kBytesPerSampleOfJob);
  if (const std::optional<uint64_t> available = AvailableMemory()) {
    const uint64_t spare = *available > kReservedBytes + terrain::kBlockCacheBytes
                               ? *available - kReservedBytes - terrain::kBlockCacheBytes
                               : 0;
    result.memory = std::max<uint64_t>(1, spare / perJob);
  } else {
    result.memory = result.cores;
  }
  result.jobs = std::max<size_t>(1, std::min({asked, result.cores, result.memory}));
  return result;
}

bool JobsHeldByMemory(const TerrainJobs& jobs, size_t asked) {
  return jobs.jobs == jobs.memory && jobs.memory < std::min(asked, jobs.cores);
}

std::vector<TerrainTileOutcome> MakeTerrainFiles(const TerrainService& service,
                                                 const TerrainBatchRequest& request,
                                                 const std::atomic<bool>* cancel,
                                                 const std::function<void(size_t ended)>& progress,
                                                 const TerrainTileWriter& writer) {
  std::vector<TerrainTileOutcome> outcomes(request.tiles.size());
  for (size_t k = 0; k < outcomes.size(); ++k) outcomes[k].terrain.tile = request.tiles[k];
  // The folders are synced once, after the last tile: see exports::FolderSyncs.
  exports::FolderSyncs folderSyncs;
  TerrainOutput output = request.output;
  output.folderSyncs = &folderSyncs;
  TileBatch batch;
  batch.items = request.tiles.size();
  batch.jobs = request.jobs;
  batch.writersPerJob = kWritersPerJob;
  batch.cancel = cancel;
  batch.progress = progress;
  const std::vector<TileOutcome> ends = RunTileBatch(batch, [&](size_t k) -> TileFinish {
    auto terrain =
        std::make_shared<TileTerrain>(service.HeightsOfTile(request.tiles[k], request.job));
    if (!terrain->covered) {
      outcomes[k].state = TerrainTileState::kUncovered;
      outcomes[k].terrain = std::move(*terrain);
      outcomes[k].terrain.heights.heights = std::vector<float>();
      return {};
    }
    return [&, k, terrain = std::move(terrain)] {
      TerrainTileOutcome& outcome = outcomes[k];
      // The summary is kept whatever the writing does, without the heights.
      std::vector<float> heights = std::move(terrain->heights.heights);
      outcome.terrain = *terrain;
      terrain->heights.heights = std::move(heights);
      outcome.written = writer(*terrain, request.job, output);
      outcome.state = TerrainTileState::kWritten;
    };
  });
  folderSyncs.SyncAll();
  for (size_t k = 0; k < outcomes.size(); ++k) {
    if (ends[k].state == TileState::kFailed) {
      outcomes[k].state = TerrainTileState::kFailed;
      outcomes[k].error = ends[k].error;
    }
  }
  return outcomes;
}

}  // namespace tilor::services
