// The exact decimal digits behind every number text.

#include "geodesy/decimal_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace tilor::geodesy::detail {
namespace {

// Checks the digit-string arithmetic in two stages: expanding a long double into all its decimal
// digits, and cutting such a string to a given length with half-up rounding. Two table-driven
// suites test each stage alone. The last suite chains them, expanding a tie and its two nearest
// neighbours and rounding each to four digits.
struct ExactRow {
  const char* name;
  long double v;
  // No decimal point is stored: 2.625 is "2625" with intDigits 1. A value below 1 keeps one zero
  // for its integer part, so 0.125 is "0125".
  const char* digits;
  int intDigits;
};
void PrintTo(const ExactRow& r, std::ostream* os) {
  *os << r.name;
}

class NumberTextExactDigits : public ::testing::TestWithParam<ExactRow> {};

TEST_P(NumberTextExactDigits, AllDigits) {
  const ExactRow& row = GetParam();
  const ExactDecimal e = ExactDecimalOf(row.v);
  EXPECT_EQ(e.digits, row.digits);
  EXPECT_EQ(e.intDigits, row.intDigits);
}

// The tenth is cast from double, so the expected 55 decimals are those of the double nearest 0.1,
// not of a tenth.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextExactDigits,
    ::testing::Values(ExactRow{"Zero", 0.0L, "0", 1}, ExactRow{"One", 1.0L, "1", 1},
                      ExactRow{"TwoAndFiveEighths", 2.625L, "2625", 1},
                      ExactRow{"Eighth", 0.125L, "0125", 1},
                      ExactRow{"TwoToMinus10", 0.0009765625L, "00009765625", 1},
                      ExactRow{"Thousand", 1000.0L, "1000", 4},
                      ExactRow{"DoubleTenth", static_cast<long double>(0.1),
                               "01000000000000000055511151231257827021181583404541015625", 1},
                      ExactRow{"TwoTo70", 1180591620717411303424.0L, "1180591620717411303424", 22}),
    [](const ::testing::TestParamInfo<ExactRow>& info) { return std::string(info.param.name); });

struct RoundRow {
  const char* name;
  const char* in;
  // Counted from the left. It may be 0, or exceed the input's length, which pads with zeros.
  size_t keep;
  const char* out;
  // True when rounding adds a digit in front: 9995 kept to 3 becomes 1000, four digits long. A
  // carry absorbed inside, 1299 to 13, is false.
  bool carry;
};
void PrintTo(const RoundRow& r, std::ostream* os) {
  *os << r.name;
}

class NumberTextRoundDigits : public ::testing::TestWithParam<RoundRow> {};

TEST_P(NumberTextRoundDigits, HalfUp) {
  const RoundRow& row = GetParam();
  std::string digits = row.in;
  EXPECT_EQ(RoundDigitsHalfUp(digits, row.keep), row.carry);
  EXPECT_EQ(digits, row.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextRoundDigits,
    ::testing::Values(
        RoundRow{"Down", "1234", 3, "123", false}, RoundRow{"Half", "1235", 3, "124", false},
        RoundRow{"JustBelowHalf", "12349999999999", 3, "123", false},
        RoundRow{"JustAboveHalf", "12350000000001", 3, "124", false},
        RoundRow{"Carry", "1299", 2, "13", false}, RoundRow{"CarryOut", "9995", 3, "1000", true},
        RoundRow{"Pad", "12", 4, "1200", false}, RoundRow{"KeepNone", "7", 0, "1", true},
        RoundRow{"KeepNoneDown", "4", 0, "", false}),
    [](const ::testing::TestParamInfo<RoundRow>& info) { return std::string(info.param.name); });

// A V just below an exact tie must not be pushed up by an intermediate
// multiplication (floorl(V * 100 + 0.5) would round 28.124999... up).
class DmsNearTie : public ::testing::TestWithParam<long double> {};

TEST_P(DmsNearTie, ExactDigitsDecide) {
  const long double tie = GetParam();
  const long double below = std::nextafter(tie, 0.0L);
  const long double above = std::nextafter(tie, 100.0L);
  std::string d = ExactDecimalOf(below).digits;
  // Four digits are two integer digits and two decimals: 28.125 gives 2813, its lower neighbour
  // 28.12499... gives 2812.
  RoundDigitsHalfUp(d, 4);
  std::string t = ExactDecimalOf(tie).digits;
  RoundDigitsHalfUp(t, 4);
  std::string a = ExactDecimalOf(above).digits;
  RoundDigitsHalfUp(a, 4);
  EXPECT_EQ(std::stoi(t) - std::stoi(d), 1) << d << " " << t;
  EXPECT_EQ(t, a);
}

// Multiples of 1/8 are exact in binary, so these are true ties. Each needs two integer digits and
// a third decimal of 5.
INSTANTIATE_TEST_SUITE_P(Cases, DmsNearTie,
                         ::testing::Values(28.125L, 13.625L, 58.375L, 10.875L));

}  // namespace
}  // namespace tilor::geodesy::detail
