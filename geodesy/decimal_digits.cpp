#include "geodesy/decimal_digits.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tilor::geodesy::detail {

namespace {

// 5^k for k = 0..kMaxScalePower; 5^27 < 2^63, so a 64-bit significand times
// any of them fits 128 bits.
constexpr std::array<uint64_t, kMaxScalePower + 1> kPowersOfFive = [] {
  std::array<uint64_t, kMaxScalePower + 1> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

// The 80-bit extended layout: 64 significand bits with an explicit leading
// one, then 15 exponent bits biased by 16383 and the sign.
static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended long double expected");
constexpr int kExponentBias = 16383;
constexpr int kSignificandBits = 64;

}  // namespace

ExactDecimal ExactDecimalOf(long double v) {
  ExactDecimal out;
  if (!(v > 0)) {  // zero (either sign); callers pass no NaN or negative value
    out.digits.push_back('0');
    out.intDigits = 1;
    return out;
  }
  // v = m * 2^e with m in [0.5, 1) carrying `mant` bits, so v is an integer
  // multiple of 2^(e - mant) and has at most (mant - e) fraction digits, all of
  // them exact in a fixed-point expansion with that many decimals.
  constexpr int mant = std::numeric_limits<long double>::digits;
  int e = 0;
  frexpl(v, &e);
  const int fracDigits = (mant - e > 0) ? (mant - e) : 0;
  // Integer digits: at most about e * log10(2) + 1.
  const int intDigitsBound = (e > 0) ? (e * 30103 / 100000 + 2) : 1;
  std::string buf(static_cast<size_t>(intDigitsBound + fracDigits + 8), '\0');
  const auto res =
      std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, fracDigits);
  buf.resize(static_cast<size_t>(res.ptr - buf.data()));

  const size_t point = buf.find('.');
  if (point == std::string::npos) {
    out.intDigits = static_cast<int>(buf.size());
  } else {
    // Drop the trailing zeros of the fraction, then the point.
    size_t end = buf.size();
    while (end > point + 1 && buf[end - 1] == '0') --end;
    buf.resize(end);
    out.intDigits = static_cast<int>(point);
    buf.erase(point, 1);
  }
  out.digits = std::move(buf);
  return out;
}

bool RoundDigitsHalfUp(std::string& digits, size_t keep) {
  if (digits.size() <= keep) {
    digits.append(keep - digits.size(), '0');
    return false;
  }
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (!up) return false;
  for (size_t i = keep; i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  digits.insert(digits.begin(), '1');
  return true;
}

std::optional<uint64_t> ScaledHalfUp(long double v, int k) {
  if (k < 0 || k > kMaxScalePower || !(v >= 0)) return std::nullopt;
  if (v == 0) return 0;
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &v, sizeof v);
  uint64_t significand = 0;
  uint16_t signAndExponent = 0;
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
  const int biased = signAndExponent & 0x7FFF;
  if (biased == 0 || biased == 0x7FFF) return std::nullopt;  // subnormal, infinite

  // v * 10^k = significand * 5^k * 2^(twoPower), exactly.
  const int twoPower = biased - kExponentBias - (kSignificandBits - 1) + k;
  const unsigned __int128 product =
      static_cast<unsigned __int128>(significand) * kPowersOfFive[static_cast<size_t>(k)];
  if (twoPower >= 0) {
    // An integer; it fits 64 bits only for small shifts of a small product.
    if (twoPower >= 64 || (product >> (64 - twoPower)) != 0) return std::nullopt;
    return static_cast<uint64_t>(product << twoPower);
  }
  const int shift = -twoPower;
  if (shift >= 128) return 0;  // product < 2^127: below one half
  const unsigned __int128 whole = product >> shift;
  const unsigned __int128 rest = product - (whole << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  const unsigned __int128 rounded = whole + (rest >= half ? 1 : 0);
  if ((rounded >> 64) != 0) return std::nullopt;
  return static_cast<uint64_t>(rounded);
}

char* WriteDecimal(uint64_t n, char* out) {
  char reversed[20];
  size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

}  // namespace tilor::geodesy::detail
