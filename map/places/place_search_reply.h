#pragma once
// The answer of a place search server, in the JSON of OpenStreetMap's search
// ("format=jsonv2", which servers of the same kind also speak): an array of
// places, each an object with "lat" and "lon" (as text or as numbers) and a
// "display_name". Plain C++, so it is read and tested without a network.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tilor::map {

struct FoundPlace {
  std::string name;  // UTF-8, as the server names the place; may be empty
  double lat = 0;    // degrees north, -90 to 90
  double lon = 0;    // degrees east, -180 to 180

  bool operator==(const FoundPlace&) const = default;
};

// The most places read from one answer: the list to choose from stays short
// even when a server ignores the limit it was asked for.
inline constexpr std::size_t kMaxFoundPlaces = 10;

// The places in body, in the server's order, at most kMaxFoundPlaces; an
// empty list when the server found nothing. nullopt when body is not such an
// answer: not JSON, not an array, or an entry that is not an object with a
// latitude and a longitude in range. The name is "display_name", else
// "name", else empty.
std::optional<std::vector<FoundPlace>> ReadPlaceSearchReply(std::string_view body);

}  // namespace tilor::map
