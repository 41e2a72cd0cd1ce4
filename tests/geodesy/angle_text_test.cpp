// Angle text (degrees, minutes, seconds).

#include "geodesy/angle_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace tilor::geodesy {
namespace {

struct DmsRow {
  const char* name;
  long double u;
  const char* text;
};
void PrintTo(const DmsRow& r, std::ostream* os) {
  *os << r.name;
}

class DmsTable : public ::testing::TestWithParam<DmsRow> {};

TEST_P(DmsTable, Text) {
  const DmsRow& row = GetParam();
  EXPECT_EQ(dms(row.u), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DmsTable,
    ::testing::Values(
        // Worked examples (callers pass doubles).
        DmsRow{"d45_5", 45.5, "45°30´"}, DmsRow{"d10_25", 10.25, "10°15´"},
        DmsRow{"m12_5", -12.5, "-12°30´"}, DmsRow{"m1_25", -1.25, "-1°15´"},
        DmsRow{"zero", 0.0, "0°"}, DmsRow{"d89_9999", 89.9999, "89°59´59.64\""},
        DmsRow{"m13_4298401", -13.4298401, "-13°25´47.42\""},
        DmsRow{"d166_5770787", 166.5770787, "166°34´37.48\""},
        DmsRow{"d90_0106182", 90.0106182, "90°0´38.23\""}, DmsRow{"d0_1", 0.1, "0°6´0.00\""},
        DmsRow{"oneThird", 1.0 / 3, "0°19´60.00\""},
        DmsRow{"d179_9999999", 179.9999999, "179°59´60.00\""},
        // Negative zero and zero.
        DmsRow{"negativeZero", -0.0, "0°"},
        // Strictly between -1 and 0: the minus sign is written.
        DmsRow{"m0_5", -0.5, "-0°30´"}, DmsRow{"m0_25", -0.25, "-0°15´"},
        DmsRow{"p0_5", 0.5, "0°30´"}, DmsRow{"m0_0001", -0.0001, "-0°0´0.36\""},
        DmsRow{"p0_0001", 0.0001, "0°0´0.36\""}, DmsRow{"m0_1", -0.1, "-0°6´0.00\""},
        DmsRow{"mTiny", -1e-20, "-0°0´0.00\""}, DmsRow{"m1", -1.0, "-1°"},
        DmsRow{"m180", -180.0, "-180°"}, DmsRow{"p180", 180.0, "180°"},
        // The bearings of tile (-5995, 13000)'s sides.
        DmsRow{"m5_2541", -5.254114, "-5°15´14.81\""},
        // Exact binary ties at the third decimal: a half goes up
        // (printf would write 28.12, 5.62, 13.12, 58.12).
        DmsRow{"tie28_125", 0.0078125, "0°0´28.13\""}, DmsRow{"tie5_625", 0.1015625, "0°6´5.63\""},
        DmsRow{"tie13_125", 0.0703125, "0°4´13.13\""},
        DmsRow{"tie58_125", 0.1328125, "0°7´58.13\""},
        DmsRow{"tie24_375", 0.0234375, "0°1´24.38\""},
        DmsRow{"tie16_875", 0.0546875, "0°3´16.88\""},
        DmsRow{"tieNegative", -0.0078125, "-0°0´28.13\""},
        DmsRow{"tieWithDegrees", -13.0703125, "-13°4´13.13\""}),
    [](const ::testing::TestParamInfo<DmsRow>& info) { return std::string(info.param.name); });

// The signs are the UTF-8 bytes of U+00B0 and U+00B4 and the plain '"'.
class DmsSigns : public ::testing::TestWithParam<long double> {};

TEST_P(DmsSigns, Utf8Bytes) {
  const std::string text = dms(GetParam());
  EXPECT_EQ(text,
            "1\xC2\xB0"
            "2\xC2\xB4"
            "3.60\"");
}

INSTANTIATE_TEST_SUITE_P(Cases, DmsSigns, ::testing::Values(1.0 + 2.0 / 60 + 3.6 / 3600));

}  // namespace
}  // namespace tilor::geodesy
