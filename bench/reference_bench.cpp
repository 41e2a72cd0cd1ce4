// Tilor's geodesy beside the reference libraries of the field, on the same
// inputs in the same run:
//   - tile -> latitude/longitude (ConvertWTC) against PROJ's inverse of
//     "+proj=igh +R=6370997" on the same projected points;
//   - one tile side, distance and both bearings (VincInv) against
//     GeographicLib's Geodesic::WGS84().Inverse on the same sides;
//   - latitude/longitude -> projected metres (Goode_Forward, the work of
//     `locate` and of track coverage) against PROJ's igh forward.
// After the runs a table gives each pair's CPU time per call (the median when
// --benchmark_repetitions is given) and the ratio Tilor / reference.
// Only this benchmark links PROJ and GeographicLib; the program never does.

#include <benchmark/benchmark.h>
#include <proj.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "geodesy/extended_atan2.h"
#include "geodesy/goode_constants.h"
#include "geodesy/goode_forward.h"
#include "geodesy/goode_projection.h"
#include "geodesy/math_constants.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "geodesy/vincenty.h"

namespace {

using namespace tilor::geodesy;

// Enough inputs that the branches of both sides are not learnt by heart.
constexpr size_t kInputCount = 4096;
constexpr unsigned kSeed = 15;

struct Tile {
  int32_t x;
  int32_t z;
};

// Random tiles over the world whose corner A converts.
const std::vector<Tile>& WorldTiles() {
  static const std::vector<Tile> tiles = [] {
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int32_t> x(kTileXMin, kTileXMax), z(kTileZMin, kTileZMax);
    std::vector<Tile> out;
    GoodeProjection projection;
    while (out.size() < kInputCount) {
      const Tile tile{x(random), z(random)};
      double lat = 0, lon = 0;
      if (projection.ConvertWTC(tile.x, tile.z, 0, 0, lat, lon) == kConverted) out.push_back(tile);
    }
    return out;
  }();
  return tiles;
}

// The projected metres that ConvertWTC computes for corner A of a tile.
PJ_COORD ProjectedCorner(const Tile& tile) {
  const double x = static_cast<double>(kTileOriginX + int64_t{GoodeProjection::TileSize} * tile.x);
  const double y = static_cast<double>(kTileOriginY + int64_t{GoodeProjection::TileSize} * tile.z);
  return proj_coord(x, y, 0, 0);
}

struct Side {
  double lat1, lon1, lat2, lon2;  // degrees
};

// The four sides of each world tile.
const std::vector<Side>& WorldSides() {
  static const std::vector<Side> sides = [] {
    std::vector<Side> out;
    for (const Tile& tile : WorldTiles()) {
      std::array<CornerResult, 4> corner;
      for (size_t c = 0; c < 4; ++c) corner[c] = ConvertCorner(tile, 0, 0, int(c));
      for (const SideDef& side : kSides) {
        const CornerResult& from = corner[static_cast<size_t>(side.from)];
        const CornerResult& to = corner[static_cast<size_t>(side.to)];
        if (from.status != kConverted || to.status != kConverted) continue;
        out.push_back({static_cast<double>(from.lat_deg), static_cast<double>(from.lon_deg),
                       static_cast<double>(to.lat_deg), static_cast<double>(to.lon_deg)});
      }
    }
    return out;
  }();
  return sides;
}

// Random points over the whole globe, radians.
const std::vector<PJ_COORD>& WorldPoints() {
  static const std::vector<PJ_COORD> points = [] {
    const double pi = static_cast<double>(kPi);
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<double> lat(-pi / 2, pi / 2), lon(-pi, pi);
    std::vector<PJ_COORD> out;
    for (size_t i = 0; i < kInputCount; ++i)
      out.push_back(proj_coord(lon(random), lat(random), 0, 0));
    return out;
  }();
  return points;
}

// PROJ's interrupted Goode homolosine on the same sphere, made once.
PJ* ProjIgh() {
  static PJ* const igh = proj_create(PJ_DEFAULT_CTX, "+proj=igh +R=6370997");
  return igh;
}

void BM_TileToLatLon_Tilor(benchmark::State& state) {
  const std::vector<Tile>& tiles = WorldTiles();
  GoodeProjection projection;
  size_t i = 0;
  for (auto _ : state) {
    const Tile& tile = tiles[i++ % tiles.size()];
    double lat = 0, lon = 0;
    benchmark::DoNotOptimize(projection.ConvertWTC(tile.x, tile.z, 0, 0, lat, lon));
    benchmark::DoNotOptimize(lat);
    benchmark::DoNotOptimize(lon);
  }
}
BENCHMARK(BM_TileToLatLon_Tilor);

void BM_TileToLatLon_Proj(benchmark::State& state) {
  std::vector<PJ_COORD> points;
  for (const Tile& tile : WorldTiles()) points.push_back(ProjectedCorner(tile));
  PJ* igh = ProjIgh();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(proj_trans(igh, PJ_INV, points[i++ % points.size()]));
  }
}
BENCHMARK(BM_TileToLatLon_Proj);

void BM_TileSide_Tilor(benchmark::State& state) {
  const std::vector<Side>& sides = WorldSides();
  size_t i = 0;
  for (auto _ : state) {
    const Side& side = sides[i++ % sides.size()];
    double bea1 = 0, bea2 = 0;
    benchmark::DoNotOptimize(VincInv(side.lat1, side.lon1, side.lat2, side.lon2, bea1, bea2));
    benchmark::DoNotOptimize(bea1);
    benchmark::DoNotOptimize(bea2);
  }
}
BENCHMARK(BM_TileSide_Tilor);

void BM_TileSide_GeographicLib(benchmark::State& state) {
  const std::vector<Side>& sides = WorldSides();
  const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
  size_t i = 0;
  for (auto _ : state) {
    const Side& side = sides[i++ % sides.size()];
    double s12 = 0, azi1 = 0, azi2 = 0;
    geodesic.Inverse(side.lat1, side.lon1, side.lat2, side.lon2, s12, azi1, azi2);
    benchmark::DoNotOptimize(s12);
    benchmark::DoNotOptimize(azi1);
    benchmark::DoNotOptimize(azi2);
  }
}
BENCHMARK(BM_TileSide_GeographicLib);

void BM_LatLonToProjected_Tilor(benchmark::State& state) {
  const std::vector<PJ_COORD>& points = WorldPoints();
  size_t i = 0;
  for (auto _ : state) {
    const PJ_COORD& point = points[i++ % points.size()];
    double x = 0, y = 0;
    benchmark::DoNotOptimize(Goode_Forward(point.lp.phi, point.lp.lam, x, y));
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
  }
}
BENCHMARK(BM_LatLonToProjected_Tilor);

void BM_LatLonToProjected_Proj(benchmark::State& state) {
  const std::vector<PJ_COORD>& points = WorldPoints();
  PJ* igh = ProjIgh();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(proj_trans(igh, PJ_FWD, points[i++ % points.size()]));
  }
}
BENCHMARK(BM_LatLonToProjected_Proj);

// What bounds the forward projection: only the extended-precision library
// calls whose results its digits depend on, for the same points (sinusoidal
// band: the cosine of the latitude; Mollweide band: the sine of half the
// colatitude, which gives the Newton target).
void BM_LatLonToProjected_LibmFloor(benchmark::State& state) {
  using namespace tilor::geodesy::goode;
  struct Work {
    bool sinusoidal;
    long double angle;
  };
  std::vector<Work> work;
  for (const PJ_COORD& point : WorldPoints()) {
    const long double phi = point.lp.phi;
    const double y = static_cast<double>(kR * phi);
    const bool sinusoidal =
        GoodeProjection::IsSinusoidalRegion(GoodeProjection::SelectRegion(0, y));
    work.push_back({sinusoidal, sinusoidal ? phi : (kHalfPi - fabsl(phi)) / 2});
  }
  size_t i = 0;
  for (auto _ : state) {
    const Work& w = work[i++ % work.size()];
    benchmark::DoNotOptimize(w.sinusoidal ? cosl(w.angle) : sinl(w.angle));
  }
}
BENCHMARK(BM_LatLonToProjected_LibmFloor);

// The four corners of one tile, as one Calculate press converts them.
void BM_TileFourCorners_Tilor(benchmark::State& state) {
  const std::vector<Tile>& tiles = WorldTiles();
  size_t i = 0;
  for (auto _ : state) {
    const Tile& tile = tiles[i++ % tiles.size()];
    for (int corner = 0; corner < 4; ++corner) {
      benchmark::DoNotOptimize(ConvertCorner(tile, 0, 0, corner));
    }
  }
}
BENCHMARK(BM_TileFourCorners_Tilor);

void BM_TileFourCorners_Proj(benchmark::State& state) {
  std::vector<std::array<PJ_COORD, 4>> corners;
  for (const Tile& tile : WorldTiles()) {
    std::array<PJ_COORD, 4> points;
    for (size_t c = 0; c < 4; ++c) {
      points[c] = ProjectedCorner(tile);
      points[c].xy.x += kCorners[c].east;
      points[c].xy.y += kCorners[c].north;
    }
    corners.push_back(points);
  }
  PJ* igh = ProjIgh();
  size_t i = 0;
  for (auto _ : state) {
    for (const PJ_COORD& point : corners[i++ % corners.size()]) {
      benchmark::DoNotOptimize(proj_trans(igh, PJ_INV, point));
    }
  }
}
BENCHMARK(BM_TileFourCorners_Proj);

// The arguments of the library calls that Goode_Inverse makes for corner A
// of each world tile.
struct InverseLibmArguments {
  bool sinusoidal;
  long double latitude, arg1, theta, twoTheta, arg2;
};
const std::vector<InverseLibmArguments>& WorldTileLibmArguments() {
  static const std::vector<InverseLibmArguments> arguments = [] {
    using namespace tilor::geodesy::goode;
    std::vector<InverseLibmArguments> out;
    for (const Tile& tile : WorldTiles()) {
      const long double y = ProjectedCorner(tile).xy.y;
      InverseLibmArguments w{};
      w.sinusoidal = GoodeProjection::IsSinusoidalRegion(GoodeProjection::SelectRegion(0, y));
      w.latitude = static_cast<double>(y / kR);
      const long double sign = y > 0 ? 1.0L : -1.0L;
      w.arg1 = static_cast<double>((y + sign * kMollOffset) / kMollDivisor);
      w.theta = static_cast<double>(asinl(w.arg1));
      w.twoTheta = 2 * w.theta;
      w.arg2 = static_cast<double>((w.twoTheta + sinl(w.twoTheta)) / kPi);
      out.push_back(w);
    }
    return out;
  }();
  return arguments;
}

// What bounds the conversion: only the extended-precision library calls
// that Goode_Inverse makes for the same tiles (sinusoidal band: one cosine;
// Mollweide band: arcsine, cosine, sine of an angle beyond pi/4, arcsine).
// glibc computes the 80-bit sine and cosine of an angle beyond pi/4 after a
// multi-word reduction by pi/2 that alone costs more than PROJ's whole call.
void BM_TileToLatLon_LibmFloor(benchmark::State& state) {
  const std::vector<InverseLibmArguments>& work = WorldTileLibmArguments();
  size_t i = 0;
  for (auto _ : state) {
    const InverseLibmArguments& w = work[i++ % work.size()];
    if (w.sinusoidal) {
      benchmark::DoNotOptimize(cosl(w.latitude));
    } else {
      benchmark::DoNotOptimize(asinl(w.arg1));
      benchmark::DoNotOptimize(cosl(w.theta));
      benchmark::DoNotOptimize(sinl(w.twoTheta));
      benchmark::DoNotOptimize(asinl(w.arg2));
    }
  }
}
BENCHMARK(BM_TileToLatLon_LibmFloor);

// Arguments of the library calls that VincInv makes for each world tile side,
// with its number of passes; sigma is taken on a sphere, which is close
// enough for the calls' timing.
struct SideLibmArguments {
  int passes;
  long double lambda, sinSigma, cosSigma, sinAzimuth, cosAzimuth;
};
const std::vector<SideLibmArguments>& WorldSideLibmArguments() {
  static const std::vector<SideLibmArguments> arguments = [] {
    constexpr long double kMeanEarthRadius = 6371000;  // m
    std::vector<SideLibmArguments> out;
    for (const Side& side : WorldSides()) {
      double bea1 = 0, bea2 = 0;
      int passes = 0;
      const double s = VincInv(side.lat1, side.lon1, side.lat2, side.lon2, bea1, bea2, {}, &passes);
      const long double azimuth = bea1 * kDegToRad;
      out.push_back({passes, (side.lon2 - side.lon1) * kDegToRad, s / kMeanEarthRadius,
                     cosl(s / kMeanEarthRadius), sinl(azimuth), cosl(azimuth)});
    }
    return out;
  }();
  return arguments;
}

// What bounds the geodesic inverse: only the extended-precision library calls
// of VincInv for the same sides (per pass the sine and cosine of lambda and
// the arctangent of sigma, then the two azimuths' arctangents; the tangents of
// the latitudes are shared within a tile and left out).
void BM_TileSide_LibmFloor(benchmark::State& state) {
  const std::vector<SideLibmArguments>& work = WorldSideLibmArguments();
  size_t i = 0;
  for (auto _ : state) {
    const SideLibmArguments& w = work[i++ % work.size()];
    for (int pass = 0; pass < w.passes; ++pass) {
      long double sinLambda = 0, cosLambda = 0;
      sincosl(w.lambda, &sinLambda, &cosLambda);
      benchmark::DoNotOptimize(sinLambda);
      benchmark::DoNotOptimize(cosLambda);
      benchmark::DoNotOptimize(atan2l(w.sinSigma, w.cosSigma));
    }
    benchmark::DoNotOptimize(atan2l(w.sinAzimuth, w.cosAzimuth));
    benchmark::DoNotOptimize(atan2l(w.sinAzimuth, -w.cosAzimuth));
  }
}
BENCHMARK(BM_TileSide_LibmFloor);

// The same library calls of the conversion in the order its formulas need
// them: each call waits for the result it takes its argument from (adding
// r - r, which is 0 but not known to be 0 before r is there). Calls of
// different tiles may still overlap, as they do in Goode_Inverse. This is the
// time no rearranging of the arithmetic around the calls can go below.
void BM_TileToLatLon_LibmChain(benchmark::State& state) {
  const std::vector<InverseLibmArguments>& work = WorldTileLibmArguments();
  size_t i = 0;
  for (auto _ : state) {
    const InverseLibmArguments& w = work[i++ % work.size()];
    if (w.sinusoidal) {
      benchmark::DoNotOptimize(cosl(w.latitude));
    } else {
      const long double theta = asinl(w.arg1);
      benchmark::DoNotOptimize(cosl(w.theta + (theta - theta)));
      const long double sine = sinl(w.twoTheta + (theta - theta));
      benchmark::DoNotOptimize(asinl(w.arg2 + (sine - sine)));
    }
  }
}
BENCHMARK(BM_TileToLatLon_LibmChain);

// The library work of VincInv in the order its formulas need it: per pass the
// sine and cosine of lambda (one sincosl), then the arctangent of sigma,
// whose result the next lambda needs; after the last pass the two azimuths'
// arctangents, which need that pass's sine and cosine. The arctangent is
// FPATAN, as VincInv executes it (ExtendedAtan2).
void BM_TileSide_LibmChain(benchmark::State& state) {
  const std::vector<SideLibmArguments>& work = WorldSideLibmArguments();
  size_t i = 0;
  for (auto _ : state) {
    const SideLibmArguments& w = work[i++ % work.size()];
    long double wait = 0, sinLambda = 0, cosLambda = 0;
    for (int pass = 0; pass < w.passes; ++pass) {
      sincosl(w.lambda + wait, &sinLambda, &cosLambda);
      const long double sigma =
          ExtendedAtan2(w.sinSigma + (sinLambda - sinLambda), w.cosSigma + (cosLambda - cosLambda));
      wait = sigma - sigma;
    }
    benchmark::DoNotOptimize(ExtendedAtan2(w.sinAzimuth + (sinLambda - sinLambda), w.cosAzimuth));
    benchmark::DoNotOptimize(ExtendedAtan2(w.sinAzimuth, -w.cosAzimuth + (cosLambda - cosLambda)));
  }
}
BENCHMARK(BM_TileSide_LibmChain);

// Keeps each benchmark's CPU time per iteration (the median of repetitions
// when there are any) for the closing table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const std::string name = run.run_name.function_name;
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name))) {
        nanoseconds_[name] = run.GetAdjustedCPUTime();  // default unit: ns
        if (median) medians_[name] = true;
      }
    }
  }

  void PrintRatios() const {
    struct Pair {
      const char* work;
      const char* tilor;
      const char* reference;
      const char* referenceName;
    };
    const Pair pairs[] = {
        {"tile -> lat/lon", "BM_TileToLatLon_Tilor", "BM_TileToLatLon_Proj", "PROJ igh inverse"},
        {"  80-bit libm calls alone", "BM_TileToLatLon_LibmFloor", "BM_TileToLatLon_Proj",
         "PROJ igh inverse"},
        {"  the same in dependency order", "BM_TileToLatLon_LibmChain", "BM_TileToLatLon_Proj",
         "PROJ igh inverse"},
        {"4 corners of a tile", "BM_TileFourCorners_Tilor", "BM_TileFourCorners_Proj",
         "PROJ igh inverse x 4"},
        {"2 km side, distance + bearings", "BM_TileSide_Tilor", "BM_TileSide_GeographicLib",
         "GeographicLib Inverse"},
        {"  80-bit libm calls alone", "BM_TileSide_LibmFloor", "BM_TileSide_GeographicLib",
         "GeographicLib Inverse"},
        {"  the same in dependency order", "BM_TileSide_LibmChain", "BM_TileSide_GeographicLib",
         "GeographicLib Inverse"},
        {"lat/lon -> projected", "BM_LatLonToProjected_Tilor", "BM_LatLonToProjected_Proj",
         "PROJ igh forward"},
        {"  80-bit libm calls alone", "BM_LatLonToProjected_LibmFloor", "BM_LatLonToProjected_Proj",
         "PROJ igh forward"},
    };
    std::printf("\n%-32s %10s %10s  %-24s %s\n", "work (CPU time per call)", "Tilor", "reference",
                "", "ratio");
    for (const Pair& pair : pairs) {
      const auto tilor = nanoseconds_.find(pair.tilor);
      const auto reference = nanoseconds_.find(pair.reference);
      if (tilor == nanoseconds_.end() || reference == nanoseconds_.end()) continue;
      std::printf("%-32s %7.1f ns %7.1f ns  %-24s %.2fx\n", pair.work, tilor->second,
                  reference->second, pair.referenceName, tilor->second / reference->second);
    }
  }

 private:
  std::map<std::string, double> nanoseconds_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (ProjIgh() == nullptr) {
    std::fprintf(stderr, "PROJ cannot make +proj=igh +R=6370997\n");
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
