// The projection and the geodesic inverse against the reference libraries of
// the field, on random inputs over the world: PROJ's interrupted Goode
// homolosine ("+proj=igh" on our sphere) and GeographicLib's geodesics on
// WGS84. Our values are exact to the last printed digit of the worked examples
// (goode_projection_test, vincenty_test); the libraries agree to the bounds
// stated beside each comparison, with the reason they are not zero.

#include <gtest/gtest.h>
#include <proj.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "geodesy/goode_forward.h"
#include "geodesy/goode_projection.h"
#include "geodesy/math_constants.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "geodesy/vincenty.h"

namespace tilor::geodesy {
namespace {

constexpr unsigned kSeed = 20261218;
constexpr double kR = GoodeProjection::EarthRadius;

// Where the two projections differ. Our constants are those of the classic
// tables: the central meridians and the thresholds to 12 significant digits
// of radians, the northing step between the sinusoidal and the Mollweide
// bands fixed at 0.0528035274542 R; PROJ takes the meridians exact and
// computes the step in double at 40 deg 44' 11.8". In the sinusoidal band the
// meridians' last digits leave some micrometres. In the Mollweide bands the
// two steps differ by about 1 mm of northing, and the Mollweide inverse turns
// a northing error dy into a latitude error of dy (2 sqrt 2 / pi) cos(theta) /
// cos(latitude) on the ground: 1.0 dy at 45 deg, 1.7 dy at 80 deg, 10 dy at
// the outermost tiles, 6.7 km from the pole. The inverse's own rounding is far
// below either.
constexpr double kSinusoidalBound = 0.00001;             // m
constexpr double kStepDifference = 0.0012;               // m of northing
constexpr double kSinusoidalLimit = 0.7109879899933945;  // rad, 40 deg 44' 11.8"

// The Mollweide auxiliary angle theta of `latitude` (radians, both positive),
// 2 theta + sin 2 theta = pi sin(latitude), by bisection.
double MollweideTheta(double latitude) {
  const double target = static_cast<double>(kPi) * std::sin(latitude);
  double lo = 0, hi = static_cast<double>(kHalfPi);
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (2 * mid + std::sin(2 * mid) < target ? lo : hi) = mid;
  }
  return lo;
}

double InverseBound(double latitude) {
  const double phi = std::fabs(latitude);
  if (phi < kSinusoidalLimit) return kSinusoidalBound;
  const double magnification =
      2 * std::sqrt(2.0) / static_cast<double>(kPi) * std::cos(MollweideTheta(phi)) / std::cos(phi);
  return kSinusoidalBound + kStepDifference * magnification;
}

constexpr double kForwardBound = 0.001;  // m, the same constants forward
// PROJ's inverse answers in the interruptions too, with a point of another
// lobe that its forward sends thousands of kilometres away; a point that we
// refuse must be one of those.
constexpr double kNotOnTheMap = 1000;  // m

struct ProjDeleter {
  void operator()(PJ* pj) const { proj_destroy(pj); }
};
using Projection = std::unique_ptr<PJ, ProjDeleter>;

// PROJ's igh on the sphere of our projection, in radians both ways.
Projection ProjIgh() {
  return Projection(proj_create(PJ_DEFAULT_CTX, "+proj=igh +R=6370997"));
}

bool Finite(const PJ_COORD& c) {
  return std::isfinite(c.v[0]) && std::isfinite(c.v[1]);
}

double Radians(long double degrees) {
  return static_cast<double>(degrees * kDegToRad);
}

// Distance on the sphere between two nearby points given in radians
// (longitude, latitude), small enough for the flat formula.
double GroundMetres(double lon1, double lat1, double lon2, double lat2) {
  double dLon = std::fabs(lon1 - lon2);
  dLon = std::min(dLon, 2 * static_cast<double>(kPi) - dLon);
  return kR * std::hypot(lat1 - lat2, dLon * std::cos(lat1));
}

// Holds one tile corner against PROJ; counts it as converted or refused.
void ExpectCornerAgrees(PJ* igh, TileNumbers tile, int32_t north, int32_t east, int& converted,
                        int& refused) {
  const CornerResult ours = ConvertCorner(tile, north, east, 0);
  const double x =
      static_cast<double>(kTileOriginX + int64_t{GoodeProjection::TileSize} * tile.x + east);
  const double y =
      static_cast<double>(kTileOriginY + int64_t{GoodeProjection::TileSize} * tile.z + north);
  const PJ_COORD theirs = proj_trans(igh, PJ_INV, proj_coord(x, y, 0, 0));
  if (ours.status == kConverted) {
    ++converted;
    ASSERT_TRUE(Finite(theirs)) << tile.x << " " << tile.z << " " << north << " " << east;
    ASSERT_LE(GroundMetres(Radians(ours.lon_deg), Radians(ours.lat_deg), theirs.v[0], theirs.v[1]),
              InverseBound(theirs.v[1]))
        << tile.x << " " << tile.z << " " << north << " " << east;
  } else {
    ++refused;
    if (!Finite(theirs)) return;
    const PJ_COORD back = proj_trans(igh, PJ_FWD, theirs);
    ASSERT_FALSE(Finite(back) && std::hypot(back.v[0] - x, back.v[1] - y) < kNotOnTheMap)
        << "refused, but on PROJ's map: " << tile.x << " " << tile.z << " " << north << " " << east;
  }
}

// Random shifted tiles over the grid, and every tile of the outermost rows at
// its outer edge, nearest the poles, where the projections differ most.
TEST(OutsideReference, TileCornersAgreeWithProjIgh) {
  const Projection igh = ProjIgh();
  ASSERT_NE(igh, nullptr);
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int32_t> tileX(kTileXMin, kTileXMax), tileZ(kTileZMin, kTileZMax);
  std::uniform_int_distribution<int32_t> shift(-2048, 2048);
  int converted = 0, refused = 0;
  for (int i = 0; i < 100000; ++i) {
    const TileNumbers tile{tileX(random), tileZ(random)};
    const int32_t north = shift(random), east = shift(random);
    ASSERT_NO_FATAL_FAILURE(ExpectCornerAgrees(igh.get(), tile, north, east, converted, refused));
  }
  for (int32_t x = kTileXMin; x <= kTileXMax; ++x) {
    ASSERT_NO_FATAL_FAILURE(ExpectCornerAgrees(igh.get(), {x, kTileZMax}, GoodeProjection::TileSize,
                                               0, converted, refused));
    ASSERT_NO_FATAL_FAILURE(
        ExpectCornerAgrees(igh.get(), {x, kTileZMin}, 0, 0, converted, refused));
  }
  // Both outcomes were met in numbers.
  EXPECT_GT(converted, 50000);
  EXPECT_GT(refused, 10000);
}

TEST(OutsideReference, ForwardAgreesWithProjIgh) {
  const Projection igh = ProjIgh();
  ASSERT_NE(igh, nullptr);
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<double> lat(-static_cast<double>(kHalfPi),
                                             static_cast<double>(kHalfPi));
  std::uniform_real_distribution<double> lon(-static_cast<double>(kPi), static_cast<double>(kPi));
  for (int i = 0; i < 100000; ++i) {
    const double latitude = lat(random), longitude = lon(random);
    double x = 0, y = 0;
    ASSERT_EQ(Goode_Forward(latitude, longitude, x, y), kConverted) << latitude << " " << longitude;
    const PJ_COORD theirs = proj_trans(igh.get(), PJ_FWD, proj_coord(longitude, latitude, 0, 0));
    ASSERT_TRUE(Finite(theirs)) << latitude << " " << longitude;
    ASSERT_LE(std::hypot(x - theirs.v[0], y - theirs.v[1]), kForwardBound)
        << latitude << " " << longitude;
  }
}

// Vincenty's series stop after a few terms: on WGS84 his distances are good to
// about 0.1 mm (Karney, "Algorithms for geodesics", 2013), and the end of the
// line moves sideways by about as much, an azimuth error of 0.1 mm over the
// line's length; GeographicLib is exact to some nanometres. The distance
// agrees within that; the azimuths, given as the sideways move at the far end,
// within twice that for long lines (measured: 0.25 mm at 16 000 km).
constexpr double kDistanceBound = 0.0001;  // m
constexpr double kSidewaysBound = 0.0005;  // m

void ExpectSameGeodesic(double lat1, double lon1, double lat2, double lon2) {
  double bea1 = 0, bea2 = 0;
  const double s = VincInv(lat1, lon1, lat2, lon2, bea1, bea2);
  ASSERT_NE(s, kVincentyFailed) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
  double s12 = 0, azi1 = 0, azi2 = 0;
  GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
  ASSERT_NEAR(s, s12, kDistanceBound) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
  const auto sideways = [s12](double a, double b) {
    const double degrees = std::fabs(std::remainder(a - b, 360.0));
    return degrees * static_cast<double>(kDegToRad) * s12;
  };
  ASSERT_LE(sideways(bea1, azi1), kSidewaysBound)
      << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
  ASSERT_LE(sideways(bea2, azi2), kSidewaysBound)
      << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
}

// The four sides of random shifted tiles, as Calculate measures them, and
// random pairs from a tenth of a metre to 16 000 km apart (short of the
// nearly antipodal pairs, where Vincenty's iteration may fail).
TEST(OutsideReference, VincentyAgreesWithGeographicLib) {
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int32_t> tileX(kTileXMin, kTileXMax), tileZ(kTileZMin, kTileZMax);
  std::uniform_int_distribution<int32_t> shift(-2048, 2048);
  int sides = 0;
  while (sides < 20000) {
    const TileNumbers tile{tileX(random), tileZ(random)};
    const int32_t north = shift(random), east = shift(random);
    std::array<CornerResult, 4> corners;
    for (size_t c = 0; c < corners.size(); ++c) {
      corners[c] = ConvertCorner(tile, north, east, static_cast<int>(c));
    }
    if (std::any_of(corners.begin(), corners.end(),
                    [](const CornerResult& c) { return c.status != kConverted; })) {
      continue;
    }
    for (const SideDef& side : kSides) {
      const CornerResult& from = corners[static_cast<size_t>(side.from)];
      const CornerResult& to = corners[static_cast<size_t>(side.to)];
      ASSERT_NO_FATAL_FAILURE(
          ExpectSameGeodesic(static_cast<double>(from.lat_deg), static_cast<double>(from.lon_deg),
                             static_cast<double>(to.lat_deg), static_cast<double>(to.lon_deg)));
      ++sides;
    }
  }
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180), scale(-6, 2.2);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int i = 0; i < 100000; ++i) {
    const double lat1 = lat(random), lon1 = lon(random);
    const double reach = std::pow(10.0, scale(random));  // degrees, 1e-6 to about 160
    const double lat2 = std::clamp(lat1 + (sign(random) ? reach : -reach) * 0.5, -89.9, 89.9);
    const double lon2 = lon1 + (sign(random) ? reach : -reach);
    ASSERT_NO_FATAL_FAILURE(ExpectSameGeodesic(lat1, lon1, lat2, lon2));
  }
}

}  // namespace
}  // namespace tilor::geodesy
