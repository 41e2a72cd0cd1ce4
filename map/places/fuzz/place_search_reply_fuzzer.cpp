// libFuzzer entry point: a place search server's answer must be read without
// crashing, hanging or touching memory it does not own, whatever its bytes;
// an answer that is read holds at most the list's length of places, each on
// the globe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "geodesy/lat_lon_limits.h"
#include "map/places/place_search_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto places =
      tilor::map::ReadPlaceSearchReply(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!places) return 0;
  if (places->size() > tilor::map::kMaxFoundPlaces) std::abort();
  for (const tilor::map::FoundPlace& place : *places) {
    if (!tilor::geodesy::IsValidLatLon(place.lat, place.lon)) std::abort();
  }
  return 0;
}
