// Geodesic inverse (Vincenty on WGS84).

#include "geodesy/vincenty.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/geodesy_test_support.h"

namespace tilor::geodesy {
namespace {

using test::Like;

// ---------------------------------------------------------------------------
// Successful inverses: distance and azimuths to the digits given.

struct InverseRow {
  const char* name;
  double lat1, lon1, lat2, lon2;
  const char* distance;  // metres
  const char* bea1;      // degrees
  const char* bea2;
  int passes;  // exact pass count, or 0: any count below the limit
};
void PrintTo(const InverseRow& r, std::ostream* os) {
  *os << r.name;
}

class VincentyInverse : public ::testing::TestWithParam<InverseRow> {};

TEST_P(VincentyInverse, DistanceAndAzimuths) {
  const InverseRow& row = GetParam();
  double bea1 = -1, bea2 = -1;
  int calls = 0;
  int passes = -1;
  const double s = VincInv(
      row.lat1, row.lon1, row.lat2, row.lon2, bea1, bea2, [&calls](VincentyFailure) { ++calls; },
      &passes);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Like(s, row.distance), row.distance);
  EXPECT_EQ(Like(bea1, row.bea1), row.bea1);
  EXPECT_EQ(Like(bea2, row.bea2), row.bea2);
  EXPECT_GE(passes, 1);
  EXPECT_LT(passes, kVincentyPassLimit);
  if (row.passes != 0) {
    EXPECT_EQ(passes, row.passes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VincentyInverse,
    ::testing::Values(
        // Worked examples: the sides of tile (-6000, 14900), corners given to 10 places.
        InverseRow{"AB", 50.9911669120, 2.1997754727, 51.0108991201, 2.1923065387, "2256.9164",
                   "-13.4298401", "-13.4356447", 0},
        InverseRow{"BC", 51.0108991201, 2.1923065387, 51.0108991201, 2.2196284383, "1917.4845",
                   "89.9893818", "90.0106182", 0},
        InverseRow{"CD", 51.0108991201, 2.2196284383, 50.9911669120, 2.2270900338, "2256.7967",
                   "166.5770787", "166.5828775", 0},
        InverseRow{"DA", 50.9911669120, 2.2270900338, 50.9911669120, 2.1997754727, "1917.7828",
                   "-89.9893876", "-90.0106124", 0},
        // Equatorial case: cos^2 alpha = 0, cos 2 sigma_m taken as 0.
        InverseRow{"Equator", 0, 0, 0, 10, "1113194.9079", "90.0000000", "90.0000000", 0},
        // Nearly antipodal, converges after about 180 passes (182 here; the
        // azimuths are this implementation's values).
        InverseRow{"NearAntipodal179_5", 0, 0, 0.5, 179.5, "19936288.6", "25.6718729",
                   "154.3270855", 182},
        // Converges on the 199th pass: the last one that may succeed
        // (distance and azimuths are this implementation's values).
        InverseRow{"ConvergesOnPass199", 0, 0, 0.5, 179.50852, "19936696.3016", "25.2488416",
                   "154.7501363", 199},
        // Due south (sin lambda = 0): 180, not 0 (distances of these two rows
        // are this implementation's values).
        InverseRow{"DueSouth", 10, 5, 9, 5, "110604.5558", "180.0000000", "180.0000000", 0},
        // Due north.
        InverseRow{"DueNorth", 9, 5, 10, 5, "110604.5558", "0.0000000", "0.0000000", 0},
        // Running west: near -90 (this implementation's values).
        InverseRow{"West", 10, 5, 10, 4.99, "1096.3936", "-89.9991318", "-90.0008682", 0},
        // A longitude difference beyond 180 degrees behaves like the equivalent one.
        InverseRow{"Across180", 10, 179.99, 10, -179.99, "2192.7873", "89.9982635", "90.0017365",
                   0},
        InverseRow{"Across0", 10, -0.01, 10, 0.01, "2192.7873", "89.9982635", "90.0017365", 0}),
    [](const ::testing::TestParamInfo<InverseRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Longitude differences beyond +-180 degrees behave like the equivalent ones.

struct EquivalentRow {
  const char* name;
  double lat1, lon1, lat2, lon2;  // difference beyond 180 degrees
  double eLon1, eLon2;            // the equivalent longitudes
};
void PrintTo(const EquivalentRow& r, std::ostream* os) {
  *os << r.name;
}

class VincentyEquivalent : public ::testing::TestWithParam<EquivalentRow> {};

TEST_P(VincentyEquivalent, SameAsWithinHalfTurn) {
  const EquivalentRow& row = GetParam();
  double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  const double s = VincInv(row.lat1, row.lon1, row.lat2, row.lon2, a1, a2);
  const double e = VincInv(row.lat1, row.eLon1, row.lat2, row.eLon2, b1, b2);
  ASSERT_GT(s, 0);
  EXPECT_NEAR(s, e, 1e-6);
  EXPECT_NEAR(a1, b1, 1e-9);
  EXPECT_NEAR(a2, b2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VincentyEquivalent,
    ::testing::Values(EquivalentRow{"EastToWest", 10, 179.99, 10, -179.99, -0.01, 0.01},
                      EquivalentRow{"WestToEast", 10, -179.99, 10, 179.99, 0.01, -0.01},
                      EquivalentRow{"Diagonal", 10, 179.99, 10.01, -179.98, -0.01, 0.02},
                      EquivalentRow{"Southern", -45, -179.995, -45.01, 179.995, 0.005, -0.005}),
    [](const ::testing::TestParamInfo<EquivalentRow>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Failures: -1e12, both bearings 0, the reporter called exactly once.

struct FailureRow {
  const char* name;
  double lat1, lon1, lat2, lon2;
  VincentyFailure failure;
  int passes;
};
void PrintTo(const FailureRow& r, std::ostream* os) {
  *os << r.name;
}

class VincentyFailureCase : public ::testing::TestWithParam<FailureRow> {};

TEST_P(VincentyFailureCase, ReportsOnceAndReturnsSentinel) {
  const FailureRow& row = GetParam();
  double bea1 = 12.5, bea2 = -7.25;
  std::vector<VincentyFailure> reports;
  int passes = -1;
  const double s = VincInv(
      row.lat1, row.lon1, row.lat2, row.lon2, bea1, bea2,
      [&reports](VincentyFailure f) { reports.push_back(f); }, &passes);
  EXPECT_EQ(s, -1e12);
  EXPECT_EQ(s, kVincentyFailed);
  EXPECT_EQ(bea1, 0);
  EXPECT_EQ(bea2, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], row.failure);
  EXPECT_EQ(passes, row.passes);

  // Without a reporter (and without a pass counter) the result is the same.
  bea1 = 1;
  bea2 = 1;
  EXPECT_EQ(VincInv(row.lat1, row.lon1, row.lat2, row.lon2, bea1, bea2), kVincentyFailed);
  EXPECT_EQ(bea1, 0);
  EXPECT_EQ(bea2, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VincentyFailureCase,
    ::testing::Values(FailureRow{"SamePoints", 50.9911669120, 2.1997754727, 50.9911669120,
                                 2.1997754727, VincentyFailure::SamePoints, 0},
                      FailureRow{"SamePointsOrigin", 0, 0, 0, 0, VincentyFailure::SamePoints, 0},
                      // Never meets the tolerance: fails after exactly 200 passes.
                      FailureRow{"NoConvergence179_7", 0, 0, 0.5, 179.7,
                                 VincentyFailure::NoConvergence, 200},
                      // Meets the tolerance on exactly the 200th pass (found with a raised
                      // limit), which still counts as a failure.
                      FailureRow{"ToleranceMetOnPass200", 0, 0, 0.5, 179.50899,
                                 VincentyFailure::NoConvergence, 200}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tilor::geodesy
