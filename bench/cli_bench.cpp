// Benchmarks of the command line's work: one tile's corners and sides (what
// `corners` prints), one point located on the tile grid (`locate`), and a
// route written as KML or GPX (`export`): streamed tile by tile as the command
// writes it (10,000 and 1,000,000 tiles, with the peak resident memory), to
// memory and to a file, and the whole command in a process of its own (time
// and peak memory).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/corners_output.h"
#include "export/route_export.h"
#include "geodesy/tile_location.h"
#include "geodesy/tile_name.h"
#include "services/route_tiles.h"
#include "services/tile_files.h"
#include "services/tile_service.h"

namespace {

using namespace tilor;

// A square route of 100 x 100 tiles around tile (-6000, 13000).
constexpr int32_t kRouteSide = 100;
constexpr int32_t kRouteWest = -6050;
constexpr int32_t kRouteSouth = 12950;

std::vector<exports::RouteTile> RouteTiles() {
  std::vector<geodesy::TileNumbers> tiles;
  tiles.reserve(kRouteSide * kRouteSide);
  for (int32_t z = kRouteSouth; z < kRouteSouth + kRouteSide; ++z) {
    for (int32_t x = kRouteWest; x < kRouteWest + kRouteSide; ++x) tiles.push_back({x, z});
  }
  std::vector<exports::RouteTile> route;
  route.reserve(tiles.size());
  const exports::RouteTileSource next = services::ConvertedTilesOf(tiles);
  for (exports::RouteTile tile; next(tile);) route.push_back(tile);
  return route;
}

std::string TemporaryPath(const char* name) {
  return "/tmp/tilor_bench_" + std::to_string(::getpid()) + "_" + name;
}

// Discards the bytes of a file, counting them.
class CountingSink : public exports::ByteSink {
 public:
  void Write(std::string_view bytes) override { count += bytes.size(); }
  size_t count = 0;
};

// A route of `count` tiles, rows of kStreamRowLength tiles from tile
// (kStreamWest, kStreamSouth) northwards, converted as the writer asks.
constexpr int64_t kStreamRowLength = 1000;
constexpr int32_t kStreamWest = -6500;
constexpr int32_t kStreamSouth = 12500;

exports::RouteTileSource StreamedTiles(int64_t count, int64_t& next) {
  return [count, &next](exports::RouteTile& tile) {
    if (next == count) return false;
    const auto x = static_cast<int32_t>(kStreamWest + next % kStreamRowLength);
    const auto z = static_cast<int32_t>(kStreamSouth + next / kStreamRowLength);
    ++next;
    tile.name = geodesy::TileName({x, z});
    tile.corners = services::ConvertTileCorners({x, z}).table;
    return true;
  };
}

double PeakResidentMegabytes(const rusage& usage) {
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// The route written tile by tile, as `export` writes it, for 10,000 and
// 1,000,000 tiles: the time grows with the tiles, the memory must not. The
// process's peak resident memory is reported after each (registered first,
// so that the benchmarks holding whole documents have not raised it yet).
void BM_RouteKmlStreamed(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    int64_t next = 0;
    exports::WriteRouteKml(sink, "route", StreamedTiles(state.range(0), next));
    bytes = sink.count;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_RSS_MB"] = PeakResidentMegabytes(usage);
}
BENCHMARK(BM_RouteKmlStreamed)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteKmlStreamed)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<std::string> ExportCommandArguments(const std::string& path) {
  std::vector<std::string> args = {"export", "--kml", path};
  for (int32_t z = kRouteSouth; z < kRouteSouth + kRouteSide; ++z) {
    for (int32_t x = kRouteWest; x < kRouteWest + kRouteSide; ++x) {
      args.push_back(std::to_string(x) + "," + std::to_string(z));
    }
  }
  return args;
}

// The whole `export --kml FILE TILE...` command for 10,000 tiles in a child
// process of its own: its time, and its peak resident memory.
void BM_ExportCommandKml10kProcess(benchmark::State& state) {
  const std::string path = TemporaryPath("process.kml");
  const std::vector<std::string> args = ExportCommandArguments(path);
  rusage usage{};
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) {
      std::ostringstream out, err;
      ::_exit(cli::RunCli(args, out, err));
    }
    int status = 0;
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != cli::kExitSuccess) {
      state.SkipWithError("export failed");
    }
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kRouteSide * kRouteSide);
  state.counters["peak_RSS_MB"] = PeakResidentMegabytes(usage);
}
BENCHMARK(BM_ExportCommandKml10kProcess)->Unit(benchmark::kMillisecond);

// Corner conversion and the four sides, without texts.
void BM_CornersAndSides(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(services::CalculateTile({-5995, 13000}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CornersAndSides);

// The same with the eight printed lines.
void BM_CornersAndSidesText(benchmark::State& state) {
  const geodesy::CornerTextOptions options;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cli::CornersText(services::CalculateTile({-5995, 13000}), options));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CornersAndSidesText);

// The whole `corners -5995 13000` command, in-process.
void BM_CornersCommand(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out, err;
    benchmark::DoNotOptimize(cli::RunCli({"corners", "-5995", "13000"}, out, err));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CornersCommand);

// LocatePoint for points spread over the whole globe.
void BM_LocatePoint(benchmark::State& state) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
  std::vector<geodesy::LatLon> points(4096);
  for (auto& point : points) point = {lat(random), lon(random)};
  size_t i = 0;
  for (auto _ : state) {
    const auto& point = points[i++ % points.size()];
    benchmark::DoNotOptimize(geodesy::LocatePoint(point));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocatePoint);

// Converting the corners of 10,000 tiles.
void BM_RouteCorners10k(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RouteTiles());
  state.SetItemsProcessed(state.iterations() * kRouteSide * kRouteSide);
}
BENCHMARK(BM_RouteCorners10k)->Unit(benchmark::kMillisecond);

// The KML file of 10,000 tiles written to memory.
void BM_RouteKmlToMemory10k(benchmark::State& state) {
  const std::vector<exports::RouteTile> tiles = RouteTiles();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text;
    exports::StringSink sink(text);
    exports::WriteRouteKml(sink, "route", exports::EachTileOf(tiles));
    bytes = text.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRouteSide * kRouteSide);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_RouteKmlToMemory10k)->Unit(benchmark::kMillisecond);

// The same written to a file (temporary file, fsync, rename).
void BM_RouteKmlToFile10k(benchmark::State& state) {
  const std::vector<exports::RouteTile> tiles = RouteTiles();
  const std::string path = TemporaryPath("route.kml");
  for (auto _ : state) {
    services::WriteRouteFile(services::FileFormat::Kml, "route", exports::EachTileOf(tiles),
                             services::FileTarget::Path(path));
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kRouteSide * kRouteSide);
}
BENCHMARK(BM_RouteKmlToFile10k)->Unit(benchmark::kMillisecond);

// GPX of the same route, to memory.
void BM_RouteGpxToMemory10k(benchmark::State& state) {
  const std::vector<exports::RouteTile> tiles = RouteTiles();
  for (auto _ : state) {
    std::string text;
    exports::StringSink sink(text);
    exports::WriteRouteGpx(sink, "route", exports::EachTileOf(tiles));
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * kRouteSide * kRouteSide);
}
BENCHMARK(BM_RouteGpxToMemory10k)->Unit(benchmark::kMillisecond);

// The whole `export --kml FILE TILE...` command for 10,000 tiles: argument
// reading, corner conversion, building and writing.
void BM_ExportCommandKml10k(benchmark::State& state) {
  const std::string path = TemporaryPath("command.kml");
  const std::vector<std::string> args = ExportCommandArguments(path);
  for (auto _ : state) {
    std::ostringstream out, err;
    if (cli::RunCli(args, out, err) != cli::kExitSuccess) state.SkipWithError(err.str().c_str());
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kRouteSide * kRouteSide);
}
BENCHMARK(BM_ExportCommandKml10k)->Unit(benchmark::kMillisecond);

}  // namespace
