#include "map/view/position_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "map/view/web_mercator.h"

namespace tilor::map {
namespace {

// Beyond this a position says more than any elevation file or tile knows.
constexpr int kMaxDecimals = 7;
constexpr double kDegreesAround = 360;

// The value with `decimals` decimals, the decimal sign given, whatever the
// process locale.
std::string Fixed(double value, int decimals, char decimalSign) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text = error == std::errc() ? std::string(buffer, end) : std::string("?");
  std::replace(text.begin(), text.end(), '.', decimalSign);
  // No "-0.000" for a value that rounds to zero.
  if (text.front() == '-' && text.find_first_not_of("0.,", 1) == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

}  // namespace

int PositionDecimals(int zoom) {
  const double degreesPerPixel = kDegreesAround / (kTilePixels * std::ldexp(1.0, zoom));
  const int decimals = static_cast<int>(std::ceil(-std::log10(degreesPerPixel)));
  return std::clamp(decimals, 0, kMaxDecimals);
}

std::string MapPositionText(const geodesy::LatLon& position, int zoom,
                            const geodesy::CornerTextOptions& notation) {
  const int decimals = PositionDecimals(zoom);
  const char sign = notation.decimalSeparator;
  if (!notation.signLetters) {
    return Fixed(position.lat, decimals, sign) + notation.coordSeparator +
           Fixed(position.lon, decimals, sign);
  }
  return Fixed(std::fabs(position.lat), decimals, sign) +
         (position.lat >= 0 ? notation.north : notation.south) + notation.coordSeparator +
         Fixed(std::fabs(position.lon), decimals, sign) +
         (position.lon >= 0 ? notation.east : notation.west);
}

}  // namespace tilor::map
