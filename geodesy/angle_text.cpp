#include "geodesy/angle_text.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "geodesy/decimal_digits.h"

namespace tilor::geodesy {

namespace {

constexpr const char* kDegreeSign = "\xC2\xB0";  // U+00B0
constexpr const char* kMinuteSign = "\xC2\xB4";  // U+00B4
constexpr char kSecondSign = '"';

// Truncation toward zero into a 32-bit integer, saturating instead of
// overflowing (callers pass azimuths within +-180 degrees).
int32_t Trunc32(long double v) {
  const long double t = truncl(v);
  if (t >= static_cast<long double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (t <= static_cast<long double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

// V >= 0 in fixed point with exactly two decimals, the nearest two-decimal
// value of the exact V, a half going up; '.' always.
std::string SecondsText(long double V) {
  detail::ExactDecimal exact = detail::ExactDecimalOf(V);
  size_t intLen = static_cast<size_t>(exact.intDigits);
  if (detail::RoundDigitsHalfUp(exact.digits, intLen + 2)) ++intLen;
  size_t lead = 0;
  while (lead + 1 < intLen && exact.digits[lead] == '0') ++lead;
  std::string out(exact.digits, lead, intLen - lead);
  out += '.';
  out.append(exact.digits, intLen, 2);
  return out;
}

}  // namespace

std::string dms(long double U) {
  if (std::isnan(U)) return "NaN";
  if (std::isinf(U)) return U < 0 ? "-Inf" : "Inf";

  // Our choice: an angle strictly between -1 and 0
  // keeps its minus sign, which the truncated whole degrees (0) cannot carry.
  const bool minusZero = U < 0 && U > -1;

  // 1.
  const int32_t S = Trunc32(U);
  // 2.
  U = fabsl(U);
  // 3.
  const long double Pom = (U - truncl(U)) * 60;
  const int32_t M = Trunc32(Pom);
  // 4.
  const long double V = (Pom - truncl(Pom)) * 60;

  // 5.
  std::string PS;
  if (minusZero) PS += '-';
  PS += std::to_string(S);
  PS += kDegreeSign;
  if (V == 0 && M == 0) return PS;
  PS += std::to_string(M);
  PS += kMinuteSign;
  if (V == 0) return PS;
  PS += SecondsText(V);
  PS += kSecondSign;
  return PS;
}

}  // namespace tilor::geodesy
