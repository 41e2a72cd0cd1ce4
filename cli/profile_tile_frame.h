#pragma once
// The profile's columns in the tile's own frame: each point's metres east and
// north of its tile's corner A (as locate gives them) and the track's heading
// on the tile grid, degrees clockwise from the grid's north. A point needs
// only its neighbours.

#include <string>
#include <vector>

#include "cli/json_text.h"
#include "osm/rail_profile.h"
#include "services/profile_csv.h"

namespace tilor::cli {

// A point's neighbours along the line; null at its ends. The CSV columns
// are services::TileFrameCsv, which the window's files share.
using TileFrameNeighbours = services::ProfileNeighbours;

// {"east", "north", "heading"} for `point`, null where unknown.
std::vector<JsonMember> TileFrameJson(const geodesy::LatLon& point,
                                      const TileFrameNeighbours& around);

}  // namespace tilor::cli
