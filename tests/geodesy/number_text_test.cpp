// Number texts: general (corner texts), plain (exports) and distance.

#include "geodesy/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "geodesy/angle_text.h"
#include "geodesy/tile_corners.h"

namespace tilor::geodesy {
namespace {

// ---------------------------------------------------------------------------
// NumberText.

struct GeneralRow {
  // Becomes the suffix of the test's name through the lambda at the end of the table, so it must
  // be unique among the rows and hold just letters, digits and underscores, or GoogleTest rejects
  // it.
  const char* name;
  // Long double, since some rows need more than a double holds: 1.5e-4000 as a double would
  // underflow to zero. The L suffix on the literals matters for the same reason.
  long double v;
  // Replaces the decimal point alone; the exponent keeps its form, as in 8,99322029394808E-6.
  char separator;
  // At most 15 significant digits, with trailing zeros dropped.
  const char* text;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GeneralRow. Without it a failing row would be shown as raw bytes.
void PrintTo(const GeneralRow& r, std::ostream* os) {
  *os << r.name;
}

class NumberTextGeneral : public ::testing::TestWithParam<GeneralRow> {};

TEST_P(NumberTextGeneral, Text) {
  const GeneralRow& row = GetParam();
  EXPECT_EQ(NumberText(row.v, row.separator), row.text);
}

// The form follows the decimal exponent after rounding to 15 digits: -5 to 14 is written plainly,
// anything outside with E. The carry rows hold that order: 999999999999999.9 rounds up to 1E15 and
// gains an exponent, while 9.999999999999999e-6 rounds up to 0.00001 and loses it. Zero drops its
// sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextGeneral,
    ::testing::Values(
        // 15.671297901184515... (the extended degrees of corner A).
        GeneralRow{"CornerALatitude", 15.671297901184515000312658106196295L, '.',
                   "15.6712979011845"},
        GeneralRow{"Zero", 0.0L, '.', "0"}, GeneralRow{"NegativeZero", -0.0L, '.', "0"},
        GeneralRow{"OneOverRInDegrees", 8.99322029394808e-6L, '.', "8.99322029394808E-6"},
        GeneralRow{"OneOverRInDegreesComma", 8.99322029394808e-6L, ',', "8,99322029394808E-6"},
        GeneralRow{"FortyNineAndAHalf", 49.5L, '.', "49.5"},
        GeneralRow{"FortyNineAndAHalfComma", 49.5L, ',', "49,5"},
        GeneralRow{"MinusFourteen", -14.0L, '.', "-14"},
        GeneralRow{"SixteenDigits", 12.3456789012345678L, '.', "12.3456789012346"},
        GeneralRow{"SmallPlain", 0.0000123L, '.', "0.0000123"},
        GeneralRow{"ExponentMinus5Plain", 0.0000123L, ',', "0,0000123"},
        GeneralRow{"ExponentMinus6", -0.0000015L, '.', "-1.5E-6"},
        GeneralRow{"OneMillionth", 0.000001L, '.', "1E-6"},
        GeneralRow{"OneE15", 1e15L, '.', "1E15"},
        GeneralRow{"OneE15Minus1", 999999999999999.0L, '.', "999999999999999"},
        GeneralRow{"FifteenDigitInteger", 123456789012345.0L, '.', "123456789012345"},
        GeneralRow{"SixteenDigitInteger", 1234567890123456.0L, '.', "1.23456789012346E15"},
        GeneralRow{"CarryToTen", 9.999999999999999L, '.', "10"},
        GeneralRow{"CarryToExponentForm", 999999999999999.9L, '.', "1E15"},
        GeneralRow{"CarryOutOfExponentForm", 9.999999999999999e-6L, '.', "0.00001"},
        GeneralRow{"NegativeExponent20", -1.25e-20L, '.', "-1.25E-20"},
        GeneralRow{"LargeExponent", 6.02214076e23L, '.', "6.02214076E23"},
        GeneralRow{"HugeExponent", 1e300L, '.', "1E300"},
        GeneralRow{"ExtendedOnlyExponent", 1.5e-4000L, '.', "1.5E-4000"},
        GeneralRow{"OneTenth", 0.1L, '.', "0.1"},
        GeneralRow{"OneTenthDouble", static_cast<long double>(0.1), '.', "0.1"},
        GeneralRow{"OneThirdDouble", static_cast<long double>(1.0 / 3), '.', "0.333333333333333"},
        GeneralRow{"TwoThirds", 2.0L / 3, '.', "0.666666666666667"},
        // An exact binary tie at the 16th significant digit goes up.
        GeneralRow{"TieGoesUp", 1234567890123.125L, '.', "1234567890123.13"},
        GeneralRow{"TieGoesUpNegative", -1234567890123.125L, '.', "-1234567890123.13"},
        GeneralRow{"BelowTieGoesDown", 1234567890123.124L, '.', "1234567890123.12"},
        GeneralRow{"NaN", std::numeric_limits<long double>::quiet_NaN(), '.', "NaN"},
        GeneralRow{"Inf", std::numeric_limits<long double>::infinity(), '.', "Inf"},
        GeneralRow{"MinusInf", -std::numeric_limits<long double>::infinity(), '.', "-Inf"}),
    [](const ::testing::TestParamInfo<GeneralRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// PlainNumberText.

struct PlainRow {
  const char* name;
  long double v;
  // Has no exponent at any size. Leading zeros do not count towards the 15 significant digits, so
  // 0.00000899322029394808 keeps them all.
  const char* text;
};
void PrintTo(const PlainRow& r, std::ostream* os) {
  *os << r.name;
}

class NumberTextPlain : public ::testing::TestWithParam<PlainRow> {};

TEST_P(NumberTextPlain, Text) {
  const PlainRow& row = GetParam();
  EXPECT_EQ(PlainNumberText(row.v), row.text);
}

// Rounding is to 15 significant digits as in NumberText, but the places after them are filled with
// zeros: 1.23456789012345678e20 becomes 123456789012346 and six zeros, and 1234567890123456 ends
// in 460. Several values are shared with the table above, so the two forms can be compared: 1E15
// there is 1000000000000000 here.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextPlain,
    ::testing::Values(PlainRow{"OneMillionth", 0.000001L, "0.000001"},
                      PlainRow{"MinusOnePointFiveMillionths", -0.0000015L, "-0.0000015"},
                      PlainRow{"OneOverRInDegrees", 8.99322029394808e-6L, "0.00000899322029394808"},
                      PlainRow{"CornerALatitude", 15.671297901184515000312658106196295L,
                               "15.6712979011845"},
                      PlainRow{"Zero", 0.0L, "0"}, PlainRow{"NegativeZero", -0.0L, "0"},
                      PlainRow{"MinusFourteen", -14.0L, "-14"},
                      PlainRow{"OneE15", 1e15L, "1000000000000000"},
                      PlainRow{"SixteenDigitInteger", 1234567890123456.0L, "1234567890123460"},
                      PlainRow{"Large", 1.23456789012345678e20L, "123456789012346000000"},
                      PlainRow{"NegativeLarge", -1e20L, "-100000000000000000000"},
                      PlainRow{"Small", 1.5e-20L, "0.000000000000000000015"},
                      PlainRow{"CarryToTen", 9.999999999999999L, "10"},
                      PlainRow{"MinusLongitude", -48.533986200000001L, "-48.5339862"}),
    [](const ::testing::TestParamInfo<PlainRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// DistanceText.

struct DistanceRow {
  const char* name;
  // A double here, unlike the other two tables. The tie rows need values that binary holds
  // exactly, such as 0.0625, which is 1/16.
  double metres;
  // Always three decimals: trailing zeros stay, and a large value gets neither an exponent nor
  // grouping.
  const char* text;
};
void PrintTo(const DistanceRow& r, std::ostream* os) {
  *os << r.name;
}

class NumberTextDistance : public ::testing::TestWithParam<DistanceRow> {};

TEST_P(NumberTextDistance, Text) {
  const DistanceRow& row = GetParam();
  EXPECT_EQ(DistanceText(row.metres), row.text);
}

// The sign is settled after rounding: -0.0004 rounds to zero and loses its minus, while -2.5 keeps
// it. A plain "%.3f" would not pass the tie rows where printf rounds exact ties to even, giving
// 0.062 for 0.0625.
INSTANTIATE_TEST_SUITE_P(Cases, NumberTextDistance,
                         ::testing::Values(DistanceRow{"Failure", -1e12, "-1000000000000.000"},
                                           DistanceRow{"SideAB", 2046.6654, "2046.665"},
                                           DistanceRow{"Equator", 1113194.90793, "1113194.908"},
                                           DistanceRow{"Zero", 0.0, "0.000"},
                                           DistanceRow{"NegativeZero", -0.0, "0.000"},
                                           DistanceRow{"Whole", 2048.0, "2048.000"},
                                           DistanceRow{"BelowOne", 0.25, "0.250"},
                                           DistanceRow{"Carry", 999.9996, "1000.000"},
                                           DistanceRow{"CarryBelowOne", 0.9996, "1.000"},
                                           DistanceRow{"RoundsToZeroNegative", -0.0004, "0.000"},
                                           DistanceRow{"Negative", -2.5, "-2.500"},
                                           // An exact binary tie goes up (away from zero).
                                           DistanceRow{"Tie", 0.0625, "0.063"},
                                           DistanceRow{"TieNegative", -1.0625, "-1.063"},
                                           DistanceRow{"Huge", 1e22, "10000000000000000000000.000"},
                                           DistanceRow{"Tiny", 1e-300, "0.000"}),
                         [](const ::testing::TestParamInfo<DistanceRow>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// No text depends on the process locale: Qt calls setlocale(LC_ALL, "") at
// start, so under a German locale printf would write commas.

class NumberTextLocale : public ::testing::TestWithParam<const char*> {
 protected:
  // The locale belongs to the whole process, so one left set would reach later tests. This runs
  // after a skip or a failed assertion too, and puts back the locale a C program starts in.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(NumberTextLocale, IgnoresProcessLocale) {
  const char* name = GetParam();
  // On a null result the locale is unchanged, so a machine without it skips the test instead of
  // failing.
  if (std::setlocale(LC_ALL, name) == nullptr) {
    GTEST_SKIP() << "locale " << name
                 << " is not available (scripts/install-deps generates it with localedef)";
  }
  // The locale is in force: printf writes a decimal comma.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  // Fatal on purpose: without the comma in force, the expectations below would pass and prove
  // nothing.
  ASSERT_STREQ(buf, "1,5");

  EXPECT_EQ(NumberText(15.671297901184515000312658106196295L), "15.6712979011845");
  EXPECT_EQ(NumberText(8.99322029394808e-6L), "8.99322029394808E-6");
  // This comma comes from the argument, not from the locale.
  EXPECT_EQ(NumberText(8.99322029394808e-6L, ','), "8,99322029394808E-6");
  // Seven integer digits, so that grouping by the locale would show as well as its comma.
  EXPECT_EQ(NumberText(1234567.5L), "1234567.5");
  EXPECT_EQ(PlainNumberText(-0.0000015L), "-0.0000015");
  EXPECT_EQ(PlainNumberText(1234567.25L), "1234567.25");
  EXPECT_EQ(DistanceText(2046.6654), "2046.665");
  EXPECT_EQ(DistanceText(1234567.5), "1234567.500");
  // 0.4298401 of a degree is 25.790406 minutes, and 0.790406 of a minute is 47.42 seconds; the
  // seconds carry the decimal point at risk.
  EXPECT_EQ(dms(-13.4298401), "-13°25´47.42\"");
  // Three decimal points in one text: the length and the seconds of both angles.
  EXPECT_EQ(SideText(2046.6654, -5.254114, -5.2545861, "m"),
            "2046.665 m (-5°15´14.81\" | -5°15´16.51\")");
  // Left at its defaults, so the expected text also depends on them: a decimal point, a letter
  // after each number and a comma between the two.
  CornerTextOptions options;
  EXPECT_EQ(CornerText(15.671297901184515000312658106196295L, 10.5L, options),
            "15.6712979011845N, 10.5E");
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberTextLocale, ::testing::Values("de_DE.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>&) {
                           // A fixed name, because the dot and hyphen of the locale's name are not
                           // allowed in a test name. A second locale in the list would need its
                           // own name here, since duplicates are rejected.
                           return std::string("de_DE_UTF8");
                         });

}  // namespace
}  // namespace tilor::geodesy
