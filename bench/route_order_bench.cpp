// Ordering a route's members and joining ways at a junction, on the two
// shapes that cost the square of their count before ends were looked up by
// node: a route relation of N two-node ways that never touch (a member list
// in no order, or a broken extract), and a star of N ways ending at one node.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geodesy/local_plane.h"
#include "osm/line_stitching.h"

namespace {

using namespace tilor;

constexpr geodesy::LatLon kOrigin{50.0, 14.5};

geodesy::LatLon At(double x, double y) {
  return geodesy::LocalPlane(kOrigin).ToGeo({x, y});
}

std::vector<const osm::RailWay*> Pointers(const std::vector<osm::RailWay>& ways) {
  std::vector<const osm::RailWay*> pointers;
  for (const osm::RailWay& way : ways) pointers.push_back(&way);
  return pointers;
}

void BM_OrderDisjointMembers(benchmark::State& state) {
  const auto count = state.range(0);
  std::vector<osm::RailWay> ways(static_cast<size_t>(count));
  osm::RailRelation route;
  for (int64_t i = 0; i < count; ++i) {
    ways[i].id = i + 1;
    ways[i].nodes = {2 * i + 1, 2 * i + 2};
    ways[i].points = {At(0, 10.0 * double(i)), At(5, 10.0 * double(i))};
    route.wayMembers.push_back(i + 1);
  }
  const osm::WaysById byId = osm::IndexWays(Pointers(ways));
  for (auto _ : state) benchmark::DoNotOptimize(osm::OrderRelation(route, byId));
  state.SetComplexityN(count);
}
BENCHMARK(BM_OrderDisjointMembers)
    ->RangeMultiplier(4)
    ->Range(1'000, 256'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_StitchStar(benchmark::State& state) {
  const auto count = state.range(0);
  std::vector<osm::RailWay> ways(static_cast<size_t>(count));
  for (int64_t k = 0; k < count; ++k) {
    const double angle = 2 * std::numbers::pi * double(k) / double(count);
    ways[k].id = k + 1;
    ways[k].nodes = {0, k + 1};
    ways[k].points = {At(0, 0), At(1000 * std::cos(angle), 1000 * std::sin(angle))};
  }
  const std::vector<const osm::RailWay*> pointers = Pointers(ways);
  for (auto _ : state) benchmark::DoNotOptimize(osm::StitchWays(pointers));
  state.SetComplexityN(count);
}
BENCHMARK(BM_StitchStar)
    ->RangeMultiplier(4)
    ->Range(1'000, 64'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
