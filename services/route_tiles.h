#pragma once
// The tiles of a route (a line's covered tiles, a list of tiles) as a route
// file holds them: each tile's name and its four corners without shift,
// converted as Calculate converts them. Shared by the window and the command line.

#include <vector>

#include "export/route_export.h"
#include "geodesy/tile_numbers.h"

namespace tilor::services {

// The tiles of `tiles` in their order, each converted only when the file asks
// for it, so that no list of corners grows with the route; a tile whose
// corners do not convert (outside the world or across an interruption) is
// left out. `tiles` must outlive the source.
exports::RouteTileSource ConvertedTilesOf(const std::vector<geodesy::TileNumbers>& tiles);

}  // namespace tilor::services
