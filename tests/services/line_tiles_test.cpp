// Line files into tiles: a GPX file and the chosen railway of an OSM file
// into one set of tiles for a margin, what stops the reading as values,
// an OSM file's warning, and cancelling.

#include "services/line_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "geodesy/tile_at_point.h"
#include "support/osm_test_map.h"
#include "support/test_files.h"

namespace tilor::services {
namespace {

using osm::testing::At;
using osm::testing::TestMap;
using Kind = LineFileProblem::Kind;

// A point that has no tile fails the test here, but the check is not fatal: numbers are still
// returned, and mismatches further on follow from this first failure.
geodesy::TileNumbers TileOf(geodesy::LatLon point) {
  const geodesy::TileAtPoint tile = geodesy::LocateTile(point);
  EXPECT_TRUE(tile.Present());
  return tile.location.numbers;
}

// The tiles within `margin` of any of `tiles`, sorted, each once.
std::vector<geodesy::TileNumbers> Around(const std::vector<geodesy::TileNumbers>& tiles,
                                         int32_t margin) {
  // The set keeps the tiles in order and drops those that two squares share, so the result can be
  // compared element by element with what the service returns. A margin m gives a square of 2m + 1
  // tiles a side round each tile: 1 tile for 0, 9 for 1 and 25 for 2.
  std::set<geodesy::TileNumbers> all;
  for (const geodesy::TileNumbers& tile : tiles) {
    for (int32_t dx = -margin; dx <= margin; ++dx) {
      for (int32_t dz = -margin; dz <= margin; ++dz) all.insert({tile.x + dx, tile.z + dz});
    }
  }
  return {all.begin(), all.end()};
}

// std::to_string writes six decimals, so a point read back can be off by half a millionth of a
// degree, about 6 cm of latitude. That does not disturb tests that compare tiles, but the points
// themselves would not compare exactly.
std::string GpxLine(geodesy::LatLon from, geodesy::LatLon to) {
  auto point = [](geodesy::LatLon p) {
    return "<trkpt lat=\"" + std::to_string(p.lat) + "\" lon=\"" + std::to_string(p.lon) + "\"/>";
  };
  return "<gpx version=\"1.1\"><trk><name>Spur</name><trkseg>" + point(from) + point(to) +
         "</trkseg></trk></gpx>";
}

// Two 60 m railways: 010 at the origin, 020 20 km north of it.
TestMap TwoRailways() {
  // Nodes are placed in metres east and north of the map's origin, as At places points, so a test
  // can name the ends of railway 010 as At(0, 0) and At(60, 0).
  TestMap map;
  map.AddNode(1, 0, 0);
  map.AddNode(2, 60, 0);
  map.AddNode(3, 0, 20000);
  map.AddNode(4, 60, 20000);
  map.ways = {{10, {1, 2}, {{"railway", "rail"}, {"ref", "010"}}},
              {20, {3, 4}, {{"railway", "rail"}, {"ref", "020"}}}};
  return map;
}

class LineTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gpx_ = folder_.File("spur.gpx");
    tilor::testing::WriteFile(gpx_, GpxLine(At(0, 8000), At(50, 8000)));
    osm_ = folder_.File("lines.osm.pbf");
    TwoRailways().Write(osm_);
  }
  LineFilesRequest Request(std::vector<std::string> files) const {
    // Margin and shapes keep their defaults, with which ReadLineFiles gives the coverage but no
    // tiles. A test that compares tiles has to set a margin first, even if it is 0.
    LineFilesRequest request;
    request.files = std::move(files);
    request.railway.selection.ref = "010";
    return request;
  }
  tilor::testing::TemporaryFolder folder_;
  std::string gpx_;
  std::string osm_;
};

TEST_F(LineTilesTest, ALineFileAndAChosenRailwayMakeOneSetOfTiles) {
  // Each line is a few dozen metres long, in one tile (checked here apart
  // from the coverage), and the railway 020 is not chosen.
  const geodesy::TileNumbers spur = TileOf(At(0, 8000));
  const geodesy::TileNumbers railway = TileOf(At(0, 0));
  ASSERT_EQ(TileOf(At(50, 8000)), spur);
  ASSERT_EQ(TileOf(At(60, 0)), railway);
  // If both lines shared a tile, a result that had lost one of them would still match.
  ASSERT_NE(spur, railway);
  for (const int32_t margin : {0, 2}) {
    LineFilesRequest request = Request({gpx_, osm_});
    request.margin = margin;
    // Shapes are asked for only in the round with margin 2; the round with margin 0 checks that
    // shapes and railway lines stay empty without the request.
    request.keepShapes = margin > 0;
    const LineTiles read = ReadLineFiles(request);
    ASSERT_EQ(read.outcome, LineTiles::Outcome::kRead) << margin;
    EXPECT_FALSE(read.problem);
    EXPECT_EQ(read.tiles.tiles, Around({spur, railway}, margin));
    // Two points come from the GPX line and two from railway 010. A count of 6 would mean that
    // railway 020 had been taken too.
    EXPECT_EQ(read.tiles.pointsRead, 4u);
    EXPECT_EQ(read.shapes.Shapes().size(), margin > 0 ? 2u : 0u);
    // The shapes hold both lines, the railway lines only the one from the OSM file. This check is
    // fatal because the first element is read below.
    ASSERT_EQ(read.railLines.size(), margin > 0 ? 1u : 0u);
    if (margin > 0) {
      EXPECT_EQ(read.railLines[0].ref, "010");
      EXPECT_EQ(read.shapes.Name(), "Spur");
    }
  }
  // The same lines held as points.
  const std::vector<exports::NamedLine> named = {{"spur", {At(0, 8000), At(50, 8000)}},
                                                 {"010", {At(0, 0), At(60, 0)}}};
  EXPECT_EQ(TilesOfNamedLines(named), Around({spur, railway}, 0));
  // Without a margin, no tiles but the coverage, which gives any.
  const LineTiles coverage = ReadLineFiles(Request({osm_, gpx_}));
  EXPECT_TRUE(coverage.tiles.tiles.empty());
  // The files are given in the opposite order here and the tiles stay the same. The margin is
  // applied to the coverage after the reading, so one reading can serve several margins.
  EXPECT_EQ(coverage.coverage.Result(1).tiles, Around({spur, railway}, 1));
}

TEST_F(LineTilesTest, StandardInputIsReadWhereItsNameStands) {
  std::istringstream in(GpxLine(At(0, 0), At(60, 0)));
  LineFilesRequest request = Request({"-"});
  // The entry in the file list that equals this name is taken from the stream instead of from
  // disk. The stream belongs to the test and must outlive the call, as the request holds only a
  // pointer to it.
  request.standardInputFile = "-";
  request.standardInputName = "standard input";
  request.standardInput = &in;
  request.margin = 0;
  const LineTiles read = ReadLineFiles(request);
  ASSERT_EQ(read.outcome, LineTiles::Outcome::kRead);
  EXPECT_EQ(read.tiles.tiles, std::vector{TileOf(At(0, 0))});
}

TEST_F(LineTilesTest, TheFirstProblemStopsTheReadingAndNamesItsFile) {
  TestMap zigzag;
  // Odd nodes lie at longitude 0 and even ones at 179, all on the equator. Each of the three legs
  // is then about 19,900 km and the way nearly 60,000 km, which takes four nodes to pass the
  // longest railway allowed.
  for (int64_t id = 1; id <= 4; ++id)
    zigzag.nodes.push_back({id, {0.0, id % 2 == 0 ? 179.0 : 0.0}, {}});
  zigzag.ways = {{1, {1, 2, 3, 4}, {{"railway", "rail"}, {"ref", "Z9"}}}};
  const std::string zigzagPath = folder_.File("zigzag.osm");
  zigzag.Write(zigzagPath);
  const std::string missing = folder_.File("missing.gpx");
  const std::string broken = folder_.File("broken.gpx");
  // The text ends with its elements still open, so the file exists and can be opened but is not
  // well-formed XML.
  tilor::testing::WriteFile(broken, "<gpx version=\"1.1\"><trk>");

  struct Case {
    std::vector<std::string> files;
    std::string ref;
    std::optional<int64_t> relation;
    Kind kind;
    std::string file;
    bool osmFile;
  };
  // In the first case a good file stands before the missing one and another after it, so the
  // problem must name the middle file. The ref 999 is in no way of the map, and relation 5 does
  // not exist, as the map holds only ways.
  const std::vector<Case> cases = {
      {{gpx_, missing, osm_}, "010", {}, Kind::kUnreadable, missing, false},
      {{broken}, "010", {}, Kind::kUnreadable, broken, false},
      {{gpx_, osm_}, "999", {}, Kind::kNoRailway, osm_, true},
      {{osm_}, "", 5, Kind::kNoSuchRailway, osm_, true},
      {{zigzagPath}, "Z9", {}, Kind::kRailwayTooLong, zigzagPath, true},
  };
  for (const Case& c : cases) {
    LineFilesRequest request = Request(c.files);
    request.railway.selection.ref = c.ref;
    request.railway.selection.relation = c.relation;
    request.margin = 0;
    const LineTiles read = ReadLineFiles(request);
    EXPECT_EQ(read.outcome, LineTiles::Outcome::kFailed) << c.file;
    ASSERT_TRUE(read.problem) << c.file;
    EXPECT_EQ(read.problem->kind, c.kind) << c.file;
    EXPECT_EQ(read.problem->file, c.file);
    EXPECT_EQ(read.problem->osmFile, c.osmFile) << c.file;
    // Tiles of files read before the problem are not handed out: in the first case the GPX line
    // had already been read.
    EXPECT_TRUE(read.tiles.tiles.empty()) << c.file;
    // The read error goes with an unreadable line file only; a railway that is absent or too long
    // is a problem of a file that was read well.
    EXPECT_EQ(read.problem->readError.has_value(), c.kind == Kind::kUnreadable) << c.file;
    if (read.problem->readError) {
      EXPECT_EQ(read.problem->readError->file(), c.file);
    }
    if (c.kind == Kind::kNoSuchRailway) {
      EXPECT_NE(read.problem->detail, "");
    }
    if (c.kind == Kind::kRailwayTooLong) {
      EXPECT_EQ(read.problem->railway.ref, "Z9");
      EXPECT_GT(read.problem->railway.length, osm::kLongestRailway);
    }
  }
}

TEST_F(LineTilesTest, WaysLackingNodesAreAWarningOfTheirFile) {
  TestMap map = TwoRailways();
  // Node 999 is not in the map, so this way has one located node and cannot form a line. It
  // carries the chosen ref, yet the reading succeeds with a warning, and the tiles are those of
  // the two complete lines.
  map.ways.push_back({30, {1, 999}, {{"railway", "rail"}, {"ref", "010"}}});
  const std::string cut = folder_.File("cut.osm.pbf");
  map.Write(cut);
  LineFilesRequest request = Request({gpx_, cut});
  request.margin = 0;
  const LineTiles read = ReadLineFiles(request);
  ASSERT_EQ(read.outcome, LineTiles::Outcome::kRead);
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_EQ(read.warnings[0].file, cut);
  EXPECT_EQ(read.warnings[0].waysWithoutLocations, 1u);
  EXPECT_EQ(read.tiles.tiles, Around({TileOf(At(0, 8000)), TileOf(At(0, 0))}, 0));
  const RailwayFileRead railways = ReadRailways(cut, {});
  ASSERT_TRUE(railways.warning);
  EXPECT_EQ(railways.warning->waysWithoutLocations, 1u);
  // Only the two complete ways are listed; way 30 shows up in the warning's count alone.
  EXPECT_EQ(railways.data->ways.size(), 2u);
}

// An OSM file's railways alone, for a front end to list: what the file
// holds, or why not.
TEST_F(LineTilesTest, TheRailwaysOfAnOsmFileComeWithTheirWarningOrProblem) {
  const RailwayFileRead read = ReadRailways(osm_, {});
  ASSERT_EQ(read.outcome, LineTiles::Outcome::kRead);
  ASSERT_TRUE(read.data);
  // No selection is applied here: railway 020 is listed beside 010.
  EXPECT_EQ(read.data->ways.size(), 2u);
  EXPECT_FALSE(read.warning);
  EXPECT_FALSE(read.problem);

  const std::string missing = folder_.File("missing.osm.pbf");
  const RailwayFileRead failed = ReadRailways(missing, {});
  EXPECT_EQ(failed.outcome, LineTiles::Outcome::kFailed);
  EXPECT_FALSE(failed.data);
  ASSERT_TRUE(failed.problem);
  EXPECT_EQ(failed.problem->kind, Kind::kUnreadable);
  EXPECT_EQ(failed.problem->file, missing);
  // An OSM file reports its failure in a field of its own, apart from the read error that line
  // files use.
  ASSERT_TRUE(failed.problem->osmReadError);
  EXPECT_EQ(failed.problem->osmReadError->id(), osm::OsmProblem::kCannotOpen);

  std::atomic<bool> cancel = true;
  const RailwayFileRead cancelled = ReadRailways(osm_, {}, {}, &cancel);
  EXPECT_EQ(cancelled.outcome, LineTiles::Outcome::kCancelled);
  EXPECT_FALSE(cancelled.data);
  EXPECT_FALSE(cancelled.problem);
}

TEST_F(LineTilesTest, CancellingStopsWithoutAProblem) {
  // Set before the reading, and while an OSM file is read (from its progress).
  for (const bool during : {false, true}) {
    for (const std::string& file : {gpx_, osm_}) {
      // The flag would never be set for this pair, and the reading would run to its end.
      if (during && file == gpx_) continue;  // a line file tells no progress
      std::atomic<bool> cancel = !during;
      LineFilesRequest request = Request({file, gpx_});
      request.margin = 0;
      bool heard = false;
      const LineTiles read = ReadLineFiles(
          request,
          [&](std::size_t index, uint64_t, uint64_t) {
            // The OSM file is the first of the request, so progress heard for index 1 would mean
            // that the reading went on after cancelling.
            EXPECT_EQ(index, 0u);
            heard = true;
            cancel = true;
          },
          &cancel);
      EXPECT_EQ(read.outcome, LineTiles::Outcome::kCancelled) << file << during;
      EXPECT_FALSE(read.problem);
      EXPECT_TRUE(read.tiles.tiles.empty());
      if (during) {
        // Without this check, a reading that was cancelled for another reason, with the callback
        // never called, would pass.
        EXPECT_TRUE(heard);
      }
    }
  }
  osm::RailLine line;
  line.points = {At(0, 0), At(60, 0)};
  std::atomic<bool> cancel = true;
  const LineTiles cancelled = RailLineTiles({line}, &cancel);
  EXPECT_EQ(cancelled.outcome, LineTiles::Outcome::kCancelled);
  EXPECT_TRUE(cancelled.railLines.empty());
  // Lines already in memory give coverage, railway lines and shapes without a request. The
  // cancelled call before it returned none of the railway lines.
  const LineTiles read = RailLineTiles({line});
  ASSERT_EQ(read.outcome, LineTiles::Outcome::kRead);
  EXPECT_EQ(read.coverage.Result(0).tiles, std::vector{TileOf(At(0, 0))});
  EXPECT_EQ(read.railLines.size(), 1u);
  EXPECT_EQ(read.shapes.Shapes().size(), 1u);
}

}  // namespace
}  // namespace tilor::services
