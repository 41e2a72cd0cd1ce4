// The file service: a line's coverage file as one golden KML, GPX for one and
// several tiles, tiles that do not convert left out and counted, and the two
// kinds of target.

#include "services/tile_files.h"

#include <gtest/gtest.h>

#include <sstream>

#include "services/route_tiles.h"
#include "support/test_files.h"

namespace tilor::services {
namespace {

using geodesy::TileNumbers;

// Two neighbours in x that convert, and below them one that does not; the tests mix them to see
// what is left out.
constexpr TileNumbers kTile{-5995, 13000};
constexpr TileNumbers kEastTile{-5994, 13000};
constexpr TileNumbers kOutsideTile{0, 0};

// A line, an area with a hole and a line without points.
std::vector<tracks::Shape> ThreeShapes() {
  // The third shape is never filled in, so it stays without parts.
  std::vector<tracks::Shape> shapes(3);
  shapes[0].parts = {{{15.66, 10.60}, {15.70, 10.70}}};
  shapes[1].isArea = true;
  // The first ring is the outline and the second the hole. Each repeats its first point at the end
  // to close the ring.
  shapes[1].parts = {{{15.6, 10.6}, {15.6, 10.7}, {15.7, 10.7}, {15.6, 10.6}},
                     {{15.62, 10.65}, {15.62, 10.68}, {15.65, 10.68}, {15.62, 10.65}}};
  return shapes;
}

// Takes a single tile from the converting source. The check is not fatal: if the tile does not
// convert, the test is marked as failed and goes on with what was left in `converted`.
RouteTile Converted(TileNumbers tile) {
  RouteTile converted;
  const std::vector<TileNumbers> tiles = {tile};
  EXPECT_TRUE(ConvertedTilesOf(tiles)(converted));
  return converted;
}

struct Written {
  size_t count = 0;
  std::string bytes;
};

Written Coverage(FileFormat format, const std::vector<TileNumbers>& tiles,
                 const std::vector<tracks::Shape>& shapes = {}) {
  std::ostringstream out;
  Written written;
  // The name contains an ampersand and angle brackets, which XML text cannot hold as they are, so
  // the golden KML also covers their escaping.
  written.count =
      WriteCoverageFile(format, "R&D <line>.geojson", shapes, tiles, FileTarget::Stream(out));
  written.bytes = out.str();
  return written;
}

TEST(TileFiles, CoverageKmlHoldsTheShapesThenEachTileThatConverts) {
  // The tile that does not convert stands between two that do, so stopping at it would lose the
  // last one.
  const Written kml = Coverage(FileFormat::Kml, {kTile, kOutsideTile, kEastTile}, ThreeShapes());
  EXPECT_EQ(kml.count, 2u);
  EXPECT_EQ(kml.bytes,
            testing::ReadFile(testing::DataPath("services", "coverage_three_shapes.kml")));
}

TEST(TileFiles, CoverageGpxOfALoneTileIsTheOneTileFile) {
  std::ostringstream oneTile;
  // The expected texts come from the writers for one tile and for a route, so this test checks
  // which form is chosen, and the check at its end pins a part of the content.
  WriteTileFile(FileFormat::Gpx, kTilesDatasetName, Converted(kTile), FileTarget::Stream(oneTile));
  std::ostringstream route;
  const std::vector<RouteTile> twoTiles = {Converted(kTile), Converted(kEastTile)};
  WriteRouteFile(FileFormat::Gpx, kTilesDatasetName, exports::EachTileOf(twoTiles),
                 FileTarget::Stream(route));
  std::ostringstream empty;
  WriteRouteFile(FileFormat::Gpx, kTilesDatasetName, exports::EachTileOf({}),
                 FileTarget::Stream(empty));

  const struct {
    std::vector<TileNumbers> tiles;
    size_t count;
    std::string bytes;
  } cases[] = {
      {{kTile}, 1, oneTile.str()},
      {{kOutsideTile, kTile, kOutsideTile}, 1, oneTile.str()},
      {{kTile, kEastTile}, 2, route.str()},
      {{kOutsideTile, kTile, kOutsideTile, kEastTile}, 2, route.str()},
      {{kOutsideTile}, 0, empty.str()},
  };
  // The form follows from the tiles that convert, not from those given: three tiles of which one
  // converts give the single-tile file, and none gives an empty route.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tiles.size());
    const Written gpx = Coverage(FileFormat::Gpx, c.tiles);
    EXPECT_EQ(gpx.count, c.count);
    EXPECT_EQ(gpx.bytes, c.bytes);
  }
  // Pins how a corner is named: x and z each with a sign and six digits, then the corner's letter.
  EXPECT_NE(route.str().find("<name>w-005994+013000 D</name>"), std::string::npos);
}

TEST(TileFiles, ArgumentDashIsTheStreamAnythingElseAPath) {
  const testing::TemporaryFolder folder;
  const std::string path = folder.File("tile.kml");
  const RouteTile tile = Converted(kTile);
  std::ostringstream out;
  WriteTileFile(FileFormat::Kml, "n", tile, FileTarget::Argument(path, out));
  WriteTileFile(FileFormat::Kml, "n", tile, FileTarget::Argument("-", out));
  // Both calls were given the same stream. Had the first written to it as well as to the path, the
  // stream would hold the tile twice and differ from the file.
  EXPECT_EQ(testing::ReadFile(path), out.str());
  // Keeps the comparison above from passing with two empty outputs.
  EXPECT_NE(out.str().find("<name>n</name>"), std::string::npos);

  // The folder in this path does not exist, and the writer must report that instead of creating
  // it.
  const std::string missingFolder = folder.File("missing/tile.kml");
  EXPECT_THROW(WriteTileFile(FileFormat::Kml, "n", tile, FileTarget::Path(missingFolder)),
               FileCreateError);
}

}  // namespace
}  // namespace tilor::services
