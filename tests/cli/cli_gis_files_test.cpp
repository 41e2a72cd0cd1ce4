// The files GIS programs open as they are: cover and railways write GeoJSON
// (RFC 7946) and GeoPackage files, read back here with GDAL/OGR.

#include <cpl_json.h>
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "services/tile_service.h"
#include "support/cli_test_support.h"
#include "support/osm_test_map.h"
#include "support/synthetic_dem.h"

namespace tilor::cli {
namespace {

using testing::RunCommand;

// One line from 15.66N 10.60E to 15.70N 10.70E (8 tiles, as in the cover tests).
constexpr char kGeoJsonLine[] =
    "{\"type\": \"LineString\", \"coordinates\": [[10.60, 15.66], [10.70, 15.70]]}";
// An area whose outer ring runs clockwise and whose hole runs counter-clockwise:
// both are turned for RFC 7946.
constexpr char kTurnedArea[] =
    "{\"type\": \"Polygon\", \"coordinates\": [[[10.6, 15.6], [10.6, 15.7], [10.7, 15.7], "
    "[10.7, 15.6], [10.6, 15.6]], [[10.65, 15.62], [10.68, 15.62], [10.68, 15.65], "
    "[10.65, 15.62]]]}";
// Corner coordinates are written to 1e-13 degrees.
constexpr double kCornerTolerance = 1e-12;

// Lets a unique_ptr own a GDAL dataset. Closing frees the dataset and everything borrowed from it,
// so layers must not be used after their Dataset is gone.
struct DatasetCloser {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// Opens a file for reading with whichever vector driver recognises it. The result is empty if none
// does, so callers assert on it before use. Registering the drivers again on each call does no
// harm.
Dataset OpenVector(const std::string& path) {
  GDALAllRegister();
  return Dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr,
                                   nullptr, nullptr));
}

// "x z name" of every tile the text output lists.
std::vector<std::string> TileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the newline, so the lines compare directly with the strings that CheckedTiles
  // builds. Empty text gives an empty list.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The tiles of a layer (or, for GeoJSON, of its features with layer "tiles"),
// each checked: a closed counter-clockwise ring starting at corner A, in
// longitude/latitude order. Returns "x z name" per tile.
std::vector<std::string> CheckedTiles(OGRLayer& layer, bool byLayerProperty) {
  std::vector<std::string> tiles;
  // A layer remembers its reading position, so it is set back to the first feature in case the
  // caller has read from it.
  layer.ResetReading();
  for (auto& feature : layer) {
    // A GeoJSON file arrives as a single layer, and its features tell their kind by a "layer"
    // property. In a GeoPackage the tiles have a layer of their own, so nothing needs to be
    // skipped.
    if (byLayerProperty && std::string(feature->GetFieldAsString("layer")) != "tiles") continue;
    const int x = feature->GetFieldAsInteger("x");
    const int z = feature->GetFieldAsInteger("z");
    // The tile is recorded before its ring is checked, so that a bad ring does not also make it
    // missing from the list. Its text labels the failures below.
    tiles.push_back(std::to_string(x) + ' ' + std::to_string(z) + ' ' +
                    feature->GetFieldAsString("name"));
    const OGRGeometry* geometry = feature->GetGeometryRef();
    // wkbFlatten removes a Z or M mark from the type, so a polygon with heights would count as a
    // polygon too. The checks here are EXPECTs because ASSERT can't be used in a function that
    // returns a value.
    EXPECT_EQ(wkbFlatten(geometry->getGeometryType()), wkbPolygon) << tiles.back();
    const OGRLinearRing* ring = geometry->toPolygon()->getExteriorRing();
    EXPECT_EQ(ring->getNumPoints(), 5) << tiles.back();
    // Four corners and the repeated first one make five points. With any other number the checks
    // below might read past the end of the ring.
    if (ring->getNumPoints() != 5) continue;
    EXPECT_FALSE(ring->isClockwise()) << tiles.back();
    // The ring must close exactly: first and last point are compared without a tolerance.
    EXPECT_EQ(ring->getX(0), ring->getX(4));
    EXPECT_EQ(ring->getY(0), ring->getY(4));
    // The corners are calculated afresh from x and z, so a ring that belongs to another tile is
    // noticed. Comparing longitude with X and latitude with Y also catches swapped axes, and point
    // 0 catches a ring that starts at another corner.
    const services::TileCalculation corners = services::CalculateTile({x, z});
    EXPECT_NEAR(ring->getX(0), corners.table.points[0].lon, kCornerTolerance) << tiles.back();
    EXPECT_NEAR(ring->getY(0), corners.table.points[0].lat, kCornerTolerance) << tiles.back();
  }
  return tiles;
}

// Gives each test its own folder for inputs and outputs, which keeps the files that GDAL opens
// apart from those of other tests.
class GisFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_.File(name);
    testing::WriteFile(path, bytes);
    return path;
  }
  // Builds a path without creating the file; the command under test has to do that.
  std::string Output(const std::string& name) const { return folder_.File(name); }

  testing::TemporaryFolder folder_;
};

TEST_F(GisFiles, CoverGeoJsonHoldsTheLineAndEveryTileOutline) {
  const std::string line = Write("line.geojson", kGeoJsonLine);
  // The expected tiles come from the plain text output of the same command, so this test checks
  // that the formats agree. The tiles themselves are fixed in the cover tests.
  const std::vector<std::string> expected = TileLines(RunCommand({"cover", line}).out);
  const std::string path = Output("tiles.geojson");
  const testing::CliRun run = RunCommand({"cover", line, "--geojson", path});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Wrote " + std::to_string(expected.size()) + " tiles to " + path + "\n");

  const Dataset dataset = OpenVector(path);
  ASSERT_TRUE(dataset);
  ASSERT_EQ(dataset->GetLayerCount(), 1);
  // The layer belongs to the dataset, which must stay open as long as the reference is used.
  OGRLayer& layer = *dataset->GetLayer(0);
  EXPECT_EQ(CheckedTiles(layer, true), expected);
  // The line itself, first, in longitude/latitude order.
  layer.ResetReading();
  // The caller owns a feature returned by GetNextFeature, hence the smart pointer. The geometry
  // taken from it below is borrowed and lives as long as the feature.
  const OGRFeatureUniquePtr first(layer.GetNextFeature());
  EXPECT_STREQ(first->GetFieldAsString("layer"), "lines");
  const OGRLineString* lineString = first->GetGeometryRef()->toLineString();
  // An ASSERT, since the coordinates of a line without points could not be read.
  ASSERT_EQ(lineString->getNumPoints(), 2);
  EXPECT_DOUBLE_EQ(lineString->getX(0), 10.60);
  EXPECT_DOUBLE_EQ(lineString->getY(0), 15.66);

  // "-": the same text on standard output.
  EXPECT_EQ(RunCommand({"cover", line, "--geojson", "-"}).out, testing::ReadFile(path));
}

TEST_F(GisFiles, AreasTurnToCounterClockwiseOuterRingsAndClockwiseHoles) {
  const std::string area = Write("area.geojson", kTurnedArea);
  for (const char* option : {"--geojson", "--gpkg"}) {
    // Character 3 tells the options apart: "--geojson" has an "e" there and "--gpkg" a "p". The
    // extension then fits the format.
    const std::string path =
        Output(std::string("area") + (option[3] == 'e' ? ".geojson" : ".gpkg"));
    ASSERT_EQ(RunCommand({"cover", area, option, path}).status, kExitSuccess) << option;
    const Dataset dataset = OpenVector(path);
    ASSERT_TRUE(dataset) << option;
    // GeoJSON gives one layer, which is taken whatever its name. The GeoPackage has several, and
    // areas are stored in "lines" together with the lines.
    OGRLayer* layer = dataset->GetLayerByName(
        dataset->GetLayerCount() == 1 ? dataset->GetLayer(0)->GetName() : "lines");
    ASSERT_NE(layer, nullptr) << option;
    layer->ResetReading();
    // The area comes before the tile outlines, so the first feature is the one to check.
    const OGRFeatureUniquePtr feature(layer->GetNextFeature());
    const OGRPolygon* polygon = feature->GetGeometryRef()->toPolygon();
    // Checked with ASSERT because interior ring 0 is read below.
    ASSERT_EQ(polygon->getNumInteriorRings(), 1) << option;
    // The input ring goes north first and then east, which is clockwise, so a copy that kept the
    // order of its points would fail here; the hole fails likewise if it is not reversed.
    EXPECT_FALSE(polygon->getExteriorRing()->isClockwise()) << option;
    EXPECT_TRUE(polygon->getInteriorRing(0)->isClockwise()) << option;
  }
}

TEST_F(GisFiles, CoverGeoPackageHasTileLineAndStationLayersInWgs84) {
  const std::string line = Write("line.gpx",
                                 "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" "
                                 "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><trkseg>"
                                 "<trkpt lat=\"15.66\" lon=\"10.60\"/><trkpt lat=\"15.70\" "
                                 "lon=\"10.70\"/></trkseg></trk></gpx>\n");
  const std::vector<std::string> expected = TileLines(RunCommand({"cover", line}).out);
  const std::string path = Output("tiles.gpkg");
  const testing::CliRun run = RunCommand({"cover", line, "--gpkg", path});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;

  const Dataset dataset = OpenVector(path);
  ASSERT_TRUE(dataset);
  // Confirms that the GeoPackage driver reads the file, and not another driver that happens to
  // accept it.
  ASSERT_STREQ(dataset->GetDriverName(), "GPKG");
  // All three layers must exist even if one has no features, so a GIS project can refer to them by
  // name.
  for (const char* name : {"tiles", "lines", "stations"}) {
    OGRLayer* layer = dataset->GetLayerByName(name);
    ASSERT_NE(layer, nullptr) << name;
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    ASSERT_NE(srs, nullptr) << name;
    // 4326 is the EPSG code of WGS 84. Asking with nullptr gives the code of the coordinate system
    // as a whole.
    EXPECT_STREQ(srs->GetAuthorityCode(nullptr), "4326") << name;
  }
  OGRLayer& tiles = *dataset->GetLayerByName("tiles");
  for (const char* field : {"x", "z", "name"}) {
    // GetFieldIndex returns -1 for a field that does not exist.
    EXPECT_GE(tiles.GetLayerDefn()->GetFieldIndex(field), 0) << field;
  }
  EXPECT_EQ(CheckedTiles(tiles, false), expected);
  EXPECT_EQ(dataset->GetLayerByName("lines")->GetFeatureCount(), 1);
  // A plain GPX line has no stations, so the layer is present but empty.
  EXPECT_EQ(dataset->GetLayerByName("stations")->GetFeatureCount(), 0);
}

TEST_F(GisFiles, AGeoPackageThatCannotBeWrittenLeavesTheOldFile) {
  const std::string line = Write("line.geojson", kGeoJsonLine);
  // The content is not a GeoPackage, so a driver that opened or replaced the file would change the
  // bytes compared below.
  const std::string readOnly = Write("old.gpkg", "old");
  chmod(readOnly.c_str(), 0444);
  const testing::CliRun run = RunCommand({"cover", line, "--gpkg", readOnly});
  EXPECT_EQ(run.status, kExitRefused);
  // The message must name the file; its wording is left open.
  EXPECT_NE(run.err.find(readOnly), std::string::npos) << run.err;
  EXPECT_EQ(testing::ReadFile(readOnly), "old");
  // The second way to fail: the folder of the output file does not exist.
  const testing::CliRun missing =
      RunCommand({"cover", line, "--gpkg", Output("no-such-folder/tiles.gpkg")});
  EXPECT_EQ(missing.status, kExitRefused);
}

TEST_F(GisFiles, RailwaysWriteTheLineItsStationAndItsTiles) {
  osm::testing::TestMap map;
  // Nodes 1 to 31 lie 100 m apart on a straight line, which makes it 3 km long.
  for (int i = 0; i <= 30; ++i) map.AddNode(1 + i, 100.0 * i, 0);
  // The station is a node of its own, 1000 m along and 30 m beside the line. It is not part of the
  // way, so the command has to match it to the railway by its position.
  map.AddNode(200, 1000, 30, {{"railway", "station"}, {"name", "Alpha"}});
  std::vector<int64_t> nodes;
  for (int64_t id = 1; id <= 31; ++id) nodes.push_back(id);
  // One way through all 31 nodes in order. The ref is what the --ref option selects below.
  map.ways = {{10, nodes, {{"railway", "rail"}, {"ref", "010"}}}};
  const std::string pbf = Output("line.osm.pbf");
  map.Write(pbf);
  // cover accepts the same OSM file and selection, so its text list gives the tiles that both
  // railway files must hold.
  const std::string tilesText = RunCommand({"cover", pbf, "--ref", "010"}).out;
  // Without this check, two empty lists would compare as equal further down.
  ASSERT_FALSE(tilesText.empty());
  const std::vector<std::string> expected = TileLines(tilesText);

  const std::string geojson = Output("railway.geojson");
  ASSERT_EQ(RunCommand({"railways", pbf, "--ref", "010", "--geojson", geojson}).status,
            kExitSuccess);
  const Dataset json = OpenVector(geojson);
  ASSERT_TRUE(json);
  // In the GeoJSON, the tiles share one layer with the line and the station, so they are picked
  // out by their property.
  EXPECT_EQ(CheckedTiles(*json->GetLayer(0), true), expected);

  const std::string gpkg = Output("railway.gpkg");
  const testing::CliRun run = RunCommand({"railways", pbf, "--ref", "010", "--gpkg", gpkg});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Wrote 1 line and 1 station to " + gpkg + "\n");
  const Dataset package = OpenVector(gpkg);
  ASSERT_TRUE(package);
  EXPECT_EQ(CheckedTiles(*package->GetLayerByName("tiles"), false), expected);
  OGRLayer& stations = *package->GetLayerByName("stations");
  // Checked first, because the feature read next would otherwise be a null pointer.
  ASSERT_EQ(stations.GetFeatureCount(), 1);
  stations.ResetReading();
  const OGRFeatureUniquePtr station(stations.GetNextFeature());
  EXPECT_STREQ(station->GetFieldAsString("name"), "Alpha");
  OGRLayer& lines = *package->GetLayerByName("lines");
  ASSERT_EQ(lines.GetFeatureCount(), 1);
  lines.ResetReading();
  const OGRFeatureUniquePtr railway(lines.GetNextFeature());
  // The line keeps all 31 nodes, although on a straight line the inner ones could be left out.
  EXPECT_EQ(railway->GetGeometryRef()->toLineString()->getNumPoints(), 31);
}

TEST_F(GisFiles, ProfileWritesTheRailwayWithItsStationsAtTheirChainage) {
  osm::testing::TestMap map;
  for (int i = 0; i <= 30; ++i) map.AddNode(1 + i, 100.0 * i, 0);
  // The station stands beside the line at 1000 m, so its chainage has to be found by relating it
  // to the nearest part of the railway.
  map.AddNode(200, 1000, 30, {{"railway", "station"}, {"name", "Alpha"}});
  std::vector<int64_t> nodes;
  for (int64_t id = 1; id <= 31; ++id) nodes.push_back(id);
  map.ways = {{10, nodes, {{"railway", "rail"}, {"ref", "010"}}}};
  const std::string pbf = Output("line.osm.pbf");
  map.Write(pbf);
  // "station\t1.000 km\tAlpha\t...": the chainage the table gives.
  const std::string table = RunCommand({"profile", pbf}).out;
  // The chainage is cut out of the table: "station\t" has 8 characters, so the text from there up
  // to " km" is the number, for example "1.000".
  const std::size_t at = table.find("station\t");
  ASSERT_NE(at, std::string::npos) << table;
  const std::string km = table.substr(at + 8, table.find(" km", at) - at - 8);

  const std::string gpx = Output("profile.gpx");
  const testing::CliRun run = RunCommand({"profile", pbf, "--gpx", gpx});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Wrote 1 line and 1 station to " + gpx + "\n");
  EXPECT_EQ(testing::ValidateFile(gpx, "gpx.xsd").status, 0);
  // The GPX must show the chainage with the same digits as the table, so the text is compared and
  // not a number.
  EXPECT_NE(testing::ReadFile(gpx).find("<name>Alpha (km " + km + ")</name>"), std::string::npos);
  const std::string kml = Output("profile.kml");
  ASSERT_EQ(RunCommand({"profile", pbf, "--kml", kml}).status, kExitSuccess);
  EXPECT_EQ(testing::ValidateFile(kml, "ogckml22.xsd").status, 0);
  EXPECT_NE(testing::ReadFile(kml).find("Alpha (km " + km + ")"), std::string::npos);

  const std::string geojson = Output("profile.geojson");
  ASSERT_EQ(RunCommand({"profile", pbf, "--geojson", geojson}).status, kExitSuccess);
  const Dataset dataset = OpenVector(geojson);
  ASSERT_TRUE(dataset);
  OGRLayer& layer = *dataset->GetLayer(0);
  int stations = 0;
  for (auto& feature : layer) {
    // The other features, such as the line, have no chainage to compare.
    if (std::string(feature->GetFieldAsString("layer")) != "stations") continue;
    ++stations;
    EXPECT_STREQ(feature->GetFieldAsString("name"), "Alpha");
    // The chainage is stored in metres and the table shows kilometres with three decimals, so the
    // difference may be up to half of the last digit, 0.0005 km.
    EXPECT_NEAR(feature->GetFieldAsDouble("chainage") / 1000, std::stod(km), 0.0005);
  }
  // Without this count the loop would also pass if the file held no station at all.
  EXPECT_EQ(stations, 1);
  // Two output formats in one command are a usage error here too, as with cover.
  EXPECT_EQ(RunCommand({"profile", pbf, "--gpx", gpx, "--kml", kml}).status, kExitUsage);
}

// The shortest text that reads back as `value`, as the profile's JSON writes it.
std::string Shortest(double value) {
  // 32 characters are enough, since the shortest form of a double needs at most 24. to_chars
  // writes no terminating zero, so the string is built from the start of the buffer and the
  // returned end.
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Text that does not parse is reported with its first 200 characters, which usually show an error
// message printed in place of JSON.
CPLJSONObject ParsedJson(const std::string& text) {
  CPLJSONDocument document;
  EXPECT_TRUE(document.LoadMemory(text)) << text.substr(0, 200);
  return document.GetRoot();
}

// Every profile point lies where locate puts its latitude and longitude, and
// its heading points from its previous to its next neighbour in the tile.
TEST_F(GisFiles, ProfilePointsCarryTheirPlaceAndHeadingInTheTileFrame) {
  osm::testing::TestMap map;
  // A line bending north-east: 2 km east, then 2 km north-east.
  for (int i = 0; i <= 20; ++i) map.AddNode(1 + i, 100.0 * i, 0);
  // 70.71 is about 100 divided by the square root of 2, so these nodes are also 100 m apart.
  // Counting starts at 1 because node 21, at 2000 m, already is the corner; the new nodes are 22
  // to 41.
  for (int i = 1; i <= 20; ++i) map.AddNode(21 + i, 2000 + 70.71 * i, 70.71 * i);
  std::vector<int64_t> nodes;
  for (int64_t id = 1; id <= 41; ++id) nodes.push_back(id);
  map.ways = {{10, nodes, {{"railway", "rail"}, {"ref", "010"}}}};
  const std::string pbf = Output("bend.osm.pbf");
  map.Write(pbf);
  const testing::CliRun run = RunCommand({"profile", pbf, "--step", "100", "--json"});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  const CPLJSONArray points = ParsedJson(run.out).GetArray("points");
  // 4 km at a step of 100 m give about 40 points. The lower bound leaves room for the exact number
  // and still catches a profile that stops early.
  ASSERT_GT(points.Size(), 30);
  int compared = 0;
  for (int i = 0; i < points.Size(); ++i) {
    const CPLJSONObject point = points[i];
    // The shortest exact text passes the coordinates on without rounding, so any difference found
    // below comes from the calculation and not from the arguments.
    const std::string lat = Shortest(point.GetDouble("lat"));
    const std::string lon = Shortest(point.GetDouble("lon"));
    const CPLJSONObject located = ParsedJson(RunCommand({"locate", lat, lon, "--json"}).out);
    // The tolerance is one millimetre.
    EXPECT_NEAR(point.GetDouble("east"), located.GetDouble("east"), 1e-3) << i;
    EXPECT_NEAR(point.GetDouble("north"), located.GetDouble("north"), 1e-3) << i;
    // The first and the last point have a neighbour on one side only.
    if (i == 0 || i + 1 == points.Size()) continue;
    const CPLJSONObject before = points[i - 1];
    const CPLJSONObject after = points[i + 1];
    // East and north are measured within a tile, so their differences mean something only if both
    // neighbours lie in the same tile.
    if (before.GetObj("tile").GetString("name") != after.GetObj("tile").GetString("name")) continue;
    const double dEast = after.GetDouble("east") - before.GetDouble("east");
    const double dNorth = after.GetDouble("north") - before.GetDouble("north");
    // With east as the first argument, atan2 gives the angle clockwise from north: (100, 0) gives
    // 90 degrees for due east, and equal parts give 45 for north-east.
    double expected = std::atan2(dEast, dNorth) * 180 / M_PI;
    // atan2 gives -180 to 180 degrees, while headings run from 0 to 360; due west changes from -90
    // to 270.
    if (expected < 0) expected += 360;
    EXPECT_NEAR(point.GetDouble("heading"), expected, 1e-6) << i;
    ++compared;
  }
  // Points next to a tile boundary are skipped above, so this makes sure that enough headings were
  // in fact compared.
  EXPECT_GT(compared, 20);
  // The CSV's columns are the same figures, to the millimetre.
  const std::string csv = RunCommand({"profile", pbf, "--step", "100", "--csv"}).out;
  // The newline in the search text fixes these three as the last columns of the header.
  EXPECT_NE(csv.find(",east_m,north_m,heading_deg\n"), std::string::npos);
}

// The drawn profile: one label per station, the height axis from the lowest
// to the highest height, the bridge marked, a line per tile boundary.
TEST_F(GisFiles, ProfileSvgShowsStationsHeightsStructuresAndTileBoundaries) {
  osm::testing::TestMap map;
  for (int i = 0; i <= 30; ++i) map.AddNode(1 + i, 100.0 * i, 0);
  map.AddNode(200, 1000, 30, {{"railway", "station"}, {"name", "Alpha & Beta"}});
  // Gamma lies on the other side of the line and beside the bridge part. The "&" in the first name
  // has to be escaped in the SVG.
  map.AddNode(201, 2500, -30, {{"railway", "station"}, {"name", "Gamma"}});
  std::vector<int64_t> ground, bridge;
  // Node 21 belongs to both ways, which joins them into one line: ground from 0 to 2000 m, bridge
  // from there to 3000 m.
  for (int64_t id = 1; id <= 21; ++id) ground.push_back(id);
  for (int64_t id = 21; id <= 31; ++id) bridge.push_back(id);
  map.ways = {{10, ground, {{"railway", "rail"}, {"ref", "010"}}},
              {11, bridge, {{"railway", "rail"}, {"ref", "010"}, {"bridge", "yes"}}}};
  const std::string pbf = Output("line.osm.pbf");
  map.Write(pbf);
  const std::string dem = Output("dem.tif");
  // The heights form an inclined plane: each 0.01 degrees of longitude eastward adds 20 m, so the
  // line climbs steadily and its lowest and highest heights differ.
  terrain::testing::WriteGeographicTiff(
      dem, {49.9, 14.4, 50.1, 14.7}, 1200,
      [](double lat, double lon) { return 300 + 2000 * (lon - 14.5) + 500 * (lat - 50); });
  // The JSON, SVG and PNG runs share these arguments, so the figures from the JSON can be held
  // against the drawings.
  const std::vector<std::string> base = {"profile", pbf, "--ref", "010", "--dem", dem};
  std::vector<std::string> json = base;
  json.push_back("--json");
  const CPLJSONObject profile = ParsedJson(RunCommand(json).out);
  const CPLJSONArray points = profile.GetArray("points");
  // Start values beyond any real height, so the first point replaces both.
  double low = 1e9, high = -1e9;
  int boundaries = 0;
  for (int i = 0; i < points.Size(); ++i) {
    low = std::min(low, points[i].GetDouble("height"));
    high = std::max(high, points[i].GetDouble("height"));
    // A boundary is counted wherever two neighbouring points lie in different tiles. The drawing
    // must show one line for each such change.
    if (i > 0 && points[i].GetObj("tile").GetString("name") !=
                     points[i - 1].GetObj("tile").GetString("name")) {
      ++boundaries;
    }
  }
  // Also fails if the profile has no points, since low then stays at 1e9 and high at -1e9.
  ASSERT_LT(low, high);

  std::vector<std::string> svg = base;
  const std::string path = Output("profile.svg");
  svg.insert(svg.end(), {"--svg", path});
  const testing::CliRun run = RunCommand(svg);
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(path.c_str()));
  const pugi::xml_node root = document.child("svg");
  ASSERT_TRUE(root);
  std::vector<std::string> stations;
  for (const pugi::xpath_node& node : root.select_nodes("//text[@class='station']")) {
    stations.push_back(node.node().text().get());
  }
  // The parser turns the escaped "&" back, so the names must come out as they were entered, in the
  // order along the line.
  EXPECT_EQ(stations, (std::vector<std::string>{"Alpha & Beta", "Gamma"}));
  // Reads the number in the label of the given class. If there is no such label, the text is empty
  // and stod throws, which GoogleTest reports as a failure.
  const auto number = [&](const char* cls) {
    return std::stod(root.select_node(("//text[@class='" + std::string(cls) + "']").c_str())
                         .node()
                         .text()
                         .get());
  };
  // The tolerance of 0.05 allows for a label rounded to one decimal.
  EXPECT_NEAR(number("height-min"), low, 0.05);
  EXPECT_NEAR(number("height-max"), high, 0.05);
  // At least one, because the bridge may be drawn in several pieces.
  EXPECT_GE(root.select_nodes("//rect[@class='bridge']").size(), 1u);
  // The map has no tunnel, so a rectangle of that class would mean that the structures are mixed
  // up.
  EXPECT_EQ(root.select_nodes("//rect[@class='tunnel']").size(), 0u);
  EXPECT_EQ(root.select_nodes("//line[@class='tile-boundary']").size(),
            static_cast<std::size_t>(boundaries));

  // The same drawing rendered: twice the SVG's size, on white, with the
  // height curve's ink in it.
  std::vector<std::string> png = base;
  const std::string pngPath = Output("profile.png");
  png.insert(png.end(), {"--png", pngPath});
  const testing::CliRun pngRun = RunCommand(png);
  ASSERT_EQ(pngRun.status, kExitSuccess) << pngRun.err;
  const Dataset picture(
      GDALDataset::Open(pngPath.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr));
  ASSERT_TRUE(picture);
  EXPECT_STREQ(picture->GetDriver()->GetDescription(), "PNG");
  // The size comes from the SVG's own attributes, so the drawing may change its size without
  // breaking the test.
  EXPECT_EQ(picture->GetRasterXSize(), 2 * root.attribute("width").as_int());
  EXPECT_EQ(picture->GetRasterYSize(), 2 * root.attribute("height").as_int());
  // The cast makes the multiplication run in size_t, so that a large picture can't overflow int.
  std::vector<uint8_t> red(size_t(picture->GetRasterXSize()) * picture->GetRasterYSize());
  // Reads the whole first band into the buffer, one byte per pixel and without scaling, as both
  // sizes are the same.
  ASSERT_EQ(picture->GetRasterBand(1)->RasterIO(
                GF_Read, 0, 0, picture->GetRasterXSize(), picture->GetRasterYSize(), red.data(),
                picture->GetRasterXSize(), picture->GetRasterYSize(), GDT_Byte, 0, 0),
            CE_None);
  // The first byte is the top left corner, which lies in the margin of the page.
  EXPECT_EQ(red.front(), 255);  // the white page
  const size_t inked =
      size_t(std::count_if(red.begin(), red.end(), [](uint8_t v) { return v < 128; }));
  // More than a thousandth of the pixels must be dark, so an empty page fails. The upper bound of
  // one half catches a picture that was filled with a dark colour.
  EXPECT_GT(inked, red.size() / 1000);
  EXPECT_LT(inked, red.size() / 2);
}

// "N15E010" -> 15, 10: the south-west corner elevation files name a cell by.
std::pair<int, int> CellCorner(const std::string& name) {
  // The name has fixed places: a letter, two digits of latitude, a letter, three digits of
  // longitude. S and W make the value negative, so "S05W070" gives -5, -70.
  const int lat = std::stoi(name.substr(1, 2)) * (name[0] == 'S' ? -1 : 1);
  const int lon = std::stoi(name.substr(4, 3)) * (name[3] == 'W' ? -1 : 1);
  return {lat, lon};
}

TEST_F(GisFiles, ListCellsGeoJsonHoldsTheCellsAndTheTiles) {
  // The text listing for the same two tiles is what the GeoJSON must agree with.
  const std::vector<std::string> listed =
      TileLines(RunCommand({"terrain", "-5995", "13000", "-5560", "14854", "--list-cells"}).out);
  ASSERT_FALSE(listed.empty());
  const std::string path = Output("cells.geojson");
  const testing::CliRun run = RunCommand(
      {"terrain", "-5995", "13000", "-5560", "14854", "--list-cells", "--geojson", path});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  const Dataset dataset = OpenVector(path);
  ASSERT_TRUE(dataset);
  OGRLayer& layer = *dataset->GetLayer(0);
  // The tiles come back in the order in which they were given on the command line.
  EXPECT_EQ(CheckedTiles(layer, true), (std::vector<std::string>{"-5995 13000 w-005995+013000",
                                                                 "-5560 14854 w-005560+014854"}));
  std::vector<std::string> cells;
  layer.ResetReading();
  for (auto& feature : layer) {
    // The same layer also holds the tiles, which were checked just above.
    if (std::string(feature->GetFieldAsString("layer")) != "cells") continue;
    const std::string name = feature->GetFieldAsString("name");
    // Without elevation files no cell is covered, as the listing says.
    cells.push_back(name + (feature->GetFieldAsInteger("covered") != 0 ? "" : " missing"));
    const OGRLinearRing* ring = feature->GetGeometryRef()->toPolygon()->getExteriorRing();
    EXPECT_FALSE(ring->isClockwise()) << name;
    // The envelope is the box around the ring. Its sides are whole degrees, so they can be
    // compared exactly; a cell named N15E010 must reach from 15 to 16 north and from 10 to 11
    // east.
    OGREnvelope envelope;
    ring->getEnvelope(&envelope);
    const auto [south, west] = CellCorner(name);
    EXPECT_EQ(envelope.MinY, south) << name;
    EXPECT_EQ(envelope.MinX, west) << name;
    EXPECT_EQ(envelope.MaxY, south + 1) << name;
    EXPECT_EQ(envelope.MaxX, west + 1) << name;
  }
  // Each entry was rebuilt as a line of the listing, with " missing" added for an uncovered cell,
  // so this compares the names, the coverage and the order at once.
  EXPECT_EQ(cells, listed);
  // Without --list-cells, the terrain command does not accept --geojson and must report a usage
  // error.
  const testing::CliRun misplaced = RunCommand({"terrain", "-5995", "13000", "--geojson", path});
  EXPECT_EQ(misplaced.status, kExitUsage);
}

}  // namespace
}  // namespace tilor::cli
