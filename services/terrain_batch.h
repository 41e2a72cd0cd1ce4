#pragma once
// The height files of many tiles, written in parallel through the tile batch:
// each job computes a tile's heights while writer threads write the tiles
// before it (a written file is synced to the disk before it is put in place,
// and that wait is for the disk, not the processor; the output folder is
// synced once, after the last tile). A tile that fails is reported in
// its outcome and the others go on; the caller decides what the failures
// mean (an exit status, a message).

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/tile_numbers.h"
#include "services/terrain_service.h"

namespace tilor::services {

struct TerrainBatchRequest {
  std::vector<geodesy::TileNumbers> tiles;
  TerrainJob job;
  TerrainOutput output;
  size_t jobs = 1;  // see TerrainJobsFor
};

enum class TerrainTileState {
  kWritten,
  kUncovered,  // no elevation file holds a sample of the tile: no file
  kFailed,     // the heights or the files could not be made
  kCancelled,  // not begun
};

struct TerrainTileOutcome {
  TerrainTileState state = TerrainTileState::kCancelled;
  // The tile's summary, without its heights: memory stays flat however many
  // tiles a request has. Its tile is set whatever the state.
  TileTerrain terrain;
  std::vector<std::string> written;  // the paths of the files, when written
  std::exception_ptr error;          // why the tile failed
};

// How many tiles a run makes at once.
struct TerrainJobs {
  size_t jobs = 1;    // the number asked for, lowered to the bounds below
  size_t cores = 1;   // the processor's cores: more jobs only wait
  size_t memory = 1;  // the jobs whose memory the system has available
};

// The jobs for `asked` (at least 1) at the grid's number of samples.
TerrainJobs TerrainJobsFor(size_t asked, const terrain::GridSpec& grid);

// Whether the memory available, rather than the cores or the jobs asked for,
// set the jobs: fewer tiles run at once than the processor could take, which
// the user is told.
bool JobsHeldByMemory(const TerrainJobs& jobs, size_t asked);

// Writes a tile's files; WriteTileTerrain, unless a test puts another in.
using TerrainTileWriter = std::function<std::vector<std::string>(
    const TileTerrain& terrain, const TerrainJob& job, const TerrainOutput& output)>;

// Makes the files of every tile of `request` into its output folder, which
// must exist. `cancel` (may be null) leaves the tiles not yet begun;
// `progress` is told the number of tiles ended after each one.
std::vector<TerrainTileOutcome> MakeTerrainFiles(
    const TerrainService& service, const TerrainBatchRequest& request,
    const std::atomic<bool>* cancel, const std::function<void(size_t ended)>& progress,
    const TerrainTileWriter& writer = WriteTileTerrain);

}  // namespace tilor::services
