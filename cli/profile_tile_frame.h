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

// A point's neighbours along the line; null at its ends.
struct TileFrameNeighbours {
  const geodesy::LatLon* previous = nullptr;
  const geodesy::LatLon* next = nullptr;
};

// ",1024.000,7.000,93.21" for `point` between its neighbours; empty fields
// where the point lies outside the world.
std::string TileFrameCsv(const geodesy::LatLon& point, const TileFrameNeighbours& around);

// {"east", "north", "heading"} for `point`, null where unknown.
std::vector<JsonMember> TileFrameJson(const geodesy::LatLon& point,
                                      const TileFrameNeighbours& around);

}  // namespace tilor::cli
