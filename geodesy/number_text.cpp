#include "geodesy/number_text.h"

#include <cmath>

#include "geodesy/decimal_digits.h"

namespace tilor::geodesy {

namespace {

constexpr size_t kSignificant = 15;

std::string NonFiniteText(long double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : "Inf";
}

// General (allowExponent) or plain notation with 15 significant digits of the
// exact value of v, a half going away from zero.
std::string GeneralText(long double v, char sep, bool allowExponent) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  if (v == 0) return "0";

  const bool negative = v < 0;
  const detail::ExactDecimal exact = detail::ExactDecimalOf(fabsl(v));

  // Significant digits and the decimal exponent of the first one.
  const size_t first = exact.digits.find_first_not_of('0');
  std::string sig = exact.digits.substr(first);
  int e = exact.intDigits - 1 - static_cast<int>(first);
  if (detail::RoundDigitsHalfUp(sig, kSignificant)) {
    ++e;
    sig.resize(kSignificant);
  }
  while (sig.size() > 1 && sig.back() == '0') sig.pop_back();

  std::string out;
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
  detail::ExactDecimal exact = detail::ExactDecimalOf(fabsl(metres));
  size_t intLen = static_cast<size_t>(exact.intDigits);
  if (detail::RoundDigitsHalfUp(exact.digits, intLen + kDecimals)) ++intLen;
  // The integer part has no leading zeros except a lone "0" (which a carry
  // turns into "1", so strip a leading zero that is no longer alone).
  size_t lead = 0;
  while (lead + 1 < intLen && exact.digits[lead] == '0') ++lead;

  std::string out;
  const bool allZero = exact.digits.find_first_not_of('0') == std::string::npos;
  if (metres < 0 && !allZero) out += '-';
  out.append(exact.digits, lead, intLen - lead);
  out += '.';
  out.append(exact.digits, intLen, kDecimals);
  return out;
}

}  // namespace tilor::geodesy
