// The terrain batch: every tile ends written, uncovered or failed with what
// its writer threw, whatever that was, while the other tiles are written;
// a summary is kept for each tile without its heights.

#include "services/terrain_batch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/file_writer.h"
#include "support/synthetic_dem.h"
#include "support/test_files.h"

namespace tilor::services {
namespace {

using tilor::testing::TemporaryFolder;

// Tiles over Prague, side by side; and one far from the model.
constexpr geodesy::TileNumbers kTile{-5560, 14854};
constexpr geodesy::TileNumbers kFar{-6000, 12000};

double Plane(double lat, double lon) {
  return 200 + 10000 * (lat - 50) + 5000 * (lon - 14);
}

// What the injected writer throws for a tile, by the tile's x.
enum class Throw { kNothing, kRuntime, kInt, kFileCreate };

TEST(TerrainBatchTest, ATileWhoseWriterThrowsAnythingFailsAloneAndTheOthersAreWritten) {
  TemporaryFolder folder;
  terrain::testing::WriteGeographicTiff(folder.File("plane.tif"), {50.0, 14.3, 50.2, 14.8}, 1200,
                                        Plane);
  const TerrainService service({folder.File("plane.tif")});
  folder.MakeDir("out");
  const std::map<int32_t, Throw> throws = {{kTile.x, Throw::kNothing},
                                           {kTile.x + 1, Throw::kRuntime},
                                           {kTile.x + 2, Throw::kInt},
                                           {kTile.x + 3, Throw::kFileCreate},
                                           {kTile.x + 4, Throw::kNothing}};
  TerrainBatchRequest request;
  for (const auto& [x, what] : throws) request.tiles.push_back({x, kTile.z});
  request.tiles.push_back(kFar);
  request.job.grid.samples = 65;
  request.job.grid.spacing = 32;
  request.output.folder = folder.File("out");
  for (const size_t jobs : {size_t{1}, size_t{3}}) {
    SCOPED_TRACE(jobs);
    request.jobs = jobs;
    std::mutex mutex;
    size_t calls = 0;
    const auto writer = [&](const TileTerrain& terrain, const TerrainJob& job,
                            const TerrainOutput& output) -> std::vector<std::string> {
      {
        const std::lock_guard lock(mutex);
        ++calls;
      }
      switch (throws.at(terrain.tile.x)) {
        case Throw::kRuntime:
          throw std::runtime_error("GDAL failed");
        case Throw::kInt:
          throw 7;
        case Throw::kFileCreate:
          throw exports::FileCreateError(output.folder + "/x.tif", EACCES);
        case Throw::kNothing:
          break;
      }
      return WriteTileTerrain(terrain, job, output);
    };
    const std::vector<TerrainTileOutcome> outcomes =
        MakeTerrainFiles(service, request, nullptr, {}, writer);
    ASSERT_EQ(outcomes.size(), request.tiles.size());
    EXPECT_EQ(calls, throws.size());
    for (size_t k = 0; k < outcomes.size(); ++k) {
      const TerrainTileOutcome& outcome = outcomes[k];
      SCOPED_TRACE(k);
      EXPECT_EQ(outcome.terrain.tile, request.tiles[k]);
      // No heights are kept, whatever became of the tile.
      EXPECT_EQ(outcome.terrain.heights.heights.capacity(), 0u);
      if (request.tiles[k] == kFar) {
        EXPECT_EQ(outcome.state, TerrainTileState::kUncovered);
        continue;
      }
      const std::string path =
          folder.File("out/" + TerrainFileName(request.tiles[k], terrain::TerrainFormat::kTiff));
      // The summary stays for a failed tile too.
      EXPECT_TRUE(outcome.terrain.covered);
      EXPECT_GT(outcome.terrain.max, outcome.terrain.min);
      if (throws.at(request.tiles[k].x) == Throw::kNothing) {
        EXPECT_EQ(outcome.state, TerrainTileState::kWritten);
        EXPECT_EQ(outcome.written, std::vector<std::string>{path});
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
        continue;
      }
      EXPECT_EQ(outcome.state, TerrainTileState::kFailed);
      EXPECT_TRUE(outcome.error);
      EXPECT_TRUE(outcome.written.empty());
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

// The memory is the reason only when it, and nothing else, kept the jobs
// below what the processor could take.
TEST(TerrainJobsTest, TheMemoryHoldsTheJobsOnlyWhenItAloneSetThem) {
  struct Case {
    TerrainJobs jobs;  // jobs, cores, memory
    size_t asked;
    bool heldByMemory;
  };
  const std::vector<Case> cases = {
      {{2, 4, 2}, 16, true},   // the memory below the cores and the tiles
      {{1, 8, 1}, 2, true},    // one job, though two tiles and eight cores
      {{4, 4, 9}, 16, false},  // the cores set it
      {{4, 4, 4}, 16, false},  // the memory holds as many as the cores
      {{3, 8, 5}, 3, false},   // fewer tiles than the memory holds
      {{3, 8, 3}, 3, false},   // the tiles set it, the memory just holds them
      {{1, 1, 1}, 5, false},   // one core
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JobsHeldByMemory(c.jobs, c.asked), c.heldByMemory)
        << c.jobs.jobs << " jobs, " << c.jobs.cores << " cores, memory for " << c.jobs.memory
        << ", " << c.asked << " asked";
  }
}

}  // namespace
}  // namespace tilor::services
