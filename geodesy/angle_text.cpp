#include "geodesy/angle_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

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
constexpr int kSecondDecimals = 2;
constexpr uint64_t kSecondScale = 100;  // 10^kSecondDecimals

std::string ExactSecondsText(long double V) {
  detail::ExactDecimal exact = detail::ExactDecimalOf(V);
  size_t intLen = static_cast<size_t>(exact.intDigits);
  if (detail::RoundDigitsHalfUp(exact.digits, intLen + kSecondDecimals)) ++intLen;
  size_t lead = 0;
  while (lead + 1 < intLen && exact.digits[lead] == '0') ++lead;
  std::string out(exact.digits, lead, intLen - lead);
  out += '.';
  out.append(exact.digits, intLen, kSecondDecimals);
  return out;
}

void AppendSecondsText(long double V, std::string& out) {
  const std::optional<uint64_t> scaled = detail::ScaledHalfUp(V, kSecondDecimals);
  if (!scaled) {
    out += ExactSecondsText(V);
    return;
  }
  char buffer[24];
  char* end = detail::WriteDecimal(*scaled / kSecondScale, buffer);
  *end++ = '.';
  const uint64_t fraction = *scaled % kSecondScale;
  *end++ = static_cast<char>('0' + fraction / 10);
  *end++ = static_cast<char>('0' + fraction % 10);
  out.append(buffer, end);
}

// Appends the decimal digits of a whole number, with its minus sign.
void AppendInteger(int32_t n, std::string& out) {
  char buffer[24];
  char* end = buffer;
  if (n < 0) *end++ = '-';
  const uint64_t magnitude =
      n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  end = detail::WriteDecimal(magnitude, end);
  out.append(buffer, end);
}

}  // namespace

std::string dms(long double U) {
  if (std::isnan(U)) return "NaN";
  if (std::isinf(U)) return U < 0 ? "-Inf" : "Inf";

  // Our choice: an angle strictly between -1 and 0
  // keeps its minus sign, which the truncated whole degrees (0) cannot carry.
  const bool minusZero = U < 0 && U > -1;

  // Whole degrees, truncated toward zero; they carry the sign.
  const int32_t S = Trunc32(U);
  // Minutes and seconds count from the magnitude.
  U = fabsl(U);
  // Whole minutes from the fraction of a degree.
  const long double Pom = (U - truncl(U)) * 60;
  const int32_t M = Trunc32(Pom);
  // Seconds, with their fraction, from the fraction of a minute.
  const long double V = (Pom - truncl(Pom)) * 60;

  // The text: degrees always; minutes unless both they and the seconds are
  // zero; seconds unless zero.
  std::string PS;
  PS.reserve(24);
  if (minusZero) PS += '-';
  AppendInteger(S, PS);
  PS += kDegreeSign;
  if (V == 0 && M == 0) return PS;
  AppendInteger(M, PS);
  PS += kMinuteSign;
  if (V == 0) return PS;
  AppendSecondsText(V, PS);
  PS += kSecondSign;
  return PS;
}

}  // namespace tilor::geodesy
