// Reading railways from OSM XML, PBF, bzip2 XML and Overpass JSON: the same
// ways, routes and stations from each, the tag filter, and clear errors for
// files that are not OSM data or are cut short.

#include <bzlib.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "osm/osm_read_error.h"
#include "osm/overpass_reader.h"
#include "osm/railway_file.h"
#include "support/osm_test_map.h"
#include "support/test_files.h"
#include "tracks/cancellable_sink.h"
#include "tracks/xml_stream.h"

namespace tilor::osm {
namespace {

using testing::TestMap;
using tilor::testing::TemporaryFolder;

// Two rail ways (one a bridge), a tram, a siding, a road, a station, a train
// route and a relation that is no route.
TestMap MixedScene() {
  TestMap map;
  for (int i = 1; i <= 7; ++i) map.AddNode(i, 100.0 * (i - 1), 0);
  map.AddNode(8, 150, 40, {{"railway", "station"}, {"name", "Alpha"}});
  map.AddNode(9, 400, 40, {{"public_transport", "station"}, {"name", "Beta"}});
  map.ways = {
      {10, {1, 2}, {{"railway", "rail"}, {"ref", "010"}, {"name", "Main"}, {"bridge", "yes"}}},
      {11, {2, 3, 4}, {{"railway", "rail"}, {"ref", "010"}, {"tunnel", "no"}}},
      {12, {5, 6}, {{"railway", "tram"}}},
      {13, {4, 7}, {{"railway", "rail"}, {"service", "siding"}}},
      {14, {6, 7}, {{"highway", "primary"}}},
  };
  map.relations = {{100, {11, 10}, {{"type", "route"}, {"route", "train"}, {"ref", "R1"}}},
                   {101, {14}, {{"type", "multipolygon"}}}};
  return map;
}

// "id kind ref name structure points" for each way, in the order read.
std::string Summary(const RailwayData& data) {
  std::string text;
  for (const RailWay& way : data.ways) {
    text += std::to_string(way.id) + ' ' + way.kind + ' ' + way.ref + ' ' + way.name + ' ' +
            std::to_string(int(way.structure)) + ' ' + std::to_string(way.points.size()) + '\n';
  }
  for (const RailRelation& relation : data.relations) {
    text += "route " + std::to_string(relation.id) + ' ' + relation.ref;
    for (const int64_t way : relation.wayMembers) text += ' ' + std::to_string(way);
    text += '\n';
  }
  for (const Station& station : data.stations) text += "station " + station.name + '\n';
  return text;
}

constexpr const char* kFormats[] = {"scene.osm", "scene.osm.pbf", "scene.osm.bz2", "scene.json"};

RailwayData ReadScene(const TestMap& map, const std::string& name, const RailwayFilter& filter) {
  const TemporaryFolder folder;
  const std::string path = folder.File(name);
  if (name.ends_with(".json")) {
    folder.Write(name, map.OverpassJson());
  } else {
    map.Write(path);
  }
  return ReadRailwayFile(path, filter);
}

TEST(RailwayReaderTest, EveryFormatKeepsTheSameRailways) {
  const TestMap map = MixedScene();
  for (const char* name : kFormats) {
    SCOPED_TRACE(name);
    const RailwayData data = ReadScene(map, name, RailwayFilter({}));
    EXPECT_EQ(Summary(data),
              "10 rail 010 Main 1 2\n"
              "11 rail 010  0 3\n"
              "route 100 R1 11 10\n"
              "station Alpha\n"
              "station Beta\n");
    ASSERT_EQ(data.ways.size(), 2u);
    EXPECT_EQ(data.ways[1].nodes, (std::vector<int64_t>{2, 3, 4}));
    EXPECT_NEAR(data.ways[1].points[2].lat, map.nodes[3].point.lat, 1e-7);
    EXPECT_NEAR(data.ways[1].points[2].lon, map.nodes[3].point.lon, 1e-7);
  }
}

// A route's member ways that the file lacks are counted in every format; a
// member the file holds as a railway of another kind is not missing.
TEST(RailwayReaderTest, MembersMissingFromTheFileAreCounted) {
  TestMap map = MixedScene();
  map.relations.push_back(
      {102, {11, 12, 998, 10, 999}, {{"type", "route"}, {"route", "train"}, {"ref", "R2"}}});
  for (const char* name : kFormats) {
    SCOPED_TRACE(name);
    const RailwayData data = ReadScene(map, name, RailwayFilter({}));
    ASSERT_EQ(data.relations.size(), 2u);
    EXPECT_EQ(data.relations[0].membersMissing, 0u);
    EXPECT_EQ(data.relations[1].membersMissing, 2u);
  }
}

// The bytes of `xml` compressed with bzip2.
std::string Bzip2(const std::string& xml) {
  unsigned int size = static_cast<unsigned int>(xml.size() + xml.size() / 100 + 600);
  std::string compressed(size, '\0');
  std::string input = xml;
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(compressed.data(), &size, input.data(),
                                     static_cast<unsigned int>(input.size()), 9, 0, 0),
            BZ_OK);
  compressed.resize(size);
  return compressed;
}

// A token of OSM XML (an attribute's value, a run of text) longer than the
// line readers' markup limit is refused, plain or compressed, before the XML
// parser has to hold it; a long run well below the limit still reads.
TEST(RailwayReaderTest, AnOverlongXmlTokenIsRefused) {
  const TemporaryFolder folder;
  MixedScene().Write(folder.File("scene.osm"));
  const std::string scene = tilor::testing::ReadFile(folder.File("scene.osm"));
  const size_t wayEnd = scene.find("</way>");
  ASSERT_NE(wayEnd, std::string::npos);
  // Inserted into the first way, or between two elements.
  auto with = [&](const std::string& inserted) {
    return scene.substr(0, wayEnd) + inserted + scene.substr(wayEnd);
  };
  const size_t tooLong = tracks::kMaxMarkupBytes + 1024;
  const std::string longValue = with("<tag k=\"note\" v=\"" + std::string(tooLong, 'x') + "\"/>");
  const std::string longText = with(std::string(tooLong, ' '));
  folder.Write("value.osm", longValue);
  folder.Write("value.osm.bz2", Bzip2(longValue));
  folder.Write("text.osm", longText);
  folder.Write("text.osm.bz2", Bzip2(longText));
  for (const char* name : {"value.osm", "value.osm.bz2", "text.osm", "text.osm.bz2"}) {
    SCOPED_TRACE(name);
    try {
      ReadRailwayFile(folder.File(name), RailwayFilter({}));
      ADD_FAILURE() << "read without error";
    } catch (const OsmReadError& error) {
      EXPECT_EQ(error.id(), OsmProblem::kXmlMarkupTooLong) << error.what();
    }
  }
  folder.Write("fine.osm.bz2", Bzip2(with(std::string(tracks::kMaxMarkupBytes / 2, ' '))));
  EXPECT_EQ(ReadRailwayFile(folder.File("fine.osm.bz2"), RailwayFilter({})).ways.size(), 2u);
}

// A reading the window gives up stops as cancelled in every format, never
// as a file that could not be read.
TEST(RailwayReaderTest, AGivenUpReadingStopsAsCancelled) {
  const TemporaryFolder folder;
  const std::atomic<bool> cancel = true;
  for (const char* name : kFormats) {
    SCOPED_TRACE(name);
    if (std::string_view(name).ends_with(".json")) {
      folder.Write(name, MixedScene().OverpassJson());
    } else {
      MixedScene().Write(folder.File(name));
    }
    EXPECT_THROW(ReadRailwayFile(folder.File(name), RailwayFilter({}), {}, &cancel),
                 tracks::ReadCancelled);
    const std::atomic<bool> go = false;
    EXPECT_EQ(ReadRailwayFile(folder.File(name), RailwayFilter({}), {}, &go).ways.size(), 2u);
  }
}

TEST(RailwayReaderTest, KindsAndSidingsAreChosen) {
  const TestMap map = MixedScene();
  for (const char* name : {"scene.osm.pbf", "scene.json"}) {
    SCOPED_TRACE(name);
    const RailwayData trams = ReadScene(map, name, RailwayFilter({{"tram"}, false}));
    ASSERT_EQ(trams.ways.size(), 1u);
    EXPECT_EQ(trams.ways[0].id, 12);
    const RailwayData all = ReadScene(map, name, RailwayFilter({{"rail", "tram"}, true}));
    EXPECT_EQ(all.ways.size(), 4u);
  }
}

TEST(RailwayReaderTest, WaysWithNodesMissingFromAnExtractAreCounted) {
  TestMap map = MixedScene();
  map.ways.push_back({15, {1, 999}, {{"railway", "rail"}}});
  const RailwayData data = ReadScene(map, "cut.osm.pbf", RailwayFilter({}));
  EXPECT_EQ(data.ways.size(), 2u);
  EXPECT_EQ(data.waysWithoutLocations, 1u);
}

// More nodes than a PBF block holds, a railway whose last node and a station
// come from the last of them: a file marked sorted by type is read to its
// last node however early its nodes end, and one not marked is read through.
// The progress heard only grows and ends at both passes' bytes.
TEST(RailwayReaderTest, NodesOfEveryBlockAreFoundSortedOrNot) {
  constexpr int64_t kNodes = 20'000;
  TestMap map;
  for (int64_t id = 1; id <= kNodes; ++id) map.AddNode(id, double(id % 200), double(id / 200));
  map.nodes.back().tags = {{"railway", "halt"}, {"name", "Last"}};
  map.ways = {{1, {1, kNodes / 2, kNodes}, {{"railway", "rail"}}}, {2, {5, 6}, {{"highway", "x"}}}};
  for (const bool sorted : {true, false}) {
    SCOPED_TRACE(sorted);
    map.markedSorted = sorted;
    const TemporaryFolder folder;
    const std::string path = folder.File("big.osm.pbf");
    map.Write(path);
    std::vector<std::pair<uint64_t, uint64_t>> heard;
    const RailwayData data =
        ReadRailwayFile(path, RailwayFilter({}),
                        [&](uint64_t done, uint64_t total) { heard.emplace_back(done, total); });
    EXPECT_EQ(Summary(data), "1 rail   0 3\nstation Last\n");
    ASSERT_EQ(data.ways.size(), 1u);
    EXPECT_NEAR(data.ways[0].points[2].lat, map.nodes.back().point.lat, 1e-7);
    const uint64_t bytes = std::filesystem::file_size(path);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), std::make_pair(2 * bytes, 2 * bytes));
    for (size_t k = 1; k < heard.size(); ++k) EXPECT_LE(heard[k - 1].first, heard[k].first);
  }
}

TEST(RailwayReaderTest, OverpassWaysWithoutNodeIdsJoinByCoordinates) {
  const std::string json = R"({"elements": [
    {"type": "way", "id": 1, "tags": {"railway": "rail"},
     "geometry": [{"lat": 50.0, "lon": 14.0}, {"lat": 50.001, "lon": 14.001}]},
    {"type": "way", "id": 2, "tags": {"railway": "rail"},
     "geometry": [{"lat": 50.001, "lon": 14.001}, {"lat": 50.002, "lon": 14.0}]},
    {"type": "way", "id": 3, "tags": {"railway": "rail"},
     "geometry": [{"lat": 50.002, "lon": 14.0}, null]}]})";
  const RailwayData data = ReadOverpassJson(json, "q.json", RailwayFilter({}));
  ASSERT_EQ(data.ways.size(), 2u);
  EXPECT_EQ(data.ways[0].nodes.back(), data.ways[1].nodes.front());
  EXPECT_NE(data.ways[0].nodes.front(), data.ways[1].nodes.back());
  EXPECT_EQ(data.waysWithoutLocations, 1u);
}

struct BadFile {
  const char* name;
  std::string bytes;
  OsmProblem problem;
};

TEST(RailwayReaderTest, BrokenFilesAreRefusedWithTheirProblem) {
  const TemporaryFolder folder;
  const TestMap map = MixedScene();
  std::vector<BadFile> cases;
  for (const char* name : {"whole.osm", "whole.osm.pbf", "whole.osm.bz2"}) {
    map.Write(folder.File(name));
    const std::string bytes = tilor::testing::ReadFile(folder.File(name));
    cases.push_back({name, bytes.substr(0, bytes.size() / 2), OsmProblem::kUnreadable});
  }
  cases.push_back({"text.osm", "this is no map\n", OsmProblem::kUnknownFormat});
  cases.push_back({"geo.json", R"({"type": "LineString"})", OsmProblem::kUnknownFormat});
  cases.push_back({"cut.json", R"({"elements": [{"type": "node")", OsmProblem::kOverpassInvalid});
  cases.push_back({"type.json", R"({"elements": [{"type": "way", "id": "x", "tags": {"railway":
      "rail"}, "geometry": []}]})",
                   OsmProblem::kOverpassInvalid});
  cases.push_back({"list.json", R"({"elements": 5})", OsmProblem::kOverpassNoElements});
  cases.push_back({"bare.json", R"({"elements": [{"type": "way", "id": 7, "tags": {"railway":
      "rail"}}]})",
                   OsmProblem::kOverpassNoGeometry});
  cases.push_back({"far.json", R"({"elements": [{"type": "way", "id": 7, "tags": {"railway":
      "rail"}, "geometry": [{"lat": 91, "lon": 0}, {"lat": 0, "lon": 0}]}]})",
                   OsmProblem::kOutOfRange});
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.name);
    const std::string path = folder.File(std::string("bad-") + bad.name);
    folder.Write(std::string("bad-") + bad.name, bad.bytes);
    try {
      ReadRailwayFile(path, RailwayFilter({}));
      ADD_FAILURE() << "read without error";
    } catch (const OsmReadError& error) {
      EXPECT_EQ(error.id(), bad.problem) << error.what();
      EXPECT_EQ(error.file(), path);
    }
  }
}

TEST(RailwayReaderTest, MissingFilesAndFoldersAreRefused) {
  const TemporaryFolder folder;
  const std::pair<std::string, OsmProblem> cases[] = {
      {folder.File("absent.osm.pbf"), OsmProblem::kCannotOpen},
      {folder.path(), OsmProblem::kNotRegularFile}};
  for (const auto& [path, problem] : cases) {
    try {
      ReadRailwayFile(path, RailwayFilter({}));
      ADD_FAILURE() << path;
    } catch (const OsmReadError& error) {
      EXPECT_EQ(error.id(), problem) << error.what();
    }
  }
}

TEST(RailwayReaderTest, OsmFilesAreToldFromLineFiles) {
  const TemporaryFolder folder;
  MixedScene().Write(folder.File("a.pbf"));
  folder.Write("b.json", MixedScene().OverpassJson());
  folder.Write("c.geojson", R"({"type": "LineString", "coordinates": []})");
  folder.Write("d.gpx", "<?xml version=\"1.0\"?><gpx version=\"1.1\"></gpx>");
  EXPECT_TRUE(IsOsmFile(folder.File("a.pbf")));
  EXPECT_TRUE(IsOsmFile(folder.File("b.json")));
  EXPECT_FALSE(IsOsmFile(folder.File("c.geojson")));
  EXPECT_FALSE(IsOsmFile(folder.File("d.gpx")));
  EXPECT_FALSE(IsOsmFile(folder.File("absent")));
}

}  // namespace
}  // namespace tilor::osm
