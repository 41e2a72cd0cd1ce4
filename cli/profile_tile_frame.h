#pragma once
// The profile's columns in the tile's own frame: each point's metres east and
// north of its tile's corner A (as locate gives them) and the track's heading
// on the tile grid, degrees clockwise from the grid's north. A point needs
// only its neighbours.

#include <string>
#include <vector>

#include "cli/json_text.h"
#include "osm/rail_profile.h"

namespace tilor::cli {

// ",east_m,north_m,heading_deg": the CSV header's end.
inline constexpr char kTileFrameCsvHeader[] = ",east_m,north_m,heading_deg";

// ",1024.000,7.000,93.21" for point `i` of `points`; empty fields where the
// point lies outside the world.
std::string TileFrameCsv(const std::vector<osm::ProfilePoint>& points, std::size_t i);

// {"east", "north", "heading"} for point `i`, null where unknown.
std::vector<JsonMember> TileFrameJson(const std::vector<osm::ProfilePoint>& points, std::size_t i);

}  // namespace tilor::cli
