#pragma once
// Exact decimal digits of an 80-bit extended value and rounding of them, the
// common ground of the number texts and the angle text. Never uses the process
// locale.

#include <cstdint>
#include <optional>
#include <string>

namespace tilor::geodesy::detail {

// The exact decimal expansion of a finite, non-negative value: `digits` holds
// every digit of the integer part (no leading zeros; "0" below 1) followed by
// every digit of the fraction, and `intDigits` says how many of them belong to
// the integer part (at least 1). The fraction has no trailing zeros.
// Examples: 2.625 -> {"2625", 1}, 1000 -> {"1000", 4}, 0.125 -> {"0125", 1}.
struct ExactDecimal {
  std::string digits;
  int intDigits = 1;
};

ExactDecimal ExactDecimalOf(long double nonNegative);

// Rounds the digit string to its first `keep` digits (keep >= 0), a half going
// up (away from zero). Returns true when the rounding carried into a new
// leading digit; the string then holds keep + 1 digits ("1" followed by zeros).
bool RoundDigitsHalfUp(std::string& digits, size_t keep);

// The largest power of ten that ScaledHalfUp multiplies by.
inline constexpr int kMaxScalePower = 27;

// The exact value of v * 10^k rounded to an integer, a half going up, for a
// finite v >= 0 and 0 <= k <= kMaxScalePower; the same number that the digits
// of ExactDecimalOf rounded after k decimals spell. Returns nothing when the
// result does not fit 64 bits or v is below the normal range; callers then
// fall back on ExactDecimalOf.
std::optional<uint64_t> ScaledHalfUp(long double v, int k);

// The decimal digits of n, without leading zeros ("0" for 0), written at `out`;
// returns the end. `out` needs room for 20 characters.
char* WriteDecimal(uint64_t n, char* out);

}  // namespace tilor::geodesy::detail
