// The pictures of 49 tiles (7 x 7 around tile -5560 14854, 2048 x 2048 pixels
// of 1 m, bilinear) from a synthetic aerial photo in UTM 33N, three ways:
// - the whole `tilor-cli imagery` command, in-process, GeoTIFF out, one job
//   and two (index, sampling, encoding, files written safely);
// - gdalwarp run once per tile on the same grid with the same interpolation
//   and the same kind of file (tiled GeoTIFF, deflate with the horizontal
//   predictor) at GDAL's default deflate level, as users script it today;
//   the command writes at a lower level (image_writers.cpp), which the
//   printout's context says;
// - GDAL's warper called in-process per tile, writing the same GeoTIFF.
// And the peak memory of the command for 9 and for 100 tiles (10 x 10), each
// in a process of its own, to show that it does not grow with the tiles.

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_srs_api.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tile_warp_reference.h"
#include "cli/cli.h"
#include "imagery/image_writers.h"
#include "terrain/gdal_environment.h"
#include "terrain/tile_sample_grid.h"

namespace {

using namespace tilor;

constexpr int32_t kCentreX = -5560;
constexpr int32_t kCentreZ = 14854;
constexpr int32_t kSide = 7;      // tiles per side of the block
constexpr int kImageSize = 2048;  // output pixels a side
// The photo: 4 m pixels over the block and a margin, in UTM 33N (it holds
// the 10 x 10 tiles of the memory runs too).
constexpr double kWest = 446000;
constexpr double kNorth = 5560000;
constexpr double kPhotoPixel = 4;
constexpr int kPhotoSide = 6000;

// The `side` x `side` tiles around the centre tile.
std::vector<geodesy::TileNumbers> BlockOfTiles(int32_t side) {
  std::vector<geodesy::TileNumbers> tiles;
  for (int32_t dz = -side / 2; dz < side - side / 2; ++dz) {
    for (int32_t dx = -side / 2; dx < side - side / 2; ++dx) {
      tiles.push_back({kCentreX + dx, kCentreZ + dz});
    }
  }
  return tiles;
}

struct Fixture {
  std::string folder;
  std::string photo;
  std::vector<geodesy::TileNumbers> tiles;
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const Fixture& TheFixture() {
  static const Fixture fixture = [] {
    Fixture f;
    f.folder = "/tmp/tilor_bench_imagery_" + std::to_string(::getpid());
    std::filesystem::create_directories(f.folder + "/photo");
    f.photo = f.folder + "/photo/photo.tif";
    terrain::EnsureGdal();
    const char* options[] = {"TILED=YES", nullptr};
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), f.photo.c_str(), kPhotoSide,
                                      kPhotoSide, 3, GDT_Byte, const_cast<char**>(options));
    double transform[6] = {kWest, kPhotoPixel, 0, kNorth, 0, -kPhotoPixel};
    GDALSetGeoTransform(dataset, transform);
    OGRSpatialReferenceH crs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(crs, 32633);
    GDALSetSpatialRef(dataset, crs);
    OSRDestroySpatialReference(crs);
    std::vector<uint8_t> row(kPhotoSide);
    for (int b = 1; b <= 3; ++b) {
      for (int r = 0; r < kPhotoSide; ++r) {
        // Fields and hedges: colours that change every few pixels.
        for (int c = 0; c < kPhotoSide; ++c) {
          row[static_cast<size_t>(c)] =
              static_cast<uint8_t>(100 + 60 * std::sin(c / (7.0 + b)) * std::cos(r / 11.0) +
                                   30 * std::sin((c + r) / 3.0));
        }
        if (GDALRasterIO(GDALGetRasterBand(dataset, b), GF_Write, 0, r, kPhotoSide, 1, row.data(),
                         kPhotoSide, 1, GDT_Byte, 0, 0) != CE_None) {
          std::fprintf(stderr, "the photo cannot be written\n");
        }
      }
    }
    GDALClose(dataset);
    f.tiles = BlockOfTiles(kSide);
    return f;
  }();
  return fixture;
}

// Said in the printout's header, so that a reader weighs the times with it.
const bool kFilesNoted = [] {
  benchmark::AddCustomContext(
      "files",
      "both sides: tiled GeoTIFF, DEFLATE, PREDICTOR=2; tilor-cli at ZLEVEL=2, gdalwarp at "
      "GDAL's default ZLEVEL=6");
  return true;
}();

std::vector<std::string> CommandArguments(const std::vector<geodesy::TileNumbers>& tiles,
                                          const std::string& jobs) {
  const Fixture& f = TheFixture();
  std::vector<std::string> args = {"imagery"};
  for (const geodesy::TileNumbers& tile : tiles) {
    args.push_back(std::to_string(tile.x));
    args.push_back(std::to_string(tile.z));
  }
  for (const std::string& option :
       {std::string("--source"), f.photo, std::string("--out"), f.folder + "/out",
        std::string("--format"), std::string("tiff"), std::string("--jobs"), jobs}) {
    args.push_back(option);
  }
  return args;
}

void BM_ImageryCommand(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const std::vector<std::string> args = CommandArguments(f.tiles, std::to_string(state.range(0)));
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    if (cli::RunCli(args, out, err) != cli::kExitSuccess) state.SkipWithError(err.str().c_str());
  }
  state.counters["ms_per_tile"] = benchmark::Counter(
      static_cast<double>(f.tiles.size()) / 1000,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImageryCommand)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// gdalwarp's words for a tile's picture as the command makes it, the same
// for the command and in-process.
std::vector<std::string> WarpWords(geodesy::TileNumbers tile) {
  const imagery::ImageGeoreference g = imagery::ImageGeoreferenceOf(tile, kImageSize);
  std::vector<std::string> words = bench::TileGridWarpWords(g.west, g.north, g.pixel * g.size);
  const std::string size = std::to_string(kImageSize);
  words.insert(words.end(), {"-ts", size, size, "-r", "bilinear", "-co", "COMPRESS=DEFLATE", "-co",
                             "PREDICTOR=2", "-co", "TILED=YES"});
  return words;
}

void BM_GdalwarpPerTile(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const std::string out = f.folder + "/warp.tif";
  for (auto _ : state) {
    for (const geodesy::TileNumbers& tile : f.tiles) {
      if (!bench::RunGdalwarp(WarpWords(tile), f.photo, out)) {
        state.SkipWithError("gdalwarp failed");
      }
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
  GDALDatasetH source = GDALOpen(f.photo.c_str(), GA_ReadOnly);
  const std::string out = f.folder + "/warp-in-process.tif";
  for (auto _ : state) {
    for (const geodesy::TileNumbers& tile : f.tiles) {
      if (!bench::WarpInProcess(source, WarpWords(tile), out)) {
        state.SkipWithError("GDALWarp failed");
      }
    }
  }
  GDALClose(source);
  state.counters["ms_per_tile"] = benchmark::Counter(
      static_cast<double>(f.tiles.size()) / 1000,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GdalWarperInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The command for the state.range(0) x state.range(0) tiles in a child
// process, with every core; the child's peak resident memory as a counter.
void BM_ImageryCommandPeakMemory(benchmark::State& state) {
  const std::vector<geodesy::TileNumbers> tiles =
      BlockOfTiles(static_cast<int32_t>(state.range(0)));
  const std::vector<std::string> args = CommandArguments(tiles, "2");
  long peakKb = 0;
  for (auto _ : state) {
    peakKb = bench::CommandPeakKb(args);
    if (peakKb < 0) state.SkipWithError("command failed");
  }
  state.counters["tiles"] = static_cast<double>(tiles.size());
  state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024;
}
BENCHMARK(BM_ImageryCommandPeakMemory)
    ->Arg(3)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
