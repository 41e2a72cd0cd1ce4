#include "geodesy/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tilor::geodesy::detail {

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

}  // namespace tilor::geodesy::detail
