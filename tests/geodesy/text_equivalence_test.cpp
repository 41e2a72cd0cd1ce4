// The number and angle texts take a 128-bit integer short cut for the values
// they meet in practice; here they are held against the texts spelt from the
// exact decimal expansion (the general route, which the short cut must match
// digit for digit), over random values, both sides of every range limit and
// exact halves, where a wrong rounding rule would show first.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "geodesy/angle_text.h"
#include "geodesy/decimal_digits.h"
#include "geodesy/number_text.h"

namespace tilor::geodesy {
namespace {

// --- The slow reference: every text from the exact decimal digits. ---------

std::string ReferenceGeneral(long double v, char sep, bool allowExponent) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  if (v == 0) return "0";
  const detail::ExactDecimal exact = detail::ExactDecimalOf(fabsl(v));
  const size_t first = exact.digits.find_first_not_of('0');
  std::string sig = exact.digits.substr(first);
  int e = exact.intDigits - 1 - static_cast<int>(first);
  if (detail::RoundDigitsHalfUp(sig, 15)) {
    ++e;
    sig.resize(15);
  }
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

std::string ReferenceFixed(long double v, size_t decimals) {
  detail::ExactDecimal exact = detail::ExactDecimalOf(fabsl(v));
  size_t intLen = static_cast<size_t>(exact.intDigits);
  if (detail::RoundDigitsHalfUp(exact.digits, intLen + decimals)) ++intLen;
  size_t lead = 0;
  while (lead + 1 < intLen && exact.digits[lead] == '0') ++lead;
  const bool allZero = exact.digits.find_first_not_of('0') == std::string::npos;
  std::string out = (v < 0 && !allZero) ? "-" : "";
  return out + exact.digits.substr(lead, intLen - lead) + '.' +
         exact.digits.substr(intLen, decimals);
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
