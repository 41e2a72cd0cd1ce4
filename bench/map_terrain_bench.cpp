// The map window's heights over a synthetic elevation model: the height under
// the mouse (one point, the file already open, as every move after the first
// asks it), and the relief of one map tile (its samples, their heights and
// the shading), which the relief's thread makes once per tile shown. And
// "Save terrain…" of 49 tiles (7 x 7 around tile -5560 14854) as the window
// runs it (its thread, its progress dialog fed through the event loop)
// against `tilor-cli terrain` of the same tiles with the same jobs, in-process.
#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "map/terrain/hill_shading.h"
#include "map/terrain/terrain_save_run.h"
#include "services/terrain_service.h"

namespace {

using namespace tilor;

// 3" posts over 1 x 1 degree north-east of (50°N, 14°E), rolling hills.
constexpr int kPosts = 1200;
constexpr double kStep = 1.0 / kPosts;

std::string ModelPath() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / "tilor-map-terrain-bench.tif").string();
    GDALAllRegister();
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), file.c_str(), kPosts, kPosts, 1,
                                      GDT_Float32, nullptr);
    const double transform[6] = {14, kStep, 0, 51, 0, -kStep};
    GDALSetGeoTransform(dataset, const_cast<double*>(transform));
    // Latitude and longitude on WGS84, as OGR spells it.
    OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
    OSRSetWellKnownGeogCS(wgs84, "WGS84");
    char* wkt = nullptr;
    OSRExportToWkt(wgs84, &wkt);
    GDALSetProjection(dataset, wkt);
    CPLFree(wkt);
    OSRDestroySpatialReference(wgs84);
    std::vector<float> row(kPosts);
    for (int r = 0; r < kPosts; ++r) {
      for (int c = 0; c < kPosts; ++c) {
        row[c] = static_cast<float>(400 + 150 * std::sin(c / 40.0) * std::cos(r / 55.0));
      }
      if (GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, r, kPosts, 1, row.data(), kPosts,
                       1, GDT_Float32, 0, 0) != CE_None) {
        std::fprintf(stderr, "the model cannot be written\n");
      }
    }
    GDALClose(dataset);
    return file;
  }();
  return path;
}

const services::TerrainService& Service() {
  static const services::TerrainService service({ModelPath()});
  return service;
}

void BM_HeightUnderMouse(benchmark::State& state) {
  const services::TerrainService& service = Service();
  double lon = 14.3;
  for (auto _ : state) {
    lon = lon > 14.7 ? 14.3 : lon + 1e-4;
    benchmark::DoNotOptimize(service.HeightAt({50.5, lon}));
  }
}
BENCHMARK(BM_HeightUnderMouse);

void BM_ReliefOfOneMapTile(benchmark::State& state) {
  const services::TerrainService& service = Service();
  const int zoom = static_cast<int>(state.range(0));
  // The map tile over (50.5°N, 14.5°E) and its neighbours to the east, all
  // within the model.
  const map::WorldPixel middle = map::PixelFromLatLon({50.5, 14.5}, zoom);
  const int x0 = static_cast<int>(middle.x) / map::kTilePixels;
  const int y = static_cast<int>(middle.y) / map::kTilePixels;
  const int neighbours = 1 << std::max(0, zoom - 10);
  int k = 0;
  for (auto _ : state) {
    const map::MapTile tile{zoom, x0 + k++ % neighbours, y};
    const std::vector<geodesy::LatLon> positions =
        map::ReliefSamplePositions(tile, map::kReliefCells);
    std::vector<geodesy::LatLon> points;
    points.reserve(positions.size());
    for (const geodesy::LatLon& p : positions) points.push_back({p.lat, p.lon});
    benchmark::DoNotOptimize(map::ShadeRelief(tile, map::kReliefCells, service.HeightsAt(points)));
  }
}
BENCHMARK(BM_ReliefOfOneMapTile)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);

constexpr int32_t kCentreX = -5560;
constexpr int32_t kCentreZ = 14854;
constexpr int32_t kSide = 7;  // tiles per side of the block

std::vector<geodesy::TileNumbers> SavedTiles() {
  std::vector<geodesy::TileNumbers> tiles;
  for (int32_t dz = -kSide / 2; dz <= kSide / 2; ++dz) {
    for (int32_t dx = -kSide / 2; dx <= kSide / 2; ++dx) {
      tiles.push_back({kCentreX + dx, kCentreZ + dz});
    }
  }
  return tiles;
}

// An empty folder for a run's files.
std::string FreshFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

void SetTileCounters(benchmark::State& state, size_t tiles) {
  state.counters["ms_per_tile"] = benchmark::Counter(
      static_cast<double>(tiles) / 1000,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SaveTerrainCommand(benchmark::State& state) {
  const std::vector<geodesy::TileNumbers> tiles = SavedTiles();
  std::vector<std::string> args = {"terrain"};
  for (const geodesy::TileNumbers& tile : tiles) {
    args.push_back(std::to_string(tile.x));
    args.push_back(std::to_string(tile.z));
  }
  for (const std::string& option : {std::string("--dem"), ModelPath(), std::string("--out"),
                                    FreshFolder("tilor-map-terrain-bench-cli"),
                                    std::string("--jobs"), std::to_string(state.range(0))}) {
    args.push_back(option);
  }
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    if (cli::RunCli(args, out, err) != cli::kExitSuccess) state.SkipWithError(err.str().c_str());
  }
  SetTileCounters(state, tiles.size());
}
BENCHMARK(BM_SaveTerrainCommand)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveTerrainInMapWindow(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_map_terrain";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  QWidget window;
  // The window's service is made once, when its elevation files are chosen.
  const auto service =
      std::make_shared<const services::TerrainService>(std::vector<std::string>{ModelPath()});
  map::TerrainSaveRequest request;
  request.tiles = SavedTiles();
  request.output.folder = FreshFolder("tilor-map-terrain-bench-window");
  request.jobs = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    map::TerrainSaveRun run(service, request, &window);
    QEventLoop loop;
    size_t saved = 0;
    QObject::connect(&run, &map::TerrainSaveRun::Finished, &loop,
                     [&](const map::TerrainSaveOutcome& outcome) {
                       saved = outcome.saved;
                       loop.quit();
                     });
    loop.exec();
    if (saved != request.tiles.size()) state.SkipWithError("tiles were not saved");
  }
  SetTileCounters(state, request.tiles.size());
}
BENCHMARK(BM_SaveTerrainInMapWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
