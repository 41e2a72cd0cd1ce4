// The number and angle texts take a 128-bit integer short cut for the values
// they meet in practice, and spell out the exact decimal expansion otherwise;
// here both routes are held, digit for digit, against the C++ library's
// correctly rounded conversion (std::to_chars), over random values, both sides
// of every range limit and exact halves, where a wrong rounding rule would
// show first.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "geodesy/angle_text.h"
#include "geodesy/number_text.h"

namespace tilor::geodesy {
namespace {

// --- The reference: every text from the C++ library's conversion. ---------
// std::to_chars with a precision rounds the exact binary value correctly; it
// also spells that exact value out when asked for as many decimals as the
// value has binary fraction digits. Our texts round exact halves away from
// zero, where the library may round to even, so a half is first found in the
// exact digits and then stepped off by one unit in the last place, away from
// zero, before the library rounds.

// The library's text of v (its magnitude) in `format` with `precision`.
std::string LibraryText(long double v, std::chars_format format, int precision) {
  // Room for the integer digits of the largest long double, 1.2e4932.
  std::string out(static_cast<size_t>(precision) + 5000, '\0');
  const auto r = std::to_chars(out.data(), out.data() + out.size(), fabsl(v), format, precision);
  EXPECT_EQ(r.ec, std::errc()) << static_cast<double>(v);
  out.resize(static_cast<size_t>(r.ptr - out.data()));
  return out;
}

// Binary fraction digits of v, and so the decimals of its exact expansion.
int ExactDecimals(long double v) {
  return v == 0 ? 0 : std::max(0, std::numeric_limits<long double>::digits - 1 - ilogbl(v));
}

// v or, when its exact digits after the `kept` first ones are a 5 and zeros
// (an exact half), the next value away from zero.
long double SteppedOffHalf(long double v, std::string_view exactDigits, size_t kept) {
  const std::string_view rest = exactDigits.substr(std::min(kept, exactDigits.size()));
  const bool half = !rest.empty() && rest[0] == '5' && rest.find_first_not_of('0', 1) == rest.npos;
  if (!half) return v;
  return nextafterl(v, v < 0 ? -std::numeric_limits<long double>::infinity()
                             : std::numeric_limits<long double>::infinity());
}

// The digits of a library text with the point and exponent left out.
std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (const char c : text.substr(0, text.find('e'))) {
    if (c != '.') digits += c;
  }
  return digits;
}

// 15 significant digits, exact halves away from zero, in the layout of the
// number texts: positional, or with an exponent E below 1e-5 and from 1e15.
std::string ReferenceGeneral(long double v, char sep, bool allowExponent) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  if (v == 0) return "0";
  constexpr int kSignificant = 15;
  const std::string exact =
      DigitsOf(LibraryText(v, std::chars_format::scientific, ExactDecimals(v) + 40));
  const long double w = SteppedOffHalf(v, exact, kSignificant);
  const std::string text = LibraryText(w, std::chars_format::scientific, kSignificant - 1);
  std::string sig = DigitsOf(text);
  const int e = std::stoi(text.substr(text.find('e') + 1));
  while (sig.size() > 1 && sig.back() == '0') sig.pop_back();
  std::string out = v < 0 ? "-" : "";
  if (allowExponent && (e < -5 || e > 14)) {
    out += sig[0];
    if (sig.size() > 1) out += sep + sig.substr(1);
    return out + 'E' + std::to_string(e);
  }
  if (e >= 0) {
    const size_t intLen = static_cast<size_t>(e) + 1;
    if (sig.size() <= intLen) return out + sig + std::string(intLen - sig.size(), '0');
    return out + sig.substr(0, intLen) + sep + sig.substr(intLen);
  }
  return out + '0' + sep + std::string(static_cast<size_t>(-e - 1), '0') + sig;
}

// `decimals` decimals, exact halves away from zero; a text that rounds to zero
// has no sign.
std::string ReferenceFixed(long double v, size_t decimals) {
  const std::string exact = LibraryText(v, std::chars_format::fixed, ExactDecimals(v));
  const size_t point = exact.find('.');
  const std::string fraction = point == exact.npos ? "" : exact.substr(point + 1);
  const long double w = SteppedOffHalf(v, fraction, decimals);
  const std::string text = LibraryText(w, std::chars_format::fixed, static_cast<int>(decimals));
  const bool allZero = text.find_first_not_of("0.") == text.npos;
  return (v < 0 && !allZero ? "-" : "") + text;
}

std::string ReferenceDms(long double U) {
  const bool minusZero = U < 0 && U > -1;
  const auto S = static_cast<int32_t>(truncl(U));
  U = fabsl(U);
  const long double Pom = (U - truncl(U)) * 60;
  const auto M = static_cast<int32_t>(truncl(Pom));
  const long double V = (Pom - truncl(Pom)) * 60;
  std::string PS = (minusZero ? "-" : "") + std::to_string(S) + "\xC2\xB0";
  if (V == 0 && M == 0) return PS;
  PS += std::to_string(M) + "\xC2\xB4";
  if (V == 0) return PS;
  std::string seconds = ReferenceFixed(V, 2);
  return PS + seconds + '"';
}

// --- Inputs. ----------------------------------------------------------------

// A random 64-bit significand at a random binary exponent in [lo, hi].
long double RandomValue(std::mt19937_64& random, int lo, int hi) {
  const uint64_t significand = random() | (uint64_t{1} << 63);
  const int exponent = std::uniform_int_distribution<int>(lo, hi)(random);
  const long double v = ldexpl(static_cast<long double>(significand), exponent - 63);
  return (random() & 1) ? -v : v;
}

// An exact half at the 15th significant digit: q * 5^k / 2^(k+1) with odd q
// has the decimal expansion (2N+1) * 10^-k / 2, ending in a 5 after N's digits.
long double ExactHalf(std::mt19937_64& random, int k) {
  const long double fivePower = powl(5, k);
  // 2N + 1 = q * 5^k must have 16 digits.
  const auto lo = static_cast<uint64_t>(ceill(2e14L / fivePower));
  const auto hi = static_cast<uint64_t>(floorl(2e15L / fivePower));
  const uint64_t q = std::uniform_int_distribution<uint64_t>(lo, hi)(random) | 1;
  return ldexpl(static_cast<long double>(q), -(k + 1));
}

constexpr int kRandomCases = 20000;

// The parameter seeds the random inputs.
class TextEquivalence : public ::testing::TestWithParam<uint64_t> {};

TEST_P(TextEquivalence, NumberTextMatchesExactDigitsOverTheWholeRange) {
  std::mt19937_64 random(GetParam());
  for (int i = 0; i < kRandomCases; ++i) {
    // Binary exponents -70..70 cover the short cut (decimal exponents -13..13)
    // and the general route on both sides of it.
    const long double v = RandomValue(random, -70, 70);
    ASSERT_EQ(NumberText(v, ','), ReferenceGeneral(v, ',', true)) << static_cast<double>(v);
    ASSERT_EQ(PlainNumberText(v), ReferenceGeneral(v, '.', false)) << static_cast<double>(v);
  }
}

TEST_P(TextEquivalence, NumberTextRoundsExactHalvesUp) {
  std::mt19937_64 random(GetParam());
  for (int k = 0; k <= 24; ++k) {
    for (int i = 0; i < 200; ++i) {
      const long double v = ExactHalf(random, k);
      const std::string expected = ReferenceGeneral(v, '.', true);
      ASSERT_EQ(NumberText(v), expected) << "k " << k;
      ASSERT_EQ(NumberText(-v), "-" + expected) << "k " << k;
    }
  }
  // A half that carries into a new leading digit, and the limits of the short
  // cut's exponents.
  for (const long double v : {999999999999999.5L, 99999999999999.95L, 9.999999999999995L, 1e-13L,
                              9.99999999999999e-14L, 1e14L, 1e15L, 99999999999999.9L}) {
    EXPECT_EQ(NumberText(v), ReferenceGeneral(v, '.', true)) << static_cast<double>(v);
  }
}

TEST_P(TextEquivalence, DistanceTextMatchesExactDigits) {
  std::mt19937_64 random(GetParam());
  for (int i = 0; i < kRandomCases; ++i) {
    const auto metres = static_cast<double>(RandomValue(random, -20, 70));
    ASSERT_EQ(DistanceText(metres), ReferenceFixed(metres, 3)) << metres;
  }
  // Odd sixteenths end in 5 after the third decimal; -0.0001 rounds to zero
  // and loses its sign.
  for (int q = -4001; q <= 4001; q += 2) {
    const double metres = q / 16.0;
    ASSERT_EQ(DistanceText(metres), ReferenceFixed(metres, 3)) << metres;
  }
  for (const double metres : {-0.0001, -0.0, 0.0, 0.0005, 1.8e16, 1e19, 1e300, 5e-324}) {
    EXPECT_EQ(DistanceText(metres), ReferenceFixed(metres, 3)) << metres;
  }
}

TEST_P(TextEquivalence, DmsMatchesExactDigits) {
  std::mt19937_64 random(GetParam());
  std::uniform_real_distribution<double> azimuth(-180, 180);
  for (int i = 0; i < kRandomCases; ++i) {
    const long double U = azimuth(random);
    ASSERT_EQ(dms(U), ReferenceDms(U)) << static_cast<double>(U);
  }
  // Seconds that are odd eighths end in 5 after the second decimal.
  for (int q = 1; q < 480; q += 2) {
    const long double U = 12 + (q / 8.0L) / 3600;
    ASSERT_EQ(dms(U), ReferenceDms(U)) << static_cast<double>(U);
  }
}

INSTANTIATE_TEST_SUITE_P(geodesy, TextEquivalence, ::testing::Values(uint64_t{20261216}));

}  // namespace
}  // namespace tilor::geodesy
