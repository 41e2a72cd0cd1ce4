// Corners, corner texts and side texts as Calculate shows them, from the
// geodesy routines alone.

#include "geodesy/tile_corners.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "geodesy/goode_projection.h"
#include "geodesy/number_text.h"
#include "geodesy/vincenty.h"

namespace tilor::geodesy {
namespace {

// ---------------------------------------------------------------------------
// World bounds.

struct BoundsRow {
  // Becomes the last part of the test's name through the generator below, so within a suite it
  // must be unique, not empty, and made of ASCII letters, digits or underscores.
  const char* name;
  int32_t x, z;
  bool inside;
};
// gtest finds this overload through the namespace of the row type and prints the name in a
// failure; without it the row would appear as raw bytes.
void PrintTo(const BoundsRow& r, std::ostream* os) {
  *os << r.name;
}

class TileCornersBounds : public ::testing::TestWithParam<BoundsRow> {};

TEST_P(TileCornersBounds, Inclusive) {
  const BoundsRow& row = GetParam();
  EXPECT_EQ(IsInsideWorld({row.x, row.z}), row.inside);
}

// Each limit is tested by two rows one step apart, such as x -16384 inside and -16385 outside,
// while the other coordinate stays within its range so that one bound alone decides. ZAfterStart
// has a valid x, so its z of 0, below 7915, is what puts it outside.
INSTANTIATE_TEST_SUITE_P(Cases, TileCornersBounds,
                         ::testing::Values(BoundsRow{"WestEdge", -16384, 13000, true},
                                           BoundsRow{"EastEdge", 3161, 13000, true},
                                           BoundsRow{"WestOfWorld", -16385, 13000, false},
                                           BoundsRow{"EastOfWorld", 3162, 13000, false},
                                           BoundsRow{"SouthEdge", -5995, 7915, true},
                                           BoundsRow{"NorthEdge", -5995, 16383, true},
                                           BoundsRow{"SouthOfWorld", -5995, 7914, false},
                                           BoundsRow{"NorthOfWorld", -5995, 16384, false},
                                           BoundsRow{"ZAfterStart", 0, 0, false},
                                           BoundsRow{"Corner", -16384, 7915, true}),
                         [](const ::testing::TestParamInfo<BoundsRow>& info) {
                           return std::string(info.param.name);
                         });

// Whether a tile lies there: bounds first, then the four corners on the map.
TEST(TilePresence, RowsBoundsAndEdgesOfTheMap) {
  // An x within the bounds does not make a tile present: 2884 is below the eastern limit of 3161,
  // yet the edge of the map cuts the tile. A z outside the rows gives kBeyondRows, while an x one
  // step too far west gives kCutByEdge.
  const struct {
    int32_t x, z;
    TilePresence presence;
  } cases[] = {
      {-5995, 13000, TilePresence::kPresent},
      {-16384, 12149, TilePresence::kPresent},    // reaches 180 W at the equator
      {-5995, 16384, TilePresence::kBeyondRows},  // north of the last row
      {-5995, 7914, TilePresence::kBeyondRows},   // south of the first
      {-16385, 12149, TilePresence::kCutByEdge},  // the column that holds 180 W
      {2884, 12963, TilePresence::kCutByEdge},    // 180 E at 15 N
  };
  for (const auto& c : cases) {
    // The tile is streamed into the message because the cases have no names; EXPECT rather than
    // ASSERT lets the remaining ones run after a failure.
    EXPECT_EQ(PresenceOfTile({c.x, c.z}), c.presence) << c.x << " " << c.z;
  }
}

// ---------------------------------------------------------------------------
// ConvertCorner: status per corner.

struct StatusRow {
  const char* name;
  // The shift in metres, added to the tile's own position; raising north by 1 moves every corner
  // one metre north.
  int32_t x, z, north, east;
  // Expected statuses in the order A, B, C, D: 1 is kConverted, -2 a corner beyond the edge of the
  // map.
  std::array<int32_t, 4> status;
};
void PrintTo(const StatusRow& r, std::ostream* os) {
  *os << r.name;
}

class TileCornersStatus : public ::testing::TestWithParam<StatusRow> {};

TEST_P(TileCornersStatus, PerCorner) {
  const StatusRow& row = GetParam();
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(kCorners[static_cast<size_t>(c)].letter);
    const CornerResult r = ConvertCorner({row.x, row.z}, row.north, row.east, c);
    EXPECT_EQ(r.status, row.status[static_cast<size_t>(c)]);
    // A corner that fails must leave both degrees at 0. Since 0, 0 is also a real place, callers
    // have to look at the status before using the degrees.
    if (r.status != kConverted) {
      EXPECT_EQ(r.lat_deg, 0);
      EXPECT_EQ(r.lon_deg, 0);
    }
  }
}

// In LobeEnd540 only B and C fail, because they lie one tile side of 2048 m north of A and D.
// EastWrap uses the last x that IsInsideWorld accepts, and still none of its corners converts:
// being inside the bounds does not promise a usable corner.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileCornersStatus,
    ::testing::Values(StatusRow{"Example", -5995, 13000, 0, 0, {1, 1, 1, 1}},
                      // Lobe end: B and C at Tile_Z 539 + 2048 = 2587 still convert ...
                      StatusRow{"LobeEnd539", -4982, 16383, 539, 0, {1, 1, 1, 1}},
                      // ... at 540 + 2048 = 2588 they are beyond the edge.
                      StatusRow{"LobeEnd540", -4982, 16383, 540, 0, {1, -2, -2, 1}},
                      StatusRow{"EastWrap", 3161, 13000, 0, 0, {-2, -2, -2, -2}}),
    [](const ::testing::TestParamInfo<StatusRow>& info) { return std::string(info.param.name); });

class TileCornersBadIndex : public ::testing::TestWithParam<int> {};

TEST_P(TileCornersBadIndex, StatusZero) {
  // The tile and shift are those of the Example row, whose four corners all convert, so only the
  // index can cause the 0. That status differs from both 1 and -2.
  EXPECT_EQ(ConvertCorner({-5995, 13000}, 0, 0, GetParam()).status, 0);
}

// The nearest values on either side of the valid indices 0 to 3.
INSTANTIATE_TEST_SUITE_P(Cases, TileCornersBadIndex, ::testing::Values(-1, 4));

// ---------------------------------------------------------------------------
// Corner texts of converted tiles.

struct TextRow {
  const char* name;
  int32_t x, z, north, east;
  // Index into kCorners: 0 to 3 stand for A (south-west), B (north-west), C (north-east) and D
  // (south-east).
  int corner;
  char decimalSeparator;
  const char* coordSeparator;
  bool signLetters;
  const char* text;
};
void PrintTo(const TextRow& r, std::ostream* os) {
  *os << r.name;
}

class TileCornersText : public ::testing::TestWithParam<TextRow> {};

TEST_P(TileCornersText, Text) {
  const TextRow& row = GetParam();
  const CornerResult r = ConvertCorner({row.x, row.z}, row.north, row.east, row.corner);
  // Stops here on a failed corner, whose zero degrees would otherwise be compared as if they were
  // a place.
  ASSERT_EQ(r.status, kConverted);
  // The compass letters are left at their defaults, which the expected texts show to be N and E.
  CornerTextOptions options;
  options.decimalSeparator = row.decimalSeparator;
  options.coordSeparator = row.coordSeparator;
  options.signLetters = row.signLetters;
  EXPECT_EQ(CornerText(r.lat_deg, r.lon_deg, options), row.text);
}

// A and D share a latitude, as do B and C. From A to B it grows by 0.018418115162 degrees, which
// is 2048 times the 8.99322029394808E-6 degrees of one metre in the EquatorPlusOneA row. That
// value is below 1e-5 and so is written with an exponent, in which the comma replaces the point as
// usual.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileCornersText,
    ::testing::Values(
        // Tile (-5995, 13000), shift 0, options as after start.
        TextRow{"A", -5995, 13000, 0, 0, 0, '.', ", ", true,
                "15.6712979011845N, 10.6263199497632E"},
        TextRow{"B", -5995, 13000, 0, 0, 1, '.', ", ", true,
                "15.6897160163465N, 10.6245716011575E"},
        TextRow{"C", -5995, 13000, 0, 0, 2, '.', ", ", true,
                "15.6897160163465N, 10.6437025289334E"},
        TextRow{"D", -5995, 13000, 0, 0, 3, '.', ", ", true,
                "15.6712979011845N, 10.6454491512531E"},
        // Comma, no coordinate separation, no sign letters.
        TextRow{"A_CommaPlain", -5995, 13000, 0, 0, 0, ',', " ", false,
                "15,6712979011845 10,6263199497632"},
        // Corner A on the equator: "0" with the north letter (the longitudes
        // of these three rows are this implementation's values).
        TextRow{"EquatorA", -5995, 12149, 280, 0, 0, '.', ", ", true, "0N, 11.3464942347061E"},
        // One metre north of it: 1/6370997 rad.
        TextRow{"EquatorPlusOneA", -5995, 12149, 281, 0, 0, '.', ", ", true,
                "8.99322029394808E-6N, 11.3464942347058E"},
        TextRow{"EquatorPlusOneA_Comma", -5995, 12149, 281, 0, 0, ',', " ", false,
                "8,99322029394808E-6 11,3464942347058"}),
    [](const ::testing::TestParamInfo<TextRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// CornerText with given degrees: signs and letters.

struct SignRow {
  const char* name;
  // Kept in long double, the type that ConvertCorner's degrees are widened or passed as here, so
  // that the literals are not rounded to double first.
  long double lat, lon;
  bool signLetters;
  bool translated;
  const char* text;
};
void PrintTo(const SignRow& r, std::ostream* os) {
  *os << r.name;
}

class TileCornersSigns : public ::testing::TestWithParam<SignRow> {};

TEST_P(TileCornersSigns, Text) {
  const SignRow& row = GetParam();
  CornerTextOptions options;
  options.signLetters = row.signLetters;
  // All four letters are replaced together; the separators stay at their defaults, a point and a
  // comma with a blank.
  if (row.translated) {
    options.north = "С";
    options.south = "Ю";
    options.east = "В";
    options.west = "З";
  }
  EXPECT_EQ(CornerText(row.lat, row.lon, options), row.text);
}

// With letters on, the letter carries the sign and the number is a bare magnitude; with letters
// off, the minus stays. Negative zero must read 0N, 0E, so the choice has to rest on the value
// being less than zero and not on its sign bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileCornersSigns,
    ::testing::Values(SignRow{"SouthWest", -59.25L, -48.5L, true, false, "59.25S, 48.5W"},
                      SignRow{"SouthWestSigned", -59.25L, -48.5L, false, false, "-59.25, -48.5"},
                      SignRow{"NorthEast", 1.5L, 2.0L, true, false, "1.5N, 2E"},
                      SignRow{"ZeroIsNorthEast", 0.0L, 0.0L, true, false, "0N, 0E"},
                      SignRow{"NegativeZeroIsNorthEast", -0.0L, -0.0L, true, false, "0N, 0E"},
                      SignRow{"Translated", -1.5L, 2.5L, true, true, "1.5Ю, 2.5В"},
                      SignRow{"TranslatedWest", 1.5L, -2.5L, true, true, "1.5С, 2.5З"},
                      SignRow{"SmallSouth", -8.99322029394808e-6L, 0.5L, true, false,
                              "8.99322029394808E-6S, 0.5E"}),
    [](const ::testing::TestParamInfo<SignRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Degree conversion.

struct DegreesRow {
  const char* name;
  double radians;
  const char* text;  // NumberText of the degrees
};
void PrintTo(const DegreesRow& r, std::ostream* os) {
  *os << r.name;
}

class TileCornersDegrees : public ::testing::TestWithParam<DegreesRow> {};

TEST_P(TileCornersDegrees, Extended) {
  const DegreesRow& row = GetParam();
  const long double deg = DegreesFromRadians(row.radians);
  // Compared exactly, with no tolerance, so the order of operations matters: the radians are
  // widened first and then multiplied by the finished quotient 180/pi. Multiplying by 180 and
  // dividing afterwards could round differently in the last bit.
  EXPECT_EQ(deg, static_cast<long double>(row.radians) *
                     (180.0L / 3.141592653589793238462643383279502884L));
  EXPECT_EQ(NumberText(deg), row.text);
}

// The doubles nearest to pi/2 and -pi miss the true values by less than 1e-14 degrees, which
// disappears at 15 significant digits and leaves plain 90 and -180.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileCornersDegrees,
    ::testing::Values(DegreesRow{"Zero", 0.0, "0"},
                      DegreesRow{"OneOverR", static_cast<double>(1.0L / 6370997),
                                 "8.99322029394808E-6"},
                      DegreesRow{"HalfPi", 1.5707963267948966, "90"},
                      DegreesRow{"MinusPi", -3.141592653589793, "-180"}),
    [](const ::testing::TestParamInfo<DegreesRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Side texts of tile (-5995, 13000), shift 0, from the corner table
// (ConvertCorner degrees rounded to double).

struct SideRow {
  const char* name;
  // Index into kSides, which gives the two corners and the direction of travel; the rows run AB,
  // BC, CD, DA.
  int side;
  const char* text;
};
void PrintTo(const SideRow& r, std::ostream* os) {
  *os << r.name;
}

class TileCornersSides : public ::testing::TestWithParam<SideRow> {};

TEST_P(TileCornersSides, Text) {
  const SideRow& row = GetParam();
  CornerTable table;
  for (size_t c = 0; c < 4; ++c) {
    const CornerResult r = ConvertCorner({-5995, 13000}, 0, 0, static_cast<int>(c));
    ASSERT_EQ(r.status, kConverted);
    // Stored under the same index that kSides uses for from and to; another order would measure
    // the wrong sides.
    table.points[c] = {static_cast<double>(r.lat_deg), static_cast<double>(r.lon_deg)};
  }
  const SideDef& side = kSides[static_cast<size_t>(row.side)];
  const size_t from = static_cast<size_t>(side.from), to = static_cast<size_t>(side.to);
  double bea1 = 0, bea2 = 0;
  int reports = 0;
  // Returns the distance and fills in the bearings at both ends; the callback only counts
  // failures, so that one is noticed even apart from the text.
  const double d =
      VincInv(table.points[from].lat, table.points[from].lon, table.points[to].lat,
              table.points[to].lon, bea1, bea2, [&reports](VincentyFailure) { ++reports; });
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(SideText(d, bea1, bea2, "m"), row.text);
}

// B and C share a latitude, so the bearings of BC mirror each other about 90°: 89°59´50.69" and
// 90°0´9.31" add up to 180°. DA does the same with minus signs because it runs west.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileCornersSides,
    ::testing::Values(SideRow{"AB", 0, "2046.665 m (-5°15´14.81\" | -5°15´16.51\")"},
                      SideRow{"BC", 1, "2050.797 m (89°59´50.69\" | 90°0´9.31\")"},
                      SideRow{"CD", 2, "2046.648 m (174°45´2.06\" | 174°45´3.76\")"},
                      SideRow{"DA", 3, "2050.796 m (-89°59´50.70\" | -90°0´9.30\")"}),
    [](const ::testing::TestParamInfo<SideRow>& info) { return std::string(info.param.name); });

// A failed side and a translated metre sign.
struct FailedSideRow {
  const char* name;
  double distance, bea1, bea2;
  const char* meterSign;
  const char* text;
};
void PrintTo(const FailedSideRow& r, std::ostream* os) {
  *os << r.name;
}

class TileCornersSideText : public ::testing::TestWithParam<FailedSideRow> {};

TEST_P(TileCornersSideText, Text) {
  const FailedSideRow& row = GetParam();
  EXPECT_EQ(SideText(row.distance, row.bea1, row.bea2, row.meterSign), row.text);
}

// A failed distance gets no special wording and is printed with three decimals like any other.
// Parts that are zero at the end are dropped, giving 90° alone. For -0.5 the whole degrees are 0
// and cannot hold a sign, so the minus must be written separately; -0.0001 degrees is 0.36 seconds
// and keeps it too.
INSTANTIATE_TEST_SUITE_P(Cases, TileCornersSideText,
                         ::testing::Values(FailedSideRow{"Failed", kVincentyFailed, 0, 0, "m",
                                                         "-1000000000000.000 m (0° | 0°)"},
                                           FailedSideRow{"Translated", 2048, 90, -90, "м",
                                                         "2048.000 м (90° | -90°)"},
                                           FailedSideRow{"JustWestOfNorth", 100, -0.5, -0.0001, "m",
                                                         "100.000 m (-0°30´ | -0°0´0.36\")"}),
                         [](const ::testing::TestParamInfo<FailedSideRow>& info) {
                           // Names each test after its row instead of gtest's running number, so a
                           // single case can be picked with a filter.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tilor::geodesy
