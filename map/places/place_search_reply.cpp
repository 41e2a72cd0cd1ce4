/*
 * Turns the body of a search answer into places with simdjson, checking an error code at each step
 * instead of catching exceptions. Any entry that cannot be read rejects the whole answer, so a
 * caller never gets a list with silent gaps.
 */
#include "map/places/place_search_reply.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>

#include "geodesy/lat_lon_limits.h"

namespace tilor::map {

namespace {

// A coordinate given as a JSON number or as the text of one ("50.0874654").
std::optional<double> Degrees(simdjson::dom::element value) {
  double degrees = 0;
  if (value.get_double().get(degrees) == simdjson::SUCCESS) return degrees;
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
  const char* end = text.data() + text.size();
  // The number must fill the whole text: "50.08N" stops at the N and is refused, as is an empty
  // text.
  const auto [stop, error] = std::from_chars(text.data(), end, degrees);
  if (error != std::errc() || stop != end) return std::nullopt;
  return degrees;
}

std::optional<double> Coordinate(simdjson::dom::object place, const char* key, double limit) {
  simdjson::dom::element value;
  if (place.at_key(key).get(value) != simdjson::SUCCESS) return std::nullopt;
  const std::optional<double> degrees = Degrees(value);
  // from_chars also reads "nan" and "inf", and NaN would pass the comparison with limit, so
  // finiteness is tested first.
  if (!degrees || !std::isfinite(*degrees) || std::fabs(*degrees) > limit) return std::nullopt;
  return degrees;
}

std::string PlaceName(simdjson::dom::object place) {
  for (const char* key : {"display_name", "name"}) {
    std::string_view name;
    // The view points into the parser's memory, which ends with the reading, so the name is
    // copied.
    if (place.at_key(key).get_string().get(name) == simdjson::SUCCESS) return std::string(name);
  }
  return {};
}

}  // namespace

std::optional<std::vector<FoundPlace>> ReadPlaceSearchReply(std::string_view body) {
  simdjson::dom::parser parser;
  simdjson::dom::array entries;
  if (parser.parse(body.data(), body.size()).get_array().get(entries) != simdjson::SUCCESS) {
    return std::nullopt;
  }
  std::vector<FoundPlace> places;
  for (simdjson::dom::element entry : entries) {
    simdjson::dom::object place;
    if (entry.get_object().get(place) != simdjson::SUCCESS) return std::nullopt;
    const std::optional<double> lat = Coordinate(place, "lat", geodesy::kMaxLatitude);
    const std::optional<double> lon = Coordinate(place, "lon", geodesy::kMaxLongitude);
    if (!lat || !lon) return std::nullopt;
    // Entries beyond the limit are still checked: an eleventh without a latitude rejects the
    // answer.
    if (places.size() < kMaxFoundPlaces) places.push_back({PlaceName(place), *lat, *lon});
  }
  return places;
}

}  // namespace tilor::map
