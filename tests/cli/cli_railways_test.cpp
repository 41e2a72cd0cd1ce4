// tilor-cli railways, profile and cover on OSM files that the tests write:
// the listing, the profile's table, the tiles of a chosen railway, and
// refusals of broken files and selections that find nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli_test_support.h"
#include "osm_test_map.h"
#include "terrain/synthetic_dem.h"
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
