// Benchmarks of the geodesy routines: the work of one Calculate press is four
// ConvertWTC calls, four VincInv calls, eight dms and eight NumberText texts.

#include <benchmark/benchmark.h>

#include <array>

#include "geodesy/angle_text.h"
#include "geodesy/goode_projection.h"
#include "geodesy/number_text.h"
#include "geodesy/tile_corners.h"
#include "geodesy/vincenty.h"

namespace {

using namespace tilor::geodesy;

// ConvertWTC for the four corners A, B, C, D of a tile: (-5995, 13000) lies in
// the sinusoidal band, (-6000, 14900) in the Mollweide band.
void BM_ConvertWTC_FourCorners(benchmark::State& state) {
  const auto tileX = static_cast<int32_t>(state.range(0));
  const auto tileZ = static_cast<int32_t>(state.range(1));
  for (auto _ : state) {
    // A fresh projection each time: its values of the tile's two parallels
    // are worked out once per tile, not carried over from the last pass.
    GoodeProjection projection;
    for (const CornerDef& c : kCorners) {
      double lat = 0, lon = 0;
      int32_t status = projection.ConvertWTC(tileX, tileZ, c.north, c.east, lat, lon);
      benchmark::DoNotOptimize(status);
      benchmark::DoNotOptimize(lat);
      benchmark::DoNotOptimize(lon);
    }
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ConvertWTC_FourCorners)->Args({-5995, 13000})->Args({-6000, 14900});

CornerTable MakeTable() {
  CornerTable table;
  for (size_t c = 0; c < 4; ++c) {
    const CornerResult r = ConvertCorner({-5995, 13000}, 0, 0, static_cast<int>(c));
    table.points[c] = {static_cast<double>(r.lat_deg), static_cast<double>(r.lon_deg)};
  }
  return table;
}

// VincInv for the four sides A-B, B-C, C-D, D-A.
void BM_VincInv_FourSides(benchmark::State& state) {
  const CornerTable table = MakeTable();
  for (auto _ : state) {
    for (const SideDef& s : kSides) {
      const size_t f = static_cast<size_t>(s.from), t = static_cast<size_t>(s.to);
      double bea1 = 0, bea2 = 0;
      double d = VincInv(table.points[f].lat, table.points[f].lon, table.points[t].lat,
                         table.points[t].lon, bea1, bea2);
      benchmark::DoNotOptimize(d);
      benchmark::DoNotOptimize(bea1);
      benchmark::DoNotOptimize(bea2);
    }
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_VincInv_FourSides);

// The worst case that still converges: 199 passes.
void BM_VincInv_NearAntipodal(benchmark::State& state) {
  for (auto _ : state) {
    double bea1 = 0, bea2 = 0;
    double d = VincInv(0, 0, 0.5, 179.50852, bea1, bea2);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_VincInv_NearAntipodal);

// dms of the eight bearings of tile (-5995, 13000).
void BM_Dms(benchmark::State& state) {
  const std::array<double, 8> bearings = {-5.254114,  -5.2545861, 89.997414,  90.002586,
                                          174.750572, 174.751044, -89.997417, -90.002583};
  for (auto _ : state) {
    for (const double b : bearings) {
      std::string text = dms(b);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_Dms);

// NumberText of the eight corner coordinates.
void BM_NumberText(benchmark::State& state) {
  std::array<long double, 8> values{};
  for (size_t c = 0; c < 4; ++c) {
    const CornerResult r = ConvertCorner({-5995, 13000}, 0, 0, static_cast<int>(c));
    values[2 * c] = r.lat_deg;
    values[2 * c + 1] = r.lon_deg;
  }
  for (auto _ : state) {
    for (const long double v : values) {
      std::string text = NumberText(v);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_NumberText);

// NumberText in exponent form (1/R radian in degrees).
void BM_NumberText_Exponent(benchmark::State& state) {
  const long double v = 8.99322029394808e-6L;
  for (auto _ : state) {
    std::string text = NumberText(v, ',');
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_NumberText_Exponent);

// DistanceText and SideText of one side.
void BM_SideText(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = SideText(2046.6654, -5.254114, -5.2545861, "m");
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SideText);

}  // namespace
