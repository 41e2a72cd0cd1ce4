// Benchmarks of line files: a line of 1,000,000 points read from a GeoJSON, a
// GPX and a KML file into the tile coverage, reading the file included, and the
// coverage alone without a file. The line runs north and south in legs of
// 200 km across central Europe with a point every 10 m, as a GPS records a
// train; it covers some tens of thousands of tiles. "peak_rss_MiB" is the
// process's peak resident memory after the run (run one benchmark per process,
// --benchmark_filter, to read it for that benchmark alone).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tracks/shape_sink.h"
#include "tracks/tile_coverage.h"
#include "tracks/track_file.h"

namespace {

using namespace tilor;

constexpr long kPoints = 1'000'000;
constexpr double kStepDegrees = 10.0 / 111'195;  // 10 m of latitude
constexpr long kPointsPerLeg = 20'000;           // 200 km
constexpr double kLegShiftDegrees = 0.1;         // eastward between legs
constexpr double kSouth = 47;
constexpr double kWest = 8;

geodesy::LatLon LinePoint(long i) {
  const long leg = i / kPointsPerLeg;
  const long along = i % kPointsPerLeg;
  const double north = (leg % 2 == 0 ? along : kPointsPerLeg - 1 - along) * kStepDegrees;
  return {kSouth + north, kWest + leg * kLegShiftDegrees + along * 1e-6};
}

std::string TempPath(const char* name) {
  return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
}

// The files are written once per process, point by point, and removed at exit.
struct LineFiles {
  std::string geojson = TempPath("bench_line.geojson");
  std::string gpx = TempPath("bench_line.gpx");
  std::string kml = TempPath("bench_line.kml");

  LineFiles() {
    std::ofstream json(geojson);
    json << "{\"type\": \"Feature\", \"properties\": {}, \"geometry\": {\"type\": \"LineString\", "
            "\"coordinates\": [\n";
    std::ofstream gpxFile(gpx);
    gpxFile << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><trkseg>\n";
    std::ofstream kmlFile(kml);
    kmlFile << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml "
               "xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document><Placemark><name>bench</name>"
               "<LineString><coordinates>\n";
    char text[96];
    for (long i = 0; i < kPoints; ++i) {
      const geodesy::LatLon p = LinePoint(i);
      std::snprintf(text, sizeof text, "[%.7f, %.7f]%s\n", p.lon, p.lat,
                    i + 1 < kPoints ? "," : "");
      json << text;
      std::snprintf(text, sizeof text,
                    "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>300.0</ele></trkpt>\n", p.lat, p.lon);
      gpxFile << text;
      std::snprintf(text, sizeof text, "%.7f,%.7f,300\n", p.lon, p.lat);
      kmlFile << text;
    }
    json << "]}}\n";
    gpxFile << "</trkseg></trk>\n</gpx>\n";
    kmlFile << "</coordinates></LineString></Placemark></Document>\n</kml>\n";
  }
  ~LineFiles() {
    std::filesystem::remove(geojson);
    std::filesystem::remove(gpx);
    std::filesystem::remove(kml);
  }
};

const LineFiles& Files() {
  static const LineFiles files;
  return files;
}

double PeakRssMiB() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void CoverFile(benchmark::State& state, const std::string& path) {
  size_t tiles = 0;
  for (auto _ : state) {
    tracks::TileCoverage coverage;
    tracks::ReadTrackFile(path, coverage);
    tiles = coverage.Result(0).tiles.size();
    benchmark::DoNotOptimize(tiles);
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

void BM_CoverGeoJsonLine(benchmark::State& state) {
  CoverFile(state, Files().geojson);
}
BENCHMARK(BM_CoverGeoJsonLine)->Unit(benchmark::kMillisecond);

void BM_CoverGpxLine(benchmark::State& state) {
  CoverFile(state, Files().gpx);
}
BENCHMARK(BM_CoverGpxLine)->Unit(benchmark::kMillisecond);

void BM_CoverKmlLine(benchmark::State& state) {
  CoverFile(state, Files().kml);
}
BENCHMARK(BM_CoverKmlLine)->Unit(benchmark::kMillisecond);

// The readers' own share: the same files read into a sink that only counts.
class CountingSink : public tracks::ShapeSink {
 public:
  void BeginLine() override {}
  void BeginArea() override {}
  void BeginRing() override {}
  void AddPoint(geodesy::LatLon) override { ++points_; }
  void EndShape() override {}
  long Points() const { return points_; }

 private:
  long points_ = 0;
};

void ReadFile(benchmark::State& state, const std::string& path) {
  long points = 0;
  for (auto _ : state) {
    CountingSink sink;
    tracks::ReadTrackFile(path, sink);
    points = sink.Points();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

void BM_ReadGeoJsonLine(benchmark::State& state) {
  ReadFile(state, Files().geojson);
}
BENCHMARK(BM_ReadGeoJsonLine)->Unit(benchmark::kMillisecond);

void BM_ReadGpxLine(benchmark::State& state) {
  ReadFile(state, Files().gpx);
}
BENCHMARK(BM_ReadGpxLine)->Unit(benchmark::kMillisecond);

void BM_ReadKmlLine(benchmark::State& state) {
  ReadFile(state, Files().kml);
}
BENCHMARK(BM_ReadKmlLine)->Unit(benchmark::kMillisecond);

// The coverage's own share: the same points handed over without a file.
void BM_CoverLineWithoutFile(benchmark::State& state) {
  size_t tiles = 0;
  for (auto _ : state) {
    tracks::TileCoverage coverage;
    coverage.BeginLine();
    for (long i = 0; i < kPoints; ++i) coverage.AddPoint(LinePoint(i));
    coverage.EndShape();
    tiles = coverage.Result(0).tiles.size();
    benchmark::DoNotOptimize(tiles);
  }
  state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_CoverLineWithoutFile)->Unit(benchmark::kMillisecond);

// A sparse line at 47N: 100 points 0.45 degrees of longitude (34 km) apart,
// across the northern interruption, followed along the great circle.
void BM_CoverSparseLine(benchmark::State& state) {
  constexpr int kSparsePoints = 100;
  constexpr double kSparseStep = 50'000.0 / 111'195;
  size_t tiles = 0;
  for (auto _ : state) {
    tracks::TileCoverage coverage;
    coverage.BeginLine();
    for (int i = 0; i < kSparsePoints; ++i) coverage.AddPoint({kSouth, -60 + i * kSparseStep});
    coverage.EndShape();
    tiles = coverage.Result(0).tiles.size();
    benchmark::DoNotOptimize(tiles);
  }
  state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_CoverSparseLine)->Unit(benchmark::kMillisecond);

}  // namespace
