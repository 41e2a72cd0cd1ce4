// tilor-cli railways, profile and cover on OSM files that the tests write:
// the listing, the profile's table, the tiles of a chosen railway, and
// refusals of broken files and selections that find nothing.

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_test_support.h"
#include "support/osm_test_map.h"
#include "support/synthetic_dem.h"
#include "tracks/shape_collection.h"
#include "tracks/track_file.h"

namespace tilor::cli {
namespace {

using osm::testing::At;
using osm::testing::TestMap;
using testing::RunCommand;
using testing::TemporaryFolder;

// Line 010: three ways 3 km east, a node every 100 m, the route relation 100
// over them and a station 30 m beside km 1; line 020 elsewhere, 500 m long.
TestMap TwoLines() {
  TestMap map;
  for (int i = 0; i <= 30; ++i) map.AddNode(1 + i, 100.0 * i, 0);
  for (int i = 0; i <= 5; ++i) map.AddNode(101 + i, 100.0 * i, 5000);
  map.AddNode(200, 1000, 30, {{"railway", "station"}, {"name", "Alpha"}});
  auto nodes = [](int64_t from, int64_t to) {
    std::vector<int64_t> ids;
    for (int64_t id = from; id <= to; ++id) ids.push_back(id);
    return ids;
  };
  map.ways = {{10, nodes(11, 21), {{"railway", "rail"}, {"ref", "010"}}},
              {11, nodes(1, 11), {{"railway", "rail"}, {"ref", "010"}}},
              {12, nodes(21, 31), {{"railway", "rail"}, {"ref", "010"}, {"bridge", "yes"}}},
              {20, nodes(101, 106), {{"railway", "rail"}, {"ref", "020"}}}};
  map.relations = {{100,
                    {11, 10, 12},
                    {{"type", "route"}, {"route", "train"}, {"ref", "010"}, {"name", "Main"}}}};
  return map;
}

class CliRailwaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pbf_ = folder_.File("lines.osm.pbf");
    TwoLines().Write(pbf_);
  }
  TemporaryFolder folder_;
  std::string pbf_;
};

TEST_F(CliRailwaysTest, ListsRoutesAndLines) {
  const auto run = RunCommand({"railways", pbf_});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out,
            "route 100\t010\tMain\t3.000 km\t0 gaps\n"
            "line\t010\t-\t3.000 km\t1 piece\n"
            "line\t020\t-\t0.500 km\t1 piece\n");
  EXPECT_EQ(RunCommand({"railways", pbf_, "--ref", "020"}).out,
            "line\t020\t-\t0.500 km\t1 piece\n");
}

TEST_F(CliRailwaysTest, ProfileTableEveryStepWithStationAndBridge) {
  const auto run = RunCommand({"profile", pbf_, "--relation", "100", "--step", "500", "--csv"});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < run.out.size()) {
    const size_t end = run.out.find('\n', start);
    rows.push_back(run.out.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0],
            "chainage_km,lat,lon,tile_x,tile_z,tile,radius_m,height_m,gradient_permille,structure,"
            "station,east_m,north_m,heading_deg");
  EXPECT_TRUE(rows[1].starts_with("0.000,50.0000000,14.5000000,")) << rows[1];
  EXPECT_TRUE(rows[3].starts_with("1.000,")) << rows[3];
  EXPECT_NE(rows[3].find(",straight,,,,Alpha,"), std::string::npos) << rows[3];
  EXPECT_NE(rows[6].find(",straight,,,bridge,,"), std::string::npos) << rows[6];
  EXPECT_TRUE(rows[7].starts_with("3.000,")) << rows[7];
}

TEST_F(CliRailwaysTest, ProfileAsJsonNamesStationsAndTiles) {
  const auto run = RunCommand({"profile", pbf_, "--ref", "010", "--json"});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_NE(run.out.find("\"relation\": 100"), std::string::npos) << run.out.substr(0, 200);
  const std::string station = "\"stations\": [{\"id\": 200, \"name\": \"Alpha\", \"km\": ";
  const size_t at = run.out.find(station);
  ASSERT_NE(at, std::string::npos) << run.out.substr(run.out.find("\"stations\""));
  EXPECT_NEAR(std::stod(run.out.substr(at + station.size())), 1.0, 1e-3);
}

TEST_F(CliRailwaysTest, CoverOfARailwayIsCoverOfItsLine) {
  const std::string geojson = "{\"type\": \"LineString\", \"coordinates\": [[" +
                              std::to_string(At(0, 0).lon) + ", " + std::to_string(At(0, 0).lat) +
                              "], [" + std::to_string(At(3000, 0).lon) + ", " +
                              std::to_string(At(3000, 0).lat) + "]]}";
  folder_.Write("line.geojson", geojson);
  const auto osm = RunCommand({"cover", pbf_, "--ref", "010", "--margin", "1"});
  const auto line = RunCommand({"cover", folder_.File("line.geojson"), "--margin", "1"});
  ASSERT_EQ(osm.status, kExitSuccess) << osm.err;
  EXPECT_EQ(osm.out, line.out);
  EXPECT_FALSE(osm.out.empty());
  // The elevation cells that terrain --cover needs for them, likewise.
  const auto osmCells = RunCommand({"terrain", "--cover", pbf_, "--ref", "010", "--list-cells"});
  const auto lineCells =
      RunCommand({"terrain", "--cover", folder_.File("line.geojson"), "--list-cells"});
  ASSERT_EQ(osmCells.status, kExitSuccess) << osmCells.err;
  EXPECT_EQ(osmCells.out, lineCells.out);
  EXPECT_NE(osmCells.out.find("N50E014 missing\n"), std::string::npos) << osmCells.out;
}

TEST_F(CliRailwaysTest, WritesTheChosenLineWithItsStation) {
  const std::pair<std::string, std::string> files[] = {
      {"--gpx", "route.gpx"}, {"--kml", "route.kml"}, {"--geojson", "route.geojson"}};
  for (const auto& [option, name] : files) {
    SCOPED_TRACE(option);
    const std::string path = folder_.File(name);
    const auto run = RunCommand({"railways", pbf_, "--relation", "100", option, path});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "Wrote 1 line and 1 station to " + path + "\n");
    // The file reads back, through the program's own line readers, as the
    // line (GeoJSON adds the outlines of the tiles it crosses, as areas).
    tracks::ShapeCollection shapes;
    tracks::ReadTrackFile(path, shapes);
    std::vector<tracks::Shape> lines;
    for (const tracks::Shape& shape : shapes.Shapes()) {
      if (!shape.isArea) lines.push_back(shape);
    }
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].parts[0].size(), 31u);
    EXPECT_NEAR(lines[0].parts[0].back().lon, At(3000, 0).lon, 1e-7);
  }
  EXPECT_EQ(testing::ValidateFile(folder_.File("route.gpx"), "gpx.xsd").status, 0);
  EXPECT_EQ(testing::ValidateFile(folder_.File("route.kml"), "ogckml22.xsd").status, 0);
  EXPECT_NE(testing::ReadFile(folder_.File("route.geojson"))
                .find("\"name\": \"Alpha\"}, "
                      "\"geometry\": {\"type\": \"Point\""),
            std::string::npos);
}

TEST_F(CliRailwaysTest, ProfileTakesHeightsFromElevationFiles) {
  // Ground rising 1000 m per degree of longitude, so 3 km east climb ~42 m.
  auto ground = [](double, double lon) { return 300 + 1000 * (lon - osm::testing::kOrigin.lon); };
  terrain::testing::WriteGeographicTiff(folder_.File("dem.tif"), {49.9, 14.4, 50.1, 14.7}, 1200,
                                        ground);
  const auto run = RunCommand({"profile", pbf_, "--relation", "100", "--step", "1000", "--dem",
                               folder_.File("dem.tif"), "--csv"});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  // chainage_km,lat,lon,tile_x,tile_z,tile,radius_m,height_m,gradient_permille,...
  size_t row = 0;
  for (size_t start = run.out.find('\n') + 1; start < run.out.size(); ++row) {
    const size_t end = run.out.find('\n', start);
    std::vector<std::string> fields;
    for (size_t from = start; from <= end;) {
      const size_t comma = std::min(run.out.find(',', from), end);
      fields.push_back(run.out.substr(from, comma - from));
      from = comma + 1;
    }
    start = end + 1;
    const double x = 1000.0 * row;
    const double slope = 1000 * (At(x + 50, 0).lon - At(x - 50, 0).lon) / 100 * 1000;
    EXPECT_NEAR(std::stod(fields[7]), ground(0, At(x, 0).lon), 0.1) << fields[0];
    // At the ends the base is half as long, but the ground is a plane.
    EXPECT_NEAR(std::stod(fields[8]), slope, 0.1) << fields[0];
  }
  EXPECT_EQ(row, 4u);
}

// Names and refs with control characters are shown escaped, and a route
// whose member ways the file holds only in part says how many are missing,
// in the listing and once in the profile; a complete route says nothing more.
TEST_F(CliRailwaysTest, HostileTextIsEscapedAndARouteInPartSaysWhatIsMissing) {
  TestMap map = TwoLines();
  map.ways.push_back({30, {101, 102, 103}, {{"railway", "rail"}}});
  map.relations.push_back({300,
                           {30, 998, 999},
                           {{"type", "route"},
                            {"route", "train"},
                            {"ref", "R\x1b]0;owned\a2"},
                            {"name", "A\tB\r\nC\\"}}});
  const std::string path = folder_.File("partial.osm.pbf");  // XML cannot hold them
  map.Write(path);

  const auto list = RunCommand({"railways", path});
  ASSERT_EQ(list.status, kExitSuccess) << list.err;
  EXPECT_NE(list.out.find("route 100\t010\tMain\t3.000 km\t0 gaps\n"), std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("route 300\tR\\x1B]0;owned\\x072\tA\\x09B\\x0D\\x0AC\\\\\t0.200 km in "
                          "this file; 2 of 3 members missing\t0 gaps\n"),
            std::string::npos)
      << list.out;
  for (const char control : {'\x1b', '\a', '\r'}) {
    EXPECT_EQ(list.out.find(control), std::string::npos) << int(control);
  }

  const auto text = RunCommand({"profile", path, "--relation", "300"});
  ASSERT_EQ(text.status, kExitSuccess) << text.err;
  EXPECT_TRUE(text.out.starts_with("line R\\x1B]0;owned\\x072 A\\x09B")) << text.out;
  const std::string warning = "0.200 km in this file; 2 of 3 members missing";
  const size_t first = text.err.find(warning);
  ASSERT_NE(first, std::string::npos) << text.err;
  EXPECT_EQ(text.err.find(warning, first + 1), std::string::npos) << text.err;
  const auto json = RunCommand({"profile", path, "--relation", "300", "--json"});
  EXPECT_NE(json.out.find("\"members\": 3, \"members_missing\": 2"), std::string::npos)
      << json.out.substr(0, 300);
  EXPECT_NE(json.out.find("\"name\": \"A\\u0009B\\u000d\\u000aC\\\\\""), std::string::npos)
      << json.out.substr(0, 300);
  const auto complete = RunCommand({"profile", pbf_, "--relation", "100"});
  EXPECT_EQ(complete.err.find("missing"), std::string::npos) << complete.err;
  const auto csv = RunCommand({"profile", path, "--relation", "300", "--csv"});
  EXPECT_EQ(csv.status, kExitSuccess) << csv.err;
}

// Nodes half the world apart joined by one way make a "railway" of tens of
// thousands of km: refused, by name, before its profile or tiles are made.
TEST_F(CliRailwaysTest, ARailwayLongerThanAnyOnEarthIsRefused) {
  TestMap map;
  std::vector<int64_t> zigzag;
  for (int64_t id = 1; id <= 4; ++id) {
    map.nodes.push_back({id, {0.0, id % 2 == 0 ? 179.0 : 0.0}, {}});
    zigzag.push_back(id);
  }
  map.ways = {{1, zigzag, {{"railway", "rail"}, {"ref", "Z9"}}}};
  const std::string path = folder_.File("zigzag.osm");
  map.Write(path);
  for (const std::string command : {"profile", "cover"}) {
    const auto run = RunCommand({command, path, "--ref", "Z9"});
    EXPECT_EQ(run.status, kExitRefused) << command;
    EXPECT_NE(run.err.find("the railway Z9 is 59"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("longer than any railway on Earth"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

// A buffer that takes nothing: the output is lost from the first byte, as
// behind a closed pipe.
class LostOutput : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// Once the output is lost, the profile stops: a railway of 20,000 km at a
// point a metre would otherwise run for long (the test's time limit).
TEST_F(CliRailwaysTest, AProfileStopsWhenItsOutputIsLost) {
  TestMap map;
  map.nodes = {{1, {0.0, 0.0}, {}}, {2, {0.0, 179.5}, {}}};
  map.ways = {{1, {1, 2}, {{"railway", "rail"}}}};
  const std::string path = folder_.File("long.osm");
  map.Write(path);
  for (const std::string format : {"--csv", "--json", "--text"}) {
    LostOutput lost;
    std::ostream out(&lost);
    std::ostringstream err;
    std::vector<std::string> args = {"profile", path, "--step", "1"};
    if (format != "--text") args.push_back(format);
    EXPECT_EQ(RunCli(args, out, err), kExitRefused) << format;
    EXPECT_FALSE(err.str().empty());
  }
}

TEST_F(CliRailwaysTest, RefusalsSayWhy) {
  const std::string bytes = testing::ReadFile(pbf_);
  folder_.Write("cut.osm.pbf", bytes.substr(0, bytes.size() - 40));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"railways", folder_.File("cut.osm.pbf")}, kExitRefused, "the OSM data cannot be read"},
      {{"profile", pbf_, "--relation", "5"}, kExitRefused, "No railway found"},
      {{"railways", pbf_, "--kind", "tram"}, kExitRefused, "No railway found"},
      {{"railways", pbf_, "--bbox", "50,14,49,15"}, kExitUsage, "--bbox"},
      {{"profile", pbf_, "--step", "0"}, kExitUsage, "--step"},
      {{"railways"}, kExitUsage, "FILE"},
  };
  for (const Case& c : cases) {
    const auto run = RunCommand(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.front() << ' ' << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tilor::cli
