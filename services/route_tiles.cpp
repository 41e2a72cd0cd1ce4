#include "services/route_tiles.h"

#include "geodesy/tile_name.h"
#include "services/tile_service.h"

namespace tilor::services {

std::vector<exports::RouteTile> RouteTilesOf(const std::vector<geodesy::TileNumbers>& tiles) {
  std::vector<exports::RouteTile> routeTiles;
  routeTiles.reserve(tiles.size());
  for (const geodesy::TileNumbers tile : tiles) {
    const TileCalculation calculation = ConvertTileCorners(tile);
    if (calculation.Succeeded()) routeTiles.push_back({geodesy::TileName(tile), calculation.table});
  }
  return routeTiles;
}

}  // namespace tilor::services
