#pragma once
// The world tiles on a slippy map: their outlines from the same corner
// conversion the exports use (geodesy ConvertCorner), and the tile under a
// point from the forward projection. Plain C++, no Qt.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "geodesy/tile_numbers.h"
#include "map/view/web_mercator.h"

namespace tilor::map {

struct TileOutline {
  geodesy::TileNumbers tile;
  std::array<geodesy::LatLon, 4> corners;  // A, B, C, D as in geodesy::kCorners
  // Closed ring A .. B .. C .. D .. A with `pointsPerSide` - 1 points inside
  // each side; a side is straight in the projection's metres, so its inner
  // points come from the same conversion as the corners.
  std::vector<geodesy::LatLon> ring;
};

// The outline of `tile` without shift; nothing when a corner
// cannot be converted (outside the map or across an interruption).
// pointsPerSide >= 1.
std::optional<TileOutline> OutlineOfTile(geodesy::TileNumbers tile, int pointsPerSide);

// The tile that holds the point, when the point is on the projection and the
// tile inside the world Calculate accepts.
std::optional<geodesy::TileNumbers> TileAt(const geodesy::LatLon& position);

// Every world tile that shows in the view, found by locating a lattice of
// window points (`step` px apart) and adding their neighbours, so that a tile
// whose visible part falls between lattice points is not missed. Stops at
// `limit` tiles. Sorted by tile numbers.
std::vector<geodesy::TileNumbers> WorldTilesInView(const MapView& view, int step,
                                                   std::size_t limit);

}  // namespace tilor::map
