/*
 * Recognises a geo URI and turns its text into a place. IsGeoUri has to accept the text first,
 * because ReadGeoUri drops the scheme's four characters without looking at them. The parameters
 * behind the first semicolon are judged before the coordinates; the comma-separated fields are
 * then checked for form and converted one by one, and the first two go through CheckedPlace.
 */
#include "geodesy/geo_uri.h"

#include <array>
#include <charconv>
#include <cstddef>

#include "geodesy/place_limits.h"

namespace tilor::geodesy {
namespace {

constexpr std::string_view kScheme = "geo:";
constexpr std::string_view kCrsName = "crs";
constexpr std::string_view kWgs84 = "wgs84";
constexpr std::size_t kMaxFields = 3;  // latitude, longitude, altitude

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "-12.5": an optional minus, digits, optionally a point and digits.
bool IsUriNumber(std::string_view text) {
  std::size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
  const std::size_t integerStart = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  // At least one digit must come before the point, so "-" and ".5" end here.
  if (at == integerStart) return false;
  if (at == text.size()) return true;
  if (text[at] != '.') return false;
  const std::size_t fractionStart = ++at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  // "12." fails for want of a fraction digit, "12.5x" because the scan stops before the end.
  return at > fractionStart && at == text.size();
}

// Whether the ";name=value" parameters name a crs other than wgs84.
bool NamesOtherCrs(std::string_view parameters) {
  while (!parameters.empty()) {
    const std::size_t end = parameters.find(';');
    const std::string_view parameter = parameters.substr(0, end);
    const std::size_t equals = parameter.find('=');
    // Without an equals sign the whole parameter is the name, so a bare "crs" counts as another
    // crs, while "u=10;CRS=WGS84" passes.
    if (SameIgnoringCase(parameter.substr(0, equals), kCrsName) &&
        (equals == std::string_view::npos ||
         !SameIgnoringCase(parameter.substr(equals + 1), kWgs84))) {
      return true;
    }
    if (end == std::string_view::npos) break;
    parameters.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

bool IsGeoUri(std::string_view text) {
  // substr shortens to what is there, so a text under four characters fails on length.
  return SameIgnoringCase(text.substr(0, kScheme.size()), kScheme);
}

PlaceReading ReadGeoUri(std::string_view text) {
  text.remove_prefix(kScheme.size());
  const std::size_t semicolon = text.find(';');
  const std::string_view coordinates = text.substr(0, semicolon);
  if (semicolon != std::string_view::npos && NamesOtherCrs(text.substr(semicolon + 1))) {
    return {PlaceProblem::kMalformed};
  }

  std::array<double, kMaxFields> values{};
  std::size_t count = 0;
  std::string_view rest = coordinates;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view field = rest.substr(0, comma);
    // The count is tested before the write below, so a fourth field cannot run past the array. An
    // empty field, as in "1,,2", has no digit and is refused. The form check also keeps out
    // exponents, "inf" and "nan", which from_chars would take.
    if (count == kMaxFields || !IsUriNumber(field)) return {PlaceProblem::kMalformed};
    std::from_chars(field.data(), field.data() + field.size(), values[count++]);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (count < 2) return {PlaceProblem::kUnpairedNumber};
  // An altitude had to be well formed, but its value is dropped here.
  return CheckedPlace({values[0], values[1]});
}

}  // namespace tilor::geodesy
