// The tile present at a point, or why there is none, as locate and the map
// both answer it.

#include "geodesy/tile_at_point.h"

#include <gtest/gtest.h>

#include "geodesy/tile_corners.h"

namespace tilor::geodesy {
namespace {

struct PointCase {
  const char* what;
  double lat;
  double lon;
  TilePresence presence;
};

TEST(LocateTile, NamesTheTileThereOrWhyThereIsNone) {
  const PointCase cases[] = {
      {"inland", 50.0833, 14.4167, TilePresence::kPresent},
      {"south of the equator", -33.87, 151.21, TilePresence::kPresent},
      {"on the 180th meridian", 10, 179.9999, TilePresence::kCutByEdge},
      {"next to the north pole", 89.99, 0, TilePresence::kBeyondRows},
      {"next to the south pole", -89.9, 0, TilePresence::kBeyondRows},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TileAtPoint found = LocateTile({c.lat, c.lon});
    ASSERT_EQ(found.status, kConverted);
    EXPECT_EQ(found.presence, c.presence);
    EXPECT_EQ(found.Present(), c.presence == TilePresence::kPresent);
    // The offset lies inside the tile, whatever its presence.
    EXPECT_GE(found.location.north, 0);
    EXPECT_LT(found.location.north, 2048);
    EXPECT_GE(found.location.east, 0);
    EXPECT_LT(found.location.east, 2048);
  }
}

TEST(LocateTile, APointOffTheMapHasNoTile) {
  const TileAtPoint found = LocateTile({91, 0});
  EXPECT_NE(found.status, kConverted);
  EXPECT_FALSE(found.Present());
}

}  // namespace
}  // namespace tilor::geodesy
