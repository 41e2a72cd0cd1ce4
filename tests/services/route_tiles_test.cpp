// The route tiles service: the tiles that convert, in their order, named and
// with the corners Calculate gives them; the others left out.

#include "services/route_tiles.h"

#include <gtest/gtest.h>

#include <iterator>

#include "services/tile_service.h"

namespace tilor::services {
namespace {

std::vector<exports::RouteTile> Drained(const exports::RouteTileSource& next) {
  std::vector<exports::RouteTile> tiles;
  exports::RouteTile tile;
  while (next(tile)) tiles.push_back(tile);
  return tiles;
}

TEST(RouteTiles, KeepsTheTilesThatConvertInTheirOrder) {
  const std::vector<geodesy::TileNumbers> tiles = {
      {-5995, 13000},
      {0, 0},         // outside the world
      {-9021, 8349},  // eastern corners in an interruption
      {-5996, 13000},
  };
  const std::vector<exports::RouteTile> route = Drained(ConvertedTilesOf(tiles));
  const struct {
    geodesy::TileNumbers tile;
    const char* name;
  } kept[] = {{tiles[0], "w-005995+013000"}, {tiles[3], "w-005996+013000"}};
  ASSERT_EQ(route.size(), std::size(kept));
  for (size_t i = 0; i < route.size(); ++i) {
    EXPECT_EQ(route[i].name, kept[i].name);
    const TileCalculation expected = ConvertTileCorners(kept[i].tile);
    EXPECT_EQ(route[i].corners.points, expected.table.points) << kept[i].name;
  }
  const std::vector<geodesy::TileNumbers> none;
  EXPECT_TRUE(Drained(ConvertedTilesOf(none)).empty());
}

}  // namespace
}  // namespace tilor::services
