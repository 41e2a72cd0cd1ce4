// The tile that holds a projected or geographic point.

#include "geodesy/tile_location.h"

#include <gtest/gtest.h>

#include <array>

#include "geodesy/goode_projection.h"

namespace tilor::geodesy {
namespace {

struct ProjectedCase {
  double x, y;
  int32_t tileX, tileZ;
  double north, east;
};

TEST(TileOfProjected, DividesByTheTileSizeRoundingDown) {
  const std::array<ProjectedCase, 6> cases = {{
      // The grid origin is the south-west corner of tile (0, 0).
      {13539432, -24881432, 0, 0, 0, 0},
      // Just west and south of it: tile -1 with offsets near 2048, not tile 0.
      {13539431.5, -24881432.25, -1, -1, 2047.75, 2047.5},
      // The example tile's corner A and a point inside it.
      {1261672, 1742568, -5995, 13000, 0, 0},
      {1261672 + 2047.999, 1742568 + 0.001, -5995, 13000, 0.001, 2047.999},
      // The map's west edge and a point south of the equator.
      {-20015000, -280, -16384, 12149, 0, 0},
      {-0.5, -0.5, -6612, 12149, 279.5, 1943.5},
  }};
  for (const ProjectedCase& c : cases) {
    const TileLocation tile = TileOfProjected(c.x, c.y);
    EXPECT_EQ(tile.numbers.x, c.tileX) << c.x;
    EXPECT_EQ(tile.numbers.z, c.tileZ) << c.y;
    EXPECT_NEAR(tile.north, c.north, 1e-9) << c.y;
    EXPECT_NEAR(tile.east, c.east, 1e-9) << c.x;
  }
}

// A tile in each of the twelve regions.
struct RegionTile {
  int region;
  int32_t tileX, tileZ;
};
constexpr std::array<RegionTile, 12> kRegionTiles = {{
    {0, -10000, 15000},
    {1, -10000, 13000},
    {2, -6000, 14900},
    {3, -5995, 13000},
    {4, -16000, 12000},
    {5, -8000, 11000},
    {6, -15000, 9000},
    {7, -9500, 9000},
    {8, -5000, 11000},
    {9, 1000, 11000},
    {10, -5000, 9000},
    {11, 2000, 9000},
}};

TEST(LocatePoint, FindsTheTileAndShiftThatConvertWtcStartedFrom) {
  constexpr std::array<std::array<int32_t, 2>, 4> kShifts = {
      {{1, 1}, {1024, 7}, {2047, 2047}, {300, 1900}}};
  for (const RegionTile& t : kRegionTiles) {
    for (const auto& shift : kShifts) {
      GoodeProjection projection;
      double lat = 0, lon = 0;
      ASSERT_EQ(projection.ConvertWTC(t.tileX, t.tileZ, shift[0], shift[1], lat, lon), kConverted)
          << "region " << t.region;
      ASSERT_EQ(GoodeProjection::SelectRegion(2048.0 * t.tileX + 13539432 + shift[1],
                                              2048.0 * t.tileZ - 24881432 + shift[0]),
                t.region);
      const long double degrees = 180.0L / 3.141592653589793238462643383279502884L;
      const PointLocation found =
          LocatePoint({static_cast<double>(lat * degrees), static_cast<double>(lon * degrees)});
      ASSERT_EQ(found.status, kConverted);
      EXPECT_EQ(found.tile.numbers.x, t.tileX) << "region " << t.region;
      EXPECT_EQ(found.tile.numbers.z, t.tileZ) << "region " << t.region;
      EXPECT_NEAR(found.tile.north, shift[0], 1e-6) << "region " << t.region;
      EXPECT_NEAR(found.tile.east, shift[1], 1e-6) << "region " << t.region;
    }
  }
}

TEST(LocatePoint, RefusesAPositionOffTheGlobe) {
  EXPECT_EQ(LocatePoint({90.5, 0}).status, kOutsideMap);
  EXPECT_EQ(LocatePoint({0, -180.5}).status, kOutsideMap);
}

TEST(RadiansFromDegrees, UsesFullPrecisionPi) {
  EXPECT_EQ(RadiansFromDegrees(180), 3.141592653589793238462643383279502884L);
  EXPECT_EQ(RadiansFromDegrees(-90), -3.141592653589793238462643383279502884L / 2);
}

}  // namespace
}  // namespace tilor::geodesy
