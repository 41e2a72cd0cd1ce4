/*
 * Turns world tiles into outlines on the map, and points or whole views back into world tiles.
 * Outlines go through Convert point by point, and one point that fails drops the whole outline.
 * The way back locates positions in the projection: TileAt for a single point, WorldTilesInView
 * for a lattice of window points whose results it merges.
 */
#include "map/view/world_tile_grid.h"

#include <algorithm>
#include <set>

#include "geodesy/tile_at_point.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"

namespace tilor::map {

namespace {

std::optional<geodesy::LatLon> Convert(geodesy::TileNumbers tile, int32_t north, int32_t east,
                                       int corner) {
  const geodesy::CornerResult result = geodesy::ConvertCorner(tile, north, east, corner);
  if (result.status != geodesy::kConverted) return std::nullopt;
  return geodesy::LatLon{static_cast<double>(result.lat_deg), static_cast<double>(result.lon_deg)};
}

}  // namespace

std::optional<TileOutline> OutlineOfTile(geodesy::TileNumbers tile, int pointsPerSide) {
  TileOutline outline{tile, {}, {}};
  for (int corner = 0; corner < 4; ++corner) {
    const std::optional<geodesy::LatLon> position = Convert(tile, 0, 0, corner);
    if (!position) return std::nullopt;
    outline.corners[corner] = *position;
  }
  // Each side adds only its starting corner, so kSides has to run round the tile from corner 0,
  // each side starting where the last one ended.
  for (std::size_t side = 0; side < geodesy::kSides.size(); ++side) {
    const geodesy::CornerDef& from = geodesy::kCorners[geodesy::kSides[side].from];
    const geodesy::CornerDef& to = geodesy::kCorners[geodesy::kSides[side].to];
    outline.ring.push_back(outline.corners[geodesy::kSides[side].from]);
    // The ends are left out because corners are added separately: 4 points per side give 3 inner
    // ones, and 1 gives none.
    for (int i = 1; i < pointsPerSide; ++i) {
      // Corner A shifted to the i-th point of the side, in whole metres as
      // the conversion takes them.
      const int32_t north = from.north + (to.north - from.north) * i / pointsPerSide;
      // Multiplying before dividing keeps the rounding below a metre: point 6 of 7 on a 1000 m
      // side lies at 857.
      const int32_t east = from.east + (to.east - from.east) * i / pointsPerSide;
      const std::optional<geodesy::LatLon> position = Convert(tile, north, east, 0);
      if (!position) return std::nullopt;
      outline.ring.push_back(*position);
    }
  }
  outline.ring.push_back(outline.corners[0]);
  return outline;
}

std::optional<geodesy::TileNumbers> TileAt(const geodesy::LatLon& position) {
  // Only a tile that Calculate computes is picked, as locate answers it.
  const geodesy::TileAtPoint found = geodesy::LocateTile(position.lat, position.lon);
  if (!found.Present()) return std::nullopt;
  return found.location.numbers;
}

std::vector<geodesy::TileNumbers> WorldTilesInView(const MapView& view, int step,
                                                   std::size_t limit) {
  // Neighbouring lattice points find the same tiles again; the set drops the repeats and keeps the
  // order by tile numbers.
  std::set<geodesy::TileNumbers> found;
  // The bound runs past the window so that, after the cut to its size, the far edge is sampled
  // too: height 100 and step 30 give 0, 30, 60, 90 and 100. The step must be at least 1.
  for (int sy = 0; sy <= view.height + step - 1; sy += step) {
    for (int sx = 0; sx <= view.width + step - 1; sx += step) {
      const geodesy::LatLon position =
          view.LatLonAt(std::min(sx, view.width), std::min(sy, view.height));
      const geodesy::PointLocation location = geodesy::LocatePoint(position.lat, position.lon);
      if (location.status != geodesy::kConverted) continue;
      // The block of 3 x 3 tiles may include some that lie outside the window.
      for (int32_t dz = -1; dz <= 1; ++dz) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const geodesy::TileNumbers tile{location.tile.numbers.x + dx,
                                          location.tile.numbers.z + dz};
          if (!geodesy::IsInsideWorld(tile)) continue;
          found.insert(tile);
          // The scan runs from the top down, so a reached limit favours tiles near the window's
          // top.
          if (found.size() >= limit) return {found.begin(), found.end()};
        }
      }
    }
  }
  return {found.begin(), found.end()};
}

}  // namespace tilor::map
