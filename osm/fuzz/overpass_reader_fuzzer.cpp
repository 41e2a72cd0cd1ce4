// libFuzzer entry point: the Overpass JSON reader must accept any bytes without
// crashing, hanging or touching memory it does not own; bad input is a
// OsmReadError and nothing else, and every point it keeps is on the globe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "geodesy/lat_lon_limits.h"
#include "osm/osm_read_error.h"
#include "osm/overpass_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tilor::osm::RailwayFilter filter({{"rail", "tram"}, true});
  try {
    const tilor::osm::RailwayData railways = tilor::osm::ReadOverpassJson(
        std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", filter);
    for (const tilor::osm::RailWay& way : railways.ways) {
      if (way.points.size() < 2 || way.points.size() != way.nodes.size()) std::abort();
      for (const tilor::geodesy::LatLon& point : way.points) {
        if (!tilor::geodesy::IsValidLatLon(point)) std::abort();
      }
    }
  } catch (const tilor::osm::OsmReadError&) {
  }
  return 0;
}
