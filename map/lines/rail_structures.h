#pragma once
// The stretches of a railway line that bridges and tunnels carry, as the map
// draws them apart from the line on the ground, and where the line starts.

#include <optional>
#include <vector>

#include "map/view/line_start.h"
#include "osm/rail_line.h"

namespace tilor::map {

struct StructureStretches {
  std::vector<std::vector<geodesy::LatLon>> bridges;
  std::vector<std::vector<geodesy::LatLon>> tunnels;
};

// Each run of consecutive stretches on one kind of structure as one line,
// from the point where it starts to the point where it ends.
StructureStretches StructuresOf(const osm::RailLine& line);

// The line's start (km 0) and, as the point that gives its direction, the
// first point apart from the start; nothing for a line without one.
std::optional<LineStart> StartOf(const osm::RailLine& line);

}  // namespace tilor::map
