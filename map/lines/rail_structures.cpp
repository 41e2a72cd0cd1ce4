/*
 * Cuts a line into its bridge and tunnel stretches, and finds its first point together with the
 * next one that differs.
 */
#include "map/lines/rail_structures.h"

#include <algorithm>
#include <cstddef>

namespace tilor::map {

StructureStretches StructuresOf(const osm::RailLine& line) {
  StructureStretches stretches;
  // Entry i describes the segment from point i to point i + 1, hence one fewer than the points;
  // the test for none keeps the unsigned subtraction from wrapping.
  const size_t count =
      std::min(line.structures.size(), line.points.size() > 0 ? line.points.size() - 1 : 0);
  for (size_t i = 0; i < count;) {
    const osm::Structure structure = line.structures[i];
    size_t end = i;
    while (end < count && line.structures[end] == structure) ++end;
    if (structure != osm::Structure::kGround) {
      // Segments 2 and 3 give i = 2, end = 4 and so points 2, 3 and 4.
      std::vector<geodesy::LatLon> run(line.points.begin() + static_cast<std::ptrdiff_t>(i),
                                       line.points.begin() + static_cast<std::ptrdiff_t>(end + 1));
      (structure == osm::Structure::kBridge ? stretches.bridges : stretches.tunnels)
          .push_back(std::move(run));
    }
    i = end;
  }
  return stretches;
}

std::optional<LineStart> StartOf(const osm::RailLine& line) {
  if (line.points.empty()) return std::nullopt;
  const geodesy::LatLon& start = line.points.front();
  for (const geodesy::LatLon& point : line.points) {
    if (point.lat != start.lat || point.lon != start.lon) return LineStart{start, point};
  }
  return std::nullopt;
}

}  // namespace tilor::map
