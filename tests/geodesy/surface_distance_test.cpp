// The short-distance measure shared by the railways and the map's ruler: the
// local plane within kPlaneDistanceLimit, the geodesic beyond it.

#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/local_plane.h"
#include "geodesy/vincenty.h"

namespace tilor::geodesy {
namespace {

double Geodesic(LatLon a, LatLon b) {
  double bearing1 = 0;
  double bearing2 = 0;
  return VincInv(a.lat, a.lon, b.lat, b.lon, bearing1, bearing2);
}

struct Leg {
  const char* what;
  LatLon a;
  LatLon b;
};

TEST(SurfaceDistance, FollowsTheGeodesicOnEitherSideOfThePlaneLimit) {
  const Leg legs[] = {
      {"a few metres at mid latitude", {50.08, 14.42}, {50.08003, 14.42005}},
      {"a kilometre north at the equator", {0, 10}, {0.009, 10}},
      {"almost the limit, diagonal, far north", {69.5, 18.9}, {69.55, 19.05}},
      {"across the antimeridian", {-16.8, 179.99}, {-16.79, -179.99}},
      {"beyond the limit", {48.85, 2.35}, {48.95, 2.6}},
      {"far beyond it", {40.4, -3.7}, {52.5, 13.4}},
  };
  for (const Leg& leg : legs) {
    SCOPED_TRACE(leg.what);
    const double geodesic = Geodesic(leg.a, leg.b);
    const double measured = SurfaceDistance(leg.a, leg.b);
    if (geodesic > kPlaneDistanceLimit) {
      EXPECT_EQ(measured, geodesic);
    } else {
      // Less than a millimetre per kilometre off the geodesic.
      EXPECT_NEAR(measured, geodesic, 1e-6 * geodesic);
    }
    // Either way round, to rounding.
    EXPECT_NEAR(SurfaceDistance(leg.b, leg.a), measured, 1e-9 * measured);
  }
}

TEST(SurfaceDistance, APointIsNoDistanceFromItself) {
  EXPECT_EQ(SurfaceDistance({45.5, -73.6}, {45.5, -73.6}), 0);
}

}  // namespace
}  // namespace tilor::geodesy
