#include "geodesy/number_text.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "geodesy/decimal_digits.h"

namespace tilor::geodesy {

namespace {

constexpr size_t kSignificant = 15;

std::string NonFiniteText(long double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : "Inf";
}

// The significant digits of a value (trailing zeros dropped) and the decimal
// exponent of the first one.
struct Significant {
  std::string digits;
  int exponent = 0;
};

constexpr uint64_t kTenToSignificant = 1'000'000'000'000'000;  // 10^15

// 15 significant digits of the exact value of v > 0, a half going up, by
// scaling v into [10^14, 10^15) with 128-bit integers. Covers the decimal
// exponents -13..13; returns nothing outside them.
std::optional<Significant> ScaledSignificant(long double v) {
  constexpr int kLowestExponent = static_cast<int>(kSignificant) - 1 - detail::kMaxScalePower;
  constexpr int kHighestExponent = static_cast<int>(kSignificant) - 2;
  // floor(log10 v) is the estimate or one more; the estimate is exact to far
  // more than the 0.003 by which b * log10(2) misses an integer for |b| < 100.
  const int binaryExponent = ilogbl(v);
  if (binaryExponent < -100 || binaryExponent > 100) return std::nullopt;
  int exponent = static_cast<int>(std::floor(binaryExponent * 0.30102999566398120));
  if (exponent < kLowestExponent || exponent > kHighestExponent) return std::nullopt;

  const int decimals = static_cast<int>(kSignificant) - 1 - exponent;
  std::optional<uint64_t> scaled = detail::ScaledHalfUp(v, decimals);
  if (!scaled) return std::nullopt;
  if (*scaled >= kTenToSignificant) {
    // One digit more in front than estimated, or a carry out of the last one.
    scaled = detail::ScaledHalfUp(v, decimals - 1);
    if (!scaled) return std::nullopt;
    ++exponent;
    if (*scaled == kTenToSignificant) {
      *scaled /= 10;
      ++exponent;
    }
  }
  char buffer[20];
  char* end = detail::WriteDecimal(*scaled, buffer);
  while (end - buffer > 1 && end[-1] == '0') --end;
  return Significant{std::string(buffer, end), exponent};
}

// The same from the exact decimal expansion, for every finite v > 0.
Significant ExactSignificant(long double v) {
  const detail::ExactDecimal exact = detail::ExactDecimalOf(v);
  const size_t first = exact.digits.find_first_not_of('0');
  Significant out{exact.digits.substr(first), exact.intDigits - 1 - static_cast<int>(first)};
  if (detail::RoundDigitsHalfUp(out.digits, kSignificant)) {
    ++out.exponent;
    out.digits.resize(kSignificant);
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

// General (allowExponent) or plain notation with 15 significant digits of the
// exact value of v, a half going away from zero.
std::string GeneralText(long double v, char sep, bool allowExponent) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  if (v == 0) return "0";

  const bool negative = v < 0;
  const long double magnitude = fabsl(v);
  std::optional<Significant> scaled = ScaledSignificant(magnitude);
  const Significant significant = scaled ? std::move(*scaled) : ExactSignificant(magnitude);
  const std::string& sig = significant.digits;
  const int e = significant.exponent;

  std::string out;
  out.reserve(sig.size() + 24);
  if (negative) out += '-';
  if (allowExponent && (e < -5 || e > 14)) {
    out += sig[0];
    if (sig.size() > 1) {
      out += sep;
      out.append(sig, 1, std::string::npos);
    }
    out += 'E';
    out += std::to_string(e);
    return out;
  }
  if (e >= 0) {
    const size_t intLen = static_cast<size_t>(e) + 1;
    if (sig.size() <= intLen) {
      out += sig;
      out.append(intLen - sig.size(), '0');
    } else {
      out.append(sig, 0, intLen);
      out += sep;
      out.append(sig, intLen, std::string::npos);
    }
  } else {
    out += '0';
    out += sep;
    out.append(static_cast<size_t>(-e - 1), '0');
    out += sig;
  }
  return out;
}

// Fixed point with `decimals` decimals of the exact value, a half going away
// from zero, from the exact decimal expansion (any finite value).
std::string ExactFixedText(long double v, size_t decimals) {
  detail::ExactDecimal exact = detail::ExactDecimalOf(fabsl(v));
  size_t intLen = static_cast<size_t>(exact.intDigits);
  if (detail::RoundDigitsHalfUp(exact.digits, intLen + decimals)) ++intLen;
  // The integer part has no leading zeros except a lone "0" (which a carry
  // turns into "1", so strip a leading zero that is no longer alone).
  size_t lead = 0;
  while (lead + 1 < intLen && exact.digits[lead] == '0') ++lead;

  std::string out;
  const bool allZero = exact.digits.find_first_not_of('0') == std::string::npos;
  if (v < 0 && !allZero) out += '-';
  out.append(exact.digits, lead, intLen - lead);
  out += '.';
  out.append(exact.digits, intLen, decimals);
  return out;
}

}  // namespace

std::string NumberText(long double v, char decimalSeparator) {
  return GeneralText(v, decimalSeparator, true);
}

std::string PlainNumberText(long double v) {
  return GeneralText(v, '.', false);
}

std::string DistanceText(double metres) {
  if (!std::isfinite(metres)) return NonFiniteText(metres);

  constexpr size_t kDecimals = 3;
  constexpr uint64_t kScale = 1000;  // 10^kDecimals
  const std::optional<uint64_t> scaled = detail::ScaledHalfUp(fabsl(metres), int{kDecimals});
  if (!scaled) return ExactFixedText(metres, kDecimals);

  char buffer[32];
  char* end = buffer;
  if (metres < 0 && *scaled != 0) *end++ = '-';
  end = detail::WriteDecimal(*scaled / kScale, end);
  *end++ = '.';
  const uint64_t fraction = *scaled % kScale;
  *end++ = static_cast<char>('0' + fraction / 100);
  *end++ = static_cast<char>('0' + fraction / 10 % 10);
  *end++ = static_cast<char>('0' + fraction % 10);
  return std::string(buffer, end);
}

}  // namespace tilor::geodesy
