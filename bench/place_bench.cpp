// Benchmarks of the place reader (places per second, per notation and for a
// mix) and of the whole `locate` command answering a batch of 1,000,000 lines
// from its standard input, in-process.

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "geodesy/place_reader.h"
#include "geodesy/tile_corners.h"

namespace {

using namespace tilor;

const geodesy::SignLetters kEnglish{"N", "S", "E", "W"};

// One text of each notation the reader knows.
const std::vector<std::string> kNotations = {
    "50.0872, 14.4211",
    "50,0872 14,4211",
    "15.6712979011845N, 10.6263199497632E",
    "N 50\u00b0 05.232' E 014\u00b0 25.266'",
    "50\u00b005\u203214\u2033N 14\u00b025\u203217\u2033E",
    "geo:50.0872,14.4211;u=30",
};

void BM_ReadPlace(benchmark::State& state) {
  const std::string& text = kNotations[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(geodesy::ReadPlace(text, kEnglish));
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(text);
}
BENCHMARK(BM_ReadPlace)->DenseRange(0, 5);

// Random points inside the world, each written in one of the notations of
// the corner texts (decimal point or comma, letters or signs).
std::vector<std::string> MixedPlaces(std::size_t count) {
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> lat(-60, 60), lon(-179, 179);
  std::vector<std::string> places;
  places.reserve(count);
  geodesy::CornerTextOptions options;
  for (std::size_t i = 0; i < count; ++i) {
    options.decimalSeparator = i % 2 == 0 ? '.' : ',';
    options.signLetters = i % 4 < 2;
    options.coordSeparator = i % 3 == 0 ? " " : ", ";
    places.push_back(geodesy::CornerText(lat(random), lon(random), options));
  }
  return places;
}

void BM_ReadPlaceMixed(benchmark::State& state) {
  const std::vector<std::string> places = MixedPlaces(4096);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(geodesy::ReadPlace(places[i++ % places.size()], kEnglish));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadPlaceMixed);

// `locate` reading 1,000,000 lines and writing one answer each.
void BM_LocateCommandMillionLines(benchmark::State& state) {
  constexpr std::size_t kLines = 1'000'000;
  const std::vector<std::string> places = MixedPlaces(4096);
  std::string input;
  for (std::size_t i = 0; i < kLines; ++i) {
    input += places[i % places.size()];
    input += '\n';
  }
  for (auto _ : state) {
    std::istringstream in(input);
    std::ostringstream out, err;
    if (cli::RunCli({"locate", "--lang", "en"}, in, out, err) != cli::kExitSuccess) {
      state.SkipWithError(err.str().substr(0, 200).c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LocateCommandMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
