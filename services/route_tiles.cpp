/*
 * Feeds a route file its tiles one call at a time, converting each on demand. The position lives
 * in the returned closure, so a source runs through the list once and then returns false.
 */
#include "services/route_tiles.h"

#include "geodesy/tile_name.h"
#include "services/tile_service.h"

namespace tilor::services {

exports::RouteTileSource ConvertedTilesOf(const std::vector<geodesy::TileNumbers>& tiles) {
  return [&tiles, next = size_t{0}](exports::RouteTile& tile) mutable {
    while (next < tiles.size()) {
      const geodesy::TileNumbers numbers = tiles[next++];
      const TileCalculation calculation = ConvertTileCorners(numbers);
      if (!calculation.Succeeded()) continue;
      tile = {geodesy::TileName(numbers), calculation.table, numbers};
      return true;
    }
    return false;
  };
}

}  // namespace tilor::services
