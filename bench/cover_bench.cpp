// The memory of `tilor-cli cover --kml`: a line file's tiles written as KML,
// measured on the whole command in a child process of its own.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace {

using namespace tilor;

std::string TemporaryPath(const char* name) {
  return "/tmp/tilor_bench_" + std::to_string(::getpid()) + "_" + name;
}

// `cover --kml FILE AREA` in a child process of its own, for a square area of
// about 100,000 and 400,000 tiles: the peak resident memory, and what the
// KML file adds per tile over the same command's tile list (`cover AREA` to
// /dev/null, which holds the tiles but writes no file). A file written as a
// stream adds nearly nothing per tile; one held whole as a document adds
// kilobytes.
long ChildPeakKib(const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::ofstream out("/dev/null");
    std::ostringstream err;
    ::_exit(cli::RunCli(args, out, err));
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != cli::kExitSuccess) return -1;
  return usage.ru_maxrss;
}

// A GeoJSON square from 10N 10E whose side is `sideDegrees`, well inside one
// lobe of the projection.
std::string SquareArea(double sideDegrees) {
  const double south = 10;
  const double west = 10;
  const std::string n = std::to_string(south + sideDegrees);
  const std::string e = std::to_string(west + sideDegrees);
  const std::string s = std::to_string(south);
  const std::string w = std::to_string(west);
  return "{\"type\": \"Polygon\", \"coordinates\": [[[" + w + ", " + s + "], [" + e + ", " + s +
         "], [" + e + ", " + n + "], [" + w + ", " + n + "], [" + w + ", " + s + "]]]}\n";
}

void BM_CoverCommandKmlMemory(benchmark::State& state) {
  // A tile is about 0.0184 degrees on a side here.
  const double side = std::sqrt(static_cast<double>(state.range(0))) * 0.0184;
  const std::string area = TemporaryPath("area.geojson");
  const std::string kml = TemporaryPath("area.kml");
  std::ofstream(area) << SquareArea(side);
  std::ostringstream list, err;
  cli::RunCli({"cover", area}, list, err);
  const std::string listed = list.str();
  const auto tiles = static_cast<double>(std::count(listed.begin(), listed.end(), '\n'));
  long kmlKib = 0;
  long listKib = 0;
  for (auto _ : state) {
    kmlKib = ChildPeakKib({"cover", area, "--kml", kml});
    listKib = ChildPeakKib({"cover", area});
  }
  std::remove(area.c_str());
  std::remove(kml.c_str());
  if (kmlKib < 0 || listKib < 0) state.SkipWithError("cover failed");
  state.counters["tiles"] = tiles;
  state.counters["peak_RSS_MB"] = static_cast<double>(kmlKib) / 1024.0;
  state.counters["file_KB_per_tile"] = static_cast<double>(kmlKib - listKib) / tiles;
}
BENCHMARK(BM_CoverCommandKmlMemory)
    ->Arg(100'000)
    ->Arg(400'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
