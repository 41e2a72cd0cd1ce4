// The heights of 49 tiles (7 x 7 around tile -5560 14854, 257 x 257 samples
// 8 m apart, bilinear) from a synthetic 1" SRTM file, three ways:
// - the whole `tilor-cli terrain` command, in-process, one job and all cores
//   (index, sampling, void filling, GeoTIFF files written safely);
// - gdalwarp run once per tile on the same grid with the same interpolation,
//   as users script it today (the process started per tile);
// - GDAL's warper called in-process per tile into memory, against the
//   terrain service's sampling alone (no file written by either).
// And the peak memory of the command for 9 and for 49 tiles, each in a
// process of its own, to show that it does not grow with the tiles.

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tile_warp_reference.h"
#include "cli/cli.h"
#include "services/terrain_service.h"
#include "terrain/gdal_environment.h"
#include "terrain/tile_sample_grid.h"

namespace {

using namespace tilor;

constexpr int32_t kCentreX = -5560;
constexpr int32_t kCentreZ = 14854;
constexpr int32_t kSide = 7;  // tiles per side of the block
constexpr int kPosts = 3601;  // a 1" SRTM cell

struct Fixture {
  std::string folder;
  std::string hgt;
  std::vector<geodesy::TileNumbers> tiles;
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Rolling hills of a few hundred metres, so that interpolation has work.
int16_t HillHeight(int row, int column) {
  const double y = row / 120.0;
  const double x = column / 150.0;
  return static_cast<int16_t>(400 + 150 * std::sin(x) * std::cos(y) + 40 * std::sin(3.1 * x + y));
}

const Fixture& TheFixture() {
  static const Fixture fixture = [] {
    Fixture f;
    f.folder = "/tmp/tilor_bench_terrain_" + std::to_string(::getpid());
    std::filesystem::create_directories(f.folder + "/dem");
    f.hgt = f.folder + "/dem/N50E014.hgt";
    std::string bytes;
    bytes.reserve(size_t{kPosts} * kPosts * 2);
    for (int r = 0; r < kPosts; ++r) {
      for (int c = 0; c < kPosts; ++c) {
        const auto v = static_cast<uint16_t>(HillHeight(r, c));
        bytes += static_cast<char>(v >> 8);
        bytes += static_cast<char>(v & 0xff);
      }
    }
    std::ofstream(f.hgt, std::ios::binary) << bytes;
    for (int32_t dz = -kSide / 2; dz <= kSide / 2; ++dz) {
      for (int32_t dx = -kSide / 2; dx <= kSide / 2; ++dx) {
        f.tiles.push_back({kCentreX + dx, kCentreZ + dz});
      }
    }
    return f;
  }();
  return fixture;
}

std::vector<std::string> CommandArguments(size_t tiles, const std::string& jobs) {
  const Fixture& f = TheFixture();
  std::vector<std::string> args = {"terrain"};
  for (size_t k = 0; k < tiles; ++k) {
    args.push_back(std::to_string(f.tiles[k].x));
    args.push_back(std::to_string(f.tiles[k].z));
  }
  for (const std::string& option : {std::string("--dem"), f.folder + "/dem", std::string("--out"),
                                    f.folder + "/out", std::string("--jobs"), jobs}) {
    args.push_back(option);
  }
  return args;
}

void BM_TerrainCommand(benchmark::State& state) {
  const std::string jobs = std::to_string(state.range(0));
  const std::vector<std::string> args = CommandArguments(TheFixture().tiles.size(), jobs);
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    if (cli::RunCli(args, out, err) != cli::kExitSuccess) state.SkipWithError(err.str().c_str());
  }
  state.counters["ms_per_tile"] = benchmark::Counter(
      static_cast<double>(TheFixture().tiles.size()) / 1000,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TerrainCommand)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// gdalwarp's words for a tile's heights as the command samples them.
std::vector<std::string> WarpWords(geodesy::TileNumbers tile) {
  const terrain::GridSpec grid;
  const terrain::TileGeoreference g = terrain::GeoreferenceOf(tile, grid);
  std::vector<std::string> words =
      bench::TileGridWarpWords(g.west, g.north, grid.samples * grid.spacing);
  for (const char* word :
       {"-ts", "257", "257", "-r", "bilinear", "-ot", "Float32", "-dstnodata", "-32768"}) {
    words.push_back(word);
  }
  return words;
}

void BM_GdalwarpPerTile(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const std::string out = f.folder + "/warp.tif";
  for (auto _ : state) {
    for (const geodesy::TileNumbers& tile : f.tiles) {
      if (!bench::RunGdalwarp(WarpWords(tile), f.hgt, out)) state.SkipWithError("gdalwarp failed");
    }
  }
  state.counters["ms_per_tile"] = benchmark::Counter(
      static_cast<double>(f.tiles.size()) / 1000,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GdalwarpPerTile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_GdalWarperInProcess(benchmark::State& state) {
  const Fixture& f = TheFixture();
  terrain::EnsureGdal();
  GDALDatasetH source = GDALOpen(f.hgt.c_str(), GA_ReadOnly);
  for (auto _ : state) {
    for (const geodesy::TileNumbers& tile : f.tiles) {
      std::vector<std::string> words = WarpWords(tile);
      words.insert(words.end(), {"-of", "MEM"});
      if (!bench::WarpInProcess(source, words, "")) state.SkipWithError("GDALWarp failed");
    }
  }
  GDALClose(source);
  state.counters["ms_per_tile"] = benchmark::Counter(
      static_cast<double>(f.tiles.size()) / 1000,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GdalWarperInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TerrainServiceSampling(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const services::TerrainService service({f.folder + "/dem"});
  const services::TerrainJob job;
  for (auto _ : state) {
    for (const geodesy::TileNumbers& tile : f.tiles) {
      benchmark::DoNotOptimize(service.HeightsOfTile(tile, job));
    }
  }
  state.counters["ms_per_tile"] = benchmark::Counter(
      static_cast<double>(f.tiles.size()) / 1000,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TerrainServiceSampling)->Unit(benchmark::kMillisecond)->UseRealTime();

// The command for the first state.range(0) tiles in a child process; the
// child's peak resident memory as a counter.
void BM_TerrainCommandPeakMemory(benchmark::State& state) {
  const std::vector<std::string> args = CommandArguments(static_cast<size_t>(state.range(0)), "2");
  long peakKb = 0;
  for (auto _ : state) {
    peakKb = bench::CommandPeakKb(args);
    if (peakKb < 0) state.SkipWithError("command failed");
  }
  state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024;
}
BENCHMARK(BM_TerrainCommandPeakMemory)
    ->Arg(9)
    ->Arg(49)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
