// Tile to geographic conversion.

#include "geodesy/goode_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/goode_constants.h"
#include "geodesy/math_constants.h"
#include "geodesy/tile_corners.h"
#include "support/geodesy_test_support.h"

namespace tilor::geodesy {
namespace {

using test::Like;

// ---------------------------------------------------------------------------
// ConvertWTC: the worked examples and edge cases, to the digit.

struct ConvertRow {
  const char* name;
  int32_t ew, ns, tileZ, tileX;
  int32_t x, y;  // projected metres
  int region;
  int32_t status;
  const char* lat;  // degrees, as many decimals as given
  const char* lon;
};

void PrintTo(const ConvertRow& r, std::ostream* os) {
  *os << r.name;
}

class GoodeConvertWTC : public ::testing::TestWithParam<ConvertRow> {};

TEST_P(GoodeConvertWTC, MatchesWorkedExample) {
  const ConvertRow& row = GetParam();
  GoodeProjection projection;
  double latitude = 99, longitude = 99;
  const int32_t status =
      projection.ConvertWTC(row.ew, row.ns, row.tileZ, row.tileX, latitude, longitude);
  EXPECT_EQ(status, row.status);
  EXPECT_EQ(GoodeProjection::SelectRegion(row.x, row.y), row.region);
  EXPECT_EQ(Like(DegreesFromRadians(latitude), row.lat), row.lat);
  EXPECT_EQ(Like(DegreesFromRadians(longitude), row.lon), row.lon);

  // X and Y column: Goode_Inverse on the projected metres gives the same result.
  GoodeProjection direct;
  direct.GoodeInit();
  double lat2 = 0, lon2 = 0;
  EXPECT_EQ(direct.Goode_Inverse(row.x, row.y, lat2, lon2), status);
  EXPECT_EQ(lat2, latitude);
  EXPECT_EQ(lon2, longitude);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodeConvertWTC,
    ::testing::Values(
        // Worked examples: the corners of two tiles.
        ConvertRow{"T6000_14900_A", -6000, 14900, 0, 0, 1251432, 5633768, 2, 1, "50.9911669",
                   "2.1997755"},
        ConvertRow{"T6000_14900_B", -6000, 14900, 2048, 0, 1251432, 5635816, 2, 1, "51.0108991",
                   "2.1923065"},
        ConvertRow{"T6000_14900_C", -6000, 14900, 2048, 2048, 1253480, 5635816, 2, 1, "51.0108991",
                   "2.2196284"},
        ConvertRow{"T6000_14900_D", -6000, 14900, 0, 2048, 1253480, 5633768, 2, 1, "50.9911669",
                   "2.2270900"},
        ConvertRow{"T6000_13000_A", -6000, 13000, 0, 0, 1251432, 1742568, 3, 1, "15.6712979",
                   "10.5306739"},
        ConvertRow{"T9500_9000_A", -9500, 9000, 0, 0, -5916568, -6449432, 7, 1, "-59.1320394",
                   "-48.5339862"},
        // Status -2: longitude -33.2133411 is east of -40 deg (outputs keep what was computed).
        ConvertRow{"T8809_13614_interruption", -8809, 13614, 0, 0, -4501400, 3000040, 1, -2,
                   "26.9800206", "-33.2133411"},
        // Mollweide lobe end: y = 8673539.248238207 m. (The longitude of the
        // first row is a regression value computed by this code.)
        ConvertRow{"LobeEnd_Z2587", -4982, 16383, 2587, 0, 3336296, 8673539, 2, 1, "89.99981",
                   "49.1392052"},
        // -2 before any arcsine: the outputs keep the 0 that ConvertWTC set.
        ConvertRow{"LobeEnd_Z2588_noArcsine", -4982, 16383, 2588, 0, 3336296, 8673540, 2, -2,
                   "0.0000000", "0.0000000"},
        ConvertRow{"SouthLobeEnd_Zm2028", -4982, 7915, -2028, 0, 3336296, -8673540, 10, -2,
                   "0.0000000", "0.0000000"},
        // The westernmost and easternmost columns reach +-180 deg.
        ConvertRow{"West180", -16384, 12149, 0, 0, -20015000, -280, 4, 1, "-0.0025181",
                   "-179.9993042"},
        ConvertRow{"East180", 3161, 12149, 0, 0, 20013160, -280, 9, 1, "-0.0025181", "179.9827567"},
        // Wrapped by 2 pi (-182.9669054 -> 177.0330946), then outside region 4's range;
        // the second one likewise (its longitude is this implementation's value).
        ConvertRow{"WestWrapFails", -16378, 10520, 0, 0, -20002712, -3336472, 4, -2, "-30.0056277",
                   "177.0330946"},
        ConvertRow{"EastWrapFails", 3161, 13000, 0, 0, 20013160, 1742568, 3, -2, "15.6712979",
                   "-174.2267112"}),
    [](const ::testing::TestParamInfo<ConvertRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Region selection at each threshold. The thresholds are 80-bit extended
// constants that no double equals, so each is tested with the two doubles
// around it: the one just below and the one just above.

double DoubleBelow(long double t) {
  double d = static_cast<double>(t);
  if (static_cast<long double>(d) >= t)
    d = std::nextafter(d, -std::numeric_limits<double>::infinity());
  return d;
}
double DoubleAbove(long double t) {
  double d = static_cast<double>(t);
  if (static_cast<long double>(d) <= t)
    d = std::nextafter(d, std::numeric_limits<double>::infinity());
  return d;
}

constexpr long double kBandY = 4529702.351281433L;
constexpr long double kXNorth = -4447794.971388956L;
constexpr long double kXSouthWest = -11119487.428440534L;
constexpr long double kXSouthMiddle = -2223897.485694478L;
constexpr long double kXSouthEast = 8895589.942803396L;

struct RegionRow {
  const char* name;
  double x, y;
  int region;
};
void PrintTo(const RegionRow& r, std::ostream* os) {
  *os << r.name;
}

class GoodeRegionSelection : public ::testing::TestWithParam<RegionRow> {};

TEST_P(GoodeRegionSelection, PicksRegion) {
  const RegionRow& row = GetParam();
  SCOPED_TRACE(test::Fixed(row.x, 12) + ", " + test::Fixed(row.y, 12));
  EXPECT_EQ(GoodeProjection::SelectRegion(row.x, row.y), row.region);
}

const double kYN = DoubleAbove(kBandY);        // at the northern band limit: Mollweide
const double kYNBelow = DoubleBelow(kBandY);   // just below it: sinusoidal
const double kYS = DoubleAbove(-kBandY);       // at the southern limit: sinusoidal
const double kYSBelow = DoubleBelow(-kBandY);  // just below it: Mollweide

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodeRegionSelection,
    ::testing::Values(
        // y thresholds.
        RegionRow{"NorthBandLimit_West", -5e6, kYN, 0}, RegionRow{"NorthBandLimit_East", 0, kYN, 2},
        RegionRow{"BelowNorthBandLimit_West", -5e6, kYNBelow, 1},
        RegionRow{"BelowNorthBandLimit_East", 0, kYNBelow, 3},
        RegionRow{"Equator_West", -5e6, 0, 1}, RegionRow{"Equator_East", 0, 0, 3},
        RegionRow{"NegativeZeroY", 0, -0.0, 3},
        RegionRow{"JustSouthOfEquator", 0, -std::numeric_limits<double>::denorm_min(), 8},
        RegionRow{"SouthBandLimit_r4", -12e6, kYS, 4}, RegionRow{"SouthBandLimit_r5", -5e6, kYS, 5},
        RegionRow{"SouthBandLimit_r8", 0, kYS, 8}, RegionRow{"SouthBandLimit_r9", 9e6, kYS, 9},
        RegionRow{"BelowSouthBandLimit_r6", -12e6, kYSBelow, 6},
        RegionRow{"BelowSouthBandLimit_r7", -5e6, kYSBelow, 7},
        RegionRow{"BelowSouthBandLimit_r10", 0, kYSBelow, 10},
        RegionRow{"BelowSouthBandLimit_r11", 9e6, kYSBelow, 11},
        // The double literal -4529702.351281433 lies below the extended threshold.
        RegionRow{"SouthLimitDoubleLiteral", 0, -4529702.351281433, 10},
        // x thresholds: at (just below) a threshold -> the lobe west of it.
        RegionRow{"NorthX_MollweideAt", DoubleBelow(kXNorth), 6e6, 0},
        RegionRow{"NorthX_MollweideAbove", DoubleAbove(kXNorth), 6e6, 2},
        RegionRow{"NorthX_SinusoidalAt", DoubleBelow(kXNorth), 1e6, 1},
        RegionRow{"NorthX_SinusoidalAbove", DoubleAbove(kXNorth), 1e6, 3},
        RegionRow{"SouthWestX_SinusoidalAt", DoubleBelow(kXSouthWest), -1e6, 4},
        RegionRow{"SouthWestX_SinusoidalAbove", DoubleAbove(kXSouthWest), -1e6, 5},
        RegionRow{"SouthMiddleX_SinusoidalAt", DoubleBelow(kXSouthMiddle), -1e6, 5},
        RegionRow{"SouthMiddleX_SinusoidalAbove", DoubleAbove(kXSouthMiddle), -1e6, 8},
        RegionRow{"SouthEastX_SinusoidalAt", DoubleBelow(kXSouthEast), -1e6, 8},
        RegionRow{"SouthEastX_SinusoidalAbove", DoubleAbove(kXSouthEast), -1e6, 9},
        RegionRow{"SouthWestX_MollweideAt", DoubleBelow(kXSouthWest), -6e6, 6},
        RegionRow{"SouthWestX_MollweideAbove", DoubleAbove(kXSouthWest), -6e6, 7},
        RegionRow{"SouthMiddleX_MollweideAt", DoubleBelow(kXSouthMiddle), -6e6, 7},
        RegionRow{"SouthMiddleX_MollweideAbove", DoubleAbove(kXSouthMiddle), -6e6, 10},
        RegionRow{"SouthEastX_MollweideAt", DoubleBelow(kXSouthEast), -6e6, 10},
        RegionRow{"SouthEastX_MollweideAbove", DoubleAbove(kXSouthEast), -6e6, 11},
        // Integer metres as ConvertWTC produces them, around each threshold.
        RegionRow{"IntNorthBand", 0, 4529703, 2}, RegionRow{"IntBelowNorthBand", 0, 4529702, 3},
        RegionRow{"IntSouthBand", 0, -4529702, 8}, RegionRow{"IntBelowSouthBand", 0, -4529703, 10},
        RegionRow{"IntNorthX_West", -4447795, 0, 1}, RegionRow{"IntNorthX_East", -4447794, 0, 3}),
    [](const ::testing::TestParamInfo<RegionRow>& info) { return std::string(info.param.name); });

// The premise of the table above: no double equals an extended threshold, and
// the two neighbours bracket it.
class GoodeThresholdNeighbours : public ::testing::TestWithParam<long double> {};

TEST_P(GoodeThresholdNeighbours, BracketTheThreshold) {
  const long double t = GetParam();
  EXPECT_NE(static_cast<long double>(static_cast<double>(t)), t);
  EXPECT_LT(static_cast<long double>(DoubleBelow(t)), t);
  EXPECT_GT(static_cast<long double>(DoubleAbove(t)), t);
  EXPECT_EQ(std::nextafter(DoubleBelow(t), 1e300), DoubleAbove(t));
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodeThresholdNeighbours,
                         ::testing::Values(kBandY, -kBandY, kXNorth, kXSouthWest, kXSouthMiddle,
                                           kXSouthEast));

// ---------------------------------------------------------------------------
// Goode_Inverse called directly.

struct InverseRow {
  const char* name;
  double x, y;
  double latIn, lonIn;  // output variables on entry
  int32_t status;
  double lat, lon;  // expected outputs, radians, exact
  bool lonIsNaN;
};
void PrintTo(const InverseRow& r, std::ostream* os) {
  *os << r.name;
}

class GoodeInverse : public ::testing::TestWithParam<InverseRow> {};

TEST_P(GoodeInverse, StatusAndOutputs) {
  const InverseRow& row = GetParam();
  GoodeProjection projection;
  projection.GoodeInit();
  double latitude = row.latIn, longitude = row.lonIn;
  EXPECT_EQ(projection.Goode_Inverse(row.x, row.y, latitude, longitude), row.status);
  EXPECT_EQ(latitude, row.lat);
  if (row.lonIsNaN) {
    EXPECT_TRUE(std::isnan(longitude));
  } else {
    EXPECT_EQ(longitude, row.lon);
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodeInverse,
    ::testing::Values(
        // |Arg| > 1 in step 5.2: return at once, outputs as on entry.
        InverseRow{"ArcsineDomainKeepsOutputs", 0, 8673540, 0.25, -0.5, -2, 0.25, -0.5, false},
        InverseRow{"ArcsineDomainSouth", 0, -9e6, 1.5, 2.5, -2, 1.5, 2.5, false},
        // A NaN longitude fails the accepted-range check.
        InverseRow{"NaNLongitude", kNaN, 1000, 0, 0, -2, static_cast<double>(1000.0L / 6370997), 0,
                   true},
        // Central meridian of region 3 at the equator: longitude is lon_center.
        InverseRow{"Region3Centre", 3335846.2285385313, 0, 7, 7, 1, 0, 0.523598775598, false}),
    [](const ::testing::TestParamInfo<InverseRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Adjust_Lon.

struct AdjustRow {
  const char* name;
  double in;
  double out;
};
void PrintTo(const AdjustRow& r, std::ostream* os) {
  *os << r.name;
}

class GoodeAdjustLon : public ::testing::TestWithParam<AdjustRow> {};

TEST_P(GoodeAdjustLon, OneTurnAtMost) {
  const AdjustRow& row = GetParam();
  EXPECT_EQ(GoodeProjection::Adjust_Lon(row.in), row.out);
}

const double kPiD = static_cast<double>(kPi);
const double kAbovePi = std::nextafter(kPiD, 4.0);

INSTANTIATE_TEST_SUITE_P(
    Cases, GoodeAdjustLon,
    ::testing::Values(AdjustRow{"Pi", kPiD, kPiD}, AdjustRow{"MinusPi", -kPiD, -kPiD},
                      AdjustRow{"Zero", 0, 0}, AdjustRow{"One", 1, 1},
                      AdjustRow{"ThreePointFive", 3.5, static_cast<double>(3.5L - 2 * kPi)},
                      AdjustRow{"MinusThreePointFive", -3.5, static_cast<double>(-3.5L + 2 * kPi)},
                      AdjustRow{"Ten_StillAbovePi", 10, static_cast<double>(10.0L - 2 * kPi)},
                      AdjustRow{"MinusTen", -10, static_cast<double>(-10.0L + 2 * kPi)},
                      AdjustRow{"JustAbovePi", kAbovePi, static_cast<double>(kAbovePi - 2 * kPi)}),
    [](const ::testing::TestParamInfo<AdjustRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The region table of GoodeInit, as invariants of the map: each band's regions
// cover the longitudes from -pi to pi west to east, neighbours meeting without
// a gap or an overlap; each region's central meridian lies inside it; the
// sinusoidal and Mollweide halves of one lobe share their meridian; and the
// false easting is R times the central meridian.

// The regions of each latitude band, west to east.
const std::vector<std::vector<int>> kBandsWestToEast = {
    {0, 2}, {1, 3}, {4, 5, 8, 9}, {6, 7, 10, 11}};

TEST(GoodeInitTable, EachBandCoversEveryLongitudeWithoutGapOrOverlap) {
  for (const std::vector<int>& band : kBandsWestToEast) {
    const auto range = [](int region) { return goode::kAccepted[static_cast<size_t>(region)]; };
    EXPECT_EQ(range(band.front()).lo, -kPi) << "band of region " << band.front();
    EXPECT_EQ(range(band.back()).hi, kPi) << "band of region " << band.back();
    for (size_t i = 0; i + 1 < band.size(); ++i) {
      EXPECT_EQ(range(band[i]).hi, range(band[i + 1]).lo)
          << "regions " << band[i] << " and " << band[i + 1];
      EXPECT_LT(range(band[i]).lo, range(band[i]).hi) << "region " << band[i];
    }
  }
}

TEST(GoodeInitTable, CentralMeridiansLieInTheirRegionAndFalseEastingFollowsThem) {
  GoodeProjection projection;
  projection.GoodeInit();
  for (size_t region = 0; region < goode::kAccepted.size(); ++region) {
    const long double center = projection.LonCenter()[region];
    EXPECT_GT(center, goode::kAccepted[region].lo) << "region " << region;
    EXPECT_LT(center, goode::kAccepted[region].hi) << "region " << region;
    // The table's eastings were written out as decimals once; four of them
    // differ from the product in the last bits (under 1e-8 m), which the
    // worked examples depend on, so they are kept and compared within that.
    constexpr double kEastingRoundingM = 1e-8;
    EXPECT_NEAR(projection.FalseEast()[region],
                static_cast<double>(goode::kR * static_cast<long double>(center)),
                kEastingRoundingM)
        << "region " << region;
  }
  // The sinusoidal and Mollweide halves of each lobe.
  for (const auto& [sinusoidal, mollweide] :
       {std::pair{1, 0}, {3, 2}, {4, 6}, {5, 7}, {8, 10}, {9, 11}}) {
    EXPECT_EQ(projection.LonCenter()[static_cast<size_t>(sinusoidal)],
              projection.LonCenter()[static_cast<size_t>(mollweide)])
        << "regions " << sinusoidal << " and " << mollweide;
  }
}

}  // namespace
}  // namespace tilor::geodesy
