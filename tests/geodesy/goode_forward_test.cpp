// The forward Goode homolosine projection against the inverse: every point of
// the map comes back within a millimetre, in the region the forward chose.

#include "geodesy/goode_forward.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "geodesy/goode_projection.h"
#include "geodesy/math_constants.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"

namespace tilor::geodesy {
namespace {

constexpr double kR = GoodeProjection::EarthRadius;
constexpr double kMillimetre = 0.001;
// Latitude (rad) at which the sinusoidal band ends: 4529702.351281433 / R.
constexpr double kBandLatitude = 0.710987989993;
// Near a pole the inverse takes the arcsine of a double close to 1, which
// tells latitudes apart only in steps of about 2.2 mm divided by the distance
// from the pole in metres; within this cap the round trip is left out. The
// grid's outermost tiles end 6.7 km short of the poles anyway.
constexpr double kPolarCapMetres = 10;

// Great-circle distance in metres on the projection sphere (haversine).
double SphereDistance(double lat1, double lon1, double lat2, double lon2) {
  const long double s1 = sinl((static_cast<long double>(lat2) - lat1) / 2);
  const long double s2 = sinl((static_cast<long double>(lon2) - lon1) / 2);
  const long double h = s1 * s1 + cosl(lat1) * cosl(lat2) * s2 * s2;
  return static_cast<double>(2 * kR * asinl(sqrtl(fminl(h, 1))));
}

struct RoundTrip {
  int32_t forwardStatus = 0;
  int32_t inverseStatus = 0;
  int region = -1;
  double x = 0, y = 0;
  double lat = 0, lon = 0;  // back from the inverse
  double error = 0;         // metres on the sphere
};

RoundTrip Trip(double lat, double lon) {
  RoundTrip trip;
  trip.forwardStatus = Goode_Forward(lat, lon, trip.x, trip.y, &trip.region);
  GoodeProjection inverse;
  inverse.GoodeInit();
  trip.inverseStatus = inverse.Goode_Inverse(trip.x, trip.y, trip.lat, trip.lon);
  trip.error = SphereDistance(lat, lon, trip.lat, trip.lon);
  return trip;
}

// ---------------------------------------------------------------------------
// The property: random points over the whole map.

TEST(GoodeForward, RandomPointsComeBackWithinAMillimetreInTheirRegion) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> anyLatitude(-kPi / 2, kPi / 2);
  std::uniform_real_distribution<double> anyLongitude(-kPi, kPi);
  // A tenth of the points within a few metres of either side of a band limit.
  std::uniform_real_distribution<double> nearBand(-1e-6, 1e-6);
  std::array<int, 12> perRegion{};
  int bandNeighbours = 0;
  constexpr int kPoints = 60000;
  for (int i = 0; i < kPoints; ++i) {
    double lat = anyLatitude(random);
    if (i % 10 == 0) {
      lat = (i % 20 == 0 ? 1 : -1) * kBandLatitude + nearBand(random);
      ++bandNeighbours;
    }
    const double lon = anyLongitude(random);
    if ((kPi / 2 - fabsl(lat)) * kR < kPolarCapMetres) continue;

    const RoundTrip trip = Trip(lat, lon);
    ASSERT_EQ(trip.forwardStatus, kConverted) << lat << " " << lon;
    ASSERT_EQ(trip.inverseStatus, kConverted) << lat << " " << lon;
    ASSERT_EQ(GoodeProjection::SelectRegion(trip.x, trip.y), trip.region) << lat << " " << lon;
    ASSERT_LT(trip.error, kMillimetre) << lat << " " << lon;
    ++perRegion[static_cast<size_t>(trip.region)];

    // The tile and offset rebuild the projected metres (ConvertWTC's formula).
    const TileLocation tile = TileOfProjected(trip.x, trip.y);
    ASSERT_GE(tile.east, 0);
    ASSERT_LT(tile.east, GoodeProjection::TileSize);
    ASSERT_GE(tile.north, 0);
    ASSERT_LT(tile.north, GoodeProjection::TileSize);
    ASSERT_NEAR(2048.0L * tile.numbers.x + tile.east + 13539432, trip.x, 1e-6);
    ASSERT_NEAR(2048.0L * tile.numbers.z + tile.north - 24881432, trip.y, 1e-6);
  }
  for (size_t region = 0; region < perRegion.size(); ++region) {
    EXPECT_GT(perRegion[region], 100) << "region " << region;
  }
  EXPECT_GT(bandNeighbours, 0);
}

// ---------------------------------------------------------------------------
// The band limit: the forward decides by the projected y, as the inverse does.

TEST(GoodeForward, BandFollowsTheInversesChoiceAcrossTheSliverAtTheLimit) {
  // Steps of 1e-11 rad (0.06 mm) across the limit on both sides of the
  // equator, through the 0.55 mm sliver that no projected point maps into.
  for (const double side : {1.0, -1.0}) {
    for (int step = -30; step <= 30; ++step) {
      const double lat = side * (kBandLatitude + step * 1e-11);
      const RoundTrip trip = Trip(lat, 0.5);
      EXPECT_EQ(trip.inverseStatus, kConverted) << lat;
      EXPECT_LT(trip.error, kMillimetre) << lat;
      // Sinusoidal exactly where the inverse reads R * latitude as sinusoidal.
      const double sinusoidalY = static_cast<double>(kR * static_cast<long double>(lat));
      EXPECT_EQ(
          GoodeProjection::IsSinusoidalRegion(trip.region),
          GoodeProjection::IsSinusoidalRegion(GoodeProjection::SelectRegion(0.5, sinusoidalY)))
          << lat;
      if (step < 0) {
        EXPECT_TRUE(GoodeProjection::IsSinusoidalRegion(trip.region)) << lat;
      } else if (step > 0) {
        EXPECT_FALSE(GoodeProjection::IsSinusoidalRegion(trip.region)) << lat;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Lobe edges: a longitude picks its lobe by the accepted ranges, an edge goes
// west, and points just either side of an interruption come back.

struct LobeEdge {
  double lon;  // rad, the edge as the region table accepts it
  int west;    // region west of the edge (for the band tested)
  int east;
  double lat;  // rad
};

TEST(GoodeForward, LobeEdgesSplitLongitudesByTheAcceptedRanges) {
  const std::array<LobeEdge, 8> edges = {{
      {-0.698131700798, 1, 3, 0.3},    // -40 deg, northern sinusoidal
      {-0.698131700798, 0, 2, 1.2},    // -40 deg, northern Mollweide
      {-1.74532925199, 4, 5, -0.3},    // -100 deg, southern sinusoidal
      {-0.349065850399, 5, 8, -0.6},   // -20 deg
      {1.3962634016, 8, 9, -0.1},      // 80 deg
      {-1.74532925199, 6, 7, -0.9},    // -100 deg, southern Mollweide
      {-0.349065850399, 7, 10, -1.4},  // -20 deg
      {1.3962634016, 10, 11, -1.5},    // 80 deg
  }};
  constexpr double kAside = 1e-9;  // rad, a few millimetres
  for (const LobeEdge& edge : edges) {
    const RoundTrip west = Trip(edge.lat, edge.lon - kAside);
    const RoundTrip onEdge = Trip(edge.lat, edge.lon);
    const RoundTrip east = Trip(edge.lat, edge.lon + kAside);
    EXPECT_EQ(west.region, edge.west) << edge.lon << " " << edge.lat;
    EXPECT_TRUE(onEdge.region == edge.west || onEdge.region == edge.east);
    EXPECT_EQ(east.region, edge.east) << edge.lon << " " << edge.lat;
    for (const RoundTrip* trip : {&west, &onEdge, &east}) {
      EXPECT_EQ(trip->inverseStatus, kConverted) << edge.lon << " " << edge.lat;
      EXPECT_LT(trip->error, kMillimetre) << edge.lon << " " << edge.lat;
    }
    // Away from the equator the lobes do not touch: the interruption between
    // the two points is wider than the points are apart on the globe.
    EXPECT_GT(east.x - west.x, 1000) << edge.lon << " " << edge.lat;
  }
}

TEST(GoodeForward, LobesTouchOnTheEquatorAndTheEdgeStaysInTheWesternRegion) {
  // On the equator (y = 0 belongs to the northern band, y just below to the
  // southern) neighbouring lobes meet at the x threshold.
  struct EquatorEdge {
    double lat;
    double lon;
    int west;
  };
  const std::array<EquatorEdge, 4> edges = {{{0.0, -0.698131700798, 1},
                                             {-1e-12, -1.74532925199, 4},
                                             {-1e-12, -0.349065850399, 5},
                                             {-1e-12, 1.3962634016, 8}}};
  for (const EquatorEdge& edge : edges) {
    const RoundTrip trip = Trip(edge.lat, edge.lon);
    EXPECT_EQ(trip.region, edge.west) << edge.lon;
    EXPECT_EQ(GoodeProjection::SelectRegion(trip.x, trip.y), edge.west) << edge.lon;
    EXPECT_LT(trip.error, kMillimetre) << edge.lon;
  }
}

TEST(GoodeForward, TheAntimeridianIsTheOuterEdgeOfTheOuterLobes) {
  for (const double inside : {0.0, 1e-12, 1e-9}) {
    for (const double lat : {0.4, -0.01, -0.4, 1.2, -1.2, 1.55}) {
      const RoundTrip west = Trip(lat, static_cast<double>(-kPi) + inside);
      const RoundTrip east = Trip(lat, static_cast<double>(kPi) - inside);
      EXPECT_EQ(west.inverseStatus, kConverted) << lat << " " << inside;
      EXPECT_EQ(east.inverseStatus, kConverted) << lat << " " << inside;
      EXPECT_LT(west.error, kMillimetre) << lat;
      EXPECT_LT(east.error, kMillimetre) << lat;
      EXPECT_LT(west.x, east.x);
    }
  }
}

// ---------------------------------------------------------------------------
// Polar lobes and the poles themselves.

TEST(GoodeForward, PolesSitAtTheTipsOfTheirLobes) {
  // The tip: y = 9009950.363238333 - 336411.11500012584.
  constexpr double kTip = 8673539.248238207;
  GoodeProjection table;
  table.GoodeInit();
  for (const double lon : {-3.0, -1.0, 0.2, 2.0, 3.1}) {
    for (const double side : {1.0, -1.0}) {
      double x = 0, y = 0;
      int region = -1;
      ASSERT_EQ(Goode_Forward(side * static_cast<double>(kPi / 2), lon, x, y, &region), kConverted);
      EXPECT_NEAR(y, side * kTip, 1e-8);
      EXPECT_EQ(x, table.FalseEast()[static_cast<size_t>(region)]);
      GoodeProjection inverse;
      inverse.GoodeInit();
      double lat = 0, lonBack = 0;
      EXPECT_EQ(inverse.Goode_Inverse(x, y, lat, lonBack), kConverted);
      EXPECT_NEAR(lat, side * kPi / 2, 1e-7);
    }
  }
}

TEST(GoodeForward, NearThePolesPositionsComeBackWithinAMillimetre) {
  // Latitudes from 10 m to 100 km short of the pole, all longitudes.
  for (const double metres : {10.0, 100.0, 1000.0, 6700.0, 100000.0}) {
    for (const double lon : {-3.1, -2.0, -1.2, -0.5, 0.0, 1.0, 1.5, 3.1}) {
      for (const double side : {1.0, -1.0}) {
        const double lat = side * static_cast<double>(kPi / 2 - metres / kR);
        const RoundTrip trip = Trip(lat, lon);
        EXPECT_EQ(trip.inverseStatus, kConverted) << metres << " " << lon;
        EXPECT_LT(trip.error, kMillimetre) << metres << " " << lon;
      }
    }
  }
}

TEST(GoodeForward, MollweideThetaSolvesItsEquation) {
  for (const long double lat :
       {0.0L, 0.3L, 0.710987989993L, 1.0L, 1.5L, 1.5707L, 1.5707963L, -0.9L, -1.57079632L}) {
    const long double theta = MollweideTheta(lat);
    EXPECT_NEAR(static_cast<double>(2 * theta + sinl(2 * theta)),
                static_cast<double>(kPi * sinl(lat)), 1e-15)
        << static_cast<double>(lat);
    EXPECT_EQ(theta < 0, lat < 0);
  }
  EXPECT_EQ(MollweideTheta(0), 0);
  EXPECT_NEAR(static_cast<double>(MollweideTheta(kPi / 2)), static_cast<double>(kPi / 2), 1e-18);
}

// ---------------------------------------------------------------------------
// Edge points, each with the region and tile an earlier, independent solver
// gave for it (its x and y differed from ours only in the last digits): where
// a wrong choice of band, lobe or side would move the point to another tile.

struct EdgePoint {
  double lat, lon;  // rad
  int region;
  int32_t tileX, tileZ;
  const char* reason;
};

TEST(GoodeForward, EdgePointsLandInTheirRegionAndTile) {
  const double halfPi = static_cast<double>(kPi / 2);
  const double pi = static_cast<double>(kPi);
  const std::array<EdgePoint, 12> points = {{
      {0, 0, 3, -6612, 12149, "y = 0 belongs to the northern band"},
      {0, pi, 3, 3161, 12149, "+180 deg on the equator: the map's eastern end"},
      {0, -pi, 1, -16385, 12149, "-180 deg on the equator: the map's western end"},
      {0, -0.698131700798, 1, -8783, 12149, "a lobe edge on the equator stays west"},
      {kBandLatitude, -0.698131700798, 1, -9573, 14360, "the northern band limit is sinusoidal"},
      {-kBandLatitude, -0.349065850399, 5, -8224, 9937, "the southern band limit is sinusoidal"},
      {halfPi, 0, 2, -4983, 16384, "the north pole, tip of the eastern northern lobe"},
      {halfPi, -pi, 0, -12041, 16384, "the north pole, tip of the western northern lobe"},
      {-halfPi, pi, 11, 990, 7914, "the south pole, tip of the easternmost lobe"},
      {-halfPi, -0.698131700798, 7, -9869, 7914, "the south pole on a lobe edge goes west"},
      {1.5707, 3.0, 2, -4967, 16384, "600 m from the north pole, far east"},
      {-1.5707, -1.74532925199, 6, -15292, 7914, "600 m from the south pole on a lobe edge"},
  }};
  for (const EdgePoint& p : points) {
    SCOPED_TRACE(p.reason);
    const RoundTrip trip = Trip(p.lat, p.lon);
    ASSERT_EQ(trip.forwardStatus, kConverted);
    EXPECT_EQ(trip.region, p.region);
    EXPECT_EQ(GoodeProjection::SelectRegion(trip.x, trip.y), p.region);
    const TileLocation tile = TileOfProjected(trip.x, trip.y);
    EXPECT_EQ(tile.numbers.x, p.tileX);
    EXPECT_EQ(tile.numbers.z, p.tileZ);
    EXPECT_EQ(trip.inverseStatus, kConverted);
    if ((kPi / 2 - fabsl(p.lat)) * kR >= kPolarCapMetres) {
      EXPECT_LT(trip.error, kMillimetre);
    }
  }
}

// ---------------------------------------------------------------------------
// Known points: the worked examples of the inverse, in reverse.

struct KnownPoint {
  int32_t tileX, tileZ;
  int32_t x, y;  // projected metres of the tile's south-west corner
  int region;
};

TEST(GoodeForward, WorkedExamplesOfTheInverseComeBackToTheirMetres) {
  const std::array<KnownPoint, 5> points = {{
      {-6000, 14900, 1251432, 5633768, 2},
      {-6000, 13000, 1251432, 1742568, 3},
      {-9500, 9000, -5916568, -6449432, 7},
      {-16384, 12149, -20015000, -280, 4},
      {3161, 12149, 20013160, -280, 9},
  }};
  for (const KnownPoint& p : points) {
    GoodeProjection projection;
    double lat = 0, lon = 0;
    ASSERT_EQ(projection.ConvertWTC(p.tileX, p.tileZ, 0, 0, lat, lon), kConverted);
    double x = 0, y = 0;
    int region = -1;
    ASSERT_EQ(Goode_Forward(lat, lon, x, y, &region), kConverted);
    EXPECT_EQ(region, p.region);
    EXPECT_NEAR(x, p.x, 1e-6) << p.tileX << " " << p.tileZ;
    EXPECT_NEAR(y, p.y, 1e-6) << p.tileX << " " << p.tileZ;
  }
}

TEST(GoodeForward, RefusesPositionsOffTheGlobe) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double halfPi = static_cast<double>(kPi / 2);
  const double pi = static_cast<double>(kPi);
  const std::array<std::array<double, 2>, 6> bad = {
      {{nan, 0}, {0, nan}, {std::nextafter(halfPi, 2.0), 0}, {-2, 0}, {0, 3.2}, {0, -3.2}}};
  for (const auto& position : bad) {
    double x = 7, y = 7;
    EXPECT_EQ(Goode_Forward(position[0], position[1], x, y), kOutsideMap);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
  double x = 0, y = 0;
  EXPECT_EQ(Goode_Forward(halfPi, pi, x, y), kConverted);  // the ends are included
  EXPECT_EQ(Goode_Forward(-halfPi, -pi, x, y), kConverted);
}

}  // namespace
}  // namespace tilor::geodesy
