// Drawing a line of 4,000,000 points on the map, as a pan or zoom step costs
// it: one paint of an 800 x 600 map at several zoom levels, with the line
// prepared for drawing (map/line_drawing.h) and, for comparison, with every
// point handed to the painter as the map drew lines before. Also the time to
// prepare the line and the bytes it keeps a point, and the whole reading of a
// GPX file of 1,000,000 points for the map window (shapes, coverage and
// drawing) with the memory it takes a point.
//
// The line is a GPS track of a train: a point every 10 m, 342 km east with a
// gentle north-south wave, over central Europe.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "map/lines/line_loading.h"
#include "map/view/line_drawing.h"
#include "map/view/map_widget.h"
#include "map/view/tile_source.h"

namespace {

using namespace tilor;
using namespace tilor::map;

constexpr double kMetresPerDegree = 111'195;
constexpr double kStepMetres = 10;
constexpr geodesy::LatLon kStart{50.0, 12.0};

geodesy::LatLon TrackPoint(long i, long count) {
  const double along = double(i) / count;  // 0..1
  const double east = 342'000 * along;     // m
  const double lonScale = std::cos(kStart.lat * M_PI / 180);
  return {kStart.lat + 0.05 * std::sin(along * 40) + 1e-5 * std::sin(i * 0.7),
          kStart.lon + east / (kMetresPerDegree * lonScale)};
}

std::vector<geodesy::LatLon> Track(long count) {
  std::vector<geodesy::LatLon> track;
  track.reserve(count);
  for (long i = 0; i < count; ++i) track.push_back(TrackPoint(i, count));
  return track;
}

constexpr long kDrawnPoints = 4'000'000;

const std::vector<geodesy::LatLon>& BigTrack() {
  static const std::vector<geodesy::LatLon> track = Track(kDrawnPoints);
  return track;
}

std::shared_ptr<const LineDrawing> PreparedTrack() {
  static const std::shared_ptr<const LineDrawing> drawing = [] {
    auto prepared = std::make_shared<LineDrawing>();
    prepared->AddLine(BigTrack());
    prepared->Finish();
    return prepared;
  }();
  return drawing;
}

void BM_PrepareLine(benchmark::State& state) {
  const std::vector<geodesy::LatLon>& track = BigTrack();
  std::size_t bytes = 0;
  for (auto _ : state) {
    LineDrawing drawing;
    drawing.AddLine(track);
    drawing.Finish();
    bytes = drawing.Bytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["points"] = double(track.size());
  state.counters["bytes_per_point"] = double(bytes) / double(track.size());
}
BENCHMARK(BM_PrepareLine)->Unit(benchmark::kMillisecond)->Iterations(1);

// One paint of the map centred on the track's middle at the zoom of the
// benchmark's argument, the line prepared (arg 1) or raw (arg 0).
void BM_PaintLine(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const bool prepared = state.range(1) != 0;
  TileSource source(kNoTileServer);
  MapWidget map(source);
  map.resize(800, 600);
  MapOverlay overlay;
  if (prepared) {
    overlay.drawing = PreparedTrack();
  } else {
    overlay.lines = {BigTrack()};
  }
  map.SetOverlay("line", overlay);
  map.CenterOn(BigTrack()[BigTrack().size() / 2], zoom);
  QImage image(map.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    map.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetLabel(prepared ? "prepared" : "raw points");
}
BENCHMARK(BM_PaintLine)
    ->ArgsProduct({{6, 9, 11, 13, 15, 17, 19}, {1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLine)
    ->ArgsProduct({{9, 13, 19}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

long ResidentBytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// Reading a GPX track of 1,000,000 points as Open line… does, in memory after
// the reading: the points kept for saving, the coverage and the drawing.
void BM_LoadGpxForTheMap(benchmark::State& state) {
  constexpr long kPoints = 1'000'000;
  const std::string path = std::filesystem::temp_directory_path() / "tilor_map_line_bench.gpx";
  {
    std::ofstream gpx(path);
    gpx << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n";
    char line[96];
    for (long i = 0; i < kPoints; ++i) {
      const geodesy::LatLon p = TrackPoint(i, kPoints);
      std::snprintf(line, sizeof line, "<trkpt lat=\"%.7f\" lon=\"%.7f\"/>\n", p.lat, p.lon);
      gpx << line;
    }
    gpx << "</trkseg></trk></gpx>\n";
  }
  const std::atomic<bool> cancel = false;
  double bytesPerPoint = 0;
  for (auto _ : state) {
    const long before = ResidentBytes();
    std::shared_ptr<LoadedLine> line = LoadLine(path, cancel);
    bytesPerPoint = double(ResidentBytes() - before) / kPoints;
    if (line->outcome != LoadedLine::Outcome::kRead) state.SkipWithError("not read");
  }
  state.counters["resident_bytes_per_point"] = bytesPerPoint;
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadGpxForTheMap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
