#pragma once
// Helpers shared by the geodesy tests.

#include <charconv>
#include <string>
#include <string_view>

namespace tilor::geodesy::test {

// Fixed-point text of v with `decimals` decimals, correctly rounded from the
// exact value, independent of the locale.
inline std::string Fixed(long double v, int decimals) {
  char buf[128];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// Number of decimals written in an expected text such as "50.9911669".
inline int DecimalsOf(std::string_view expected) {
  const size_t point = expected.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(expected.size() - point - 1);
}

// v written with as many decimals as `expected` has.
inline std::string Like(long double v, std::string_view expected) {
  return Fixed(v, DecimalsOf(expected));
}

}  // namespace tilor::geodesy::test
