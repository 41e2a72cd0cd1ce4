// Routes written tile by tile: well-formed for names that need escapes or are
// not valid UTF-8, and each tile's elements in the layout of the one-tile
// files. (The bytes of a whole route are pinned by the command line's golden
// files.)

#include "export/route_export.h"

#include <gtest/gtest.h>

#include "export/xml_serializer.h"
#include "support/export_test_support.h"

namespace tilor::exports {
namespace {

// The first and last tiles are identical, so a route that comes back to an earlier tile is
// covered. The tile between them takes the caller's name.
std::vector<RouteTile> ThreeTiles(const std::string& tileName) {
  geodesy::CornerTable shifted = testing::ExampleCorners();
  // The example tile is about 0.01842 degrees high, so a shift of 0.0185 puts the middle tile just
  // north of it, without overlap.
  for (geodesy::LatLon& point : shifted.points) point.lat += 0.0185;
  return {{"w-005995+013000", testing::ExampleCorners()},
          {tileName, shifted},
          {"w-005995+013000", testing::ExampleCorners()}};
}

TEST(ExportRoute, FilesWithAwkwardNamesAreWellFormed) {
  // Each name serves both as the route name and as the name of the middle tile, so it is escaped
  // at two places in each file.
  for (const std::string name : {"tiles", "", "R&D <\"route\">\r\n\t",
                                 "Stra\xDF"
                                 "e \xEF\xBF\xBE"}) {
    SCOPED_TRACE(name);
    const std::vector<RouteTile> tiles = ThreeTiles(name);
    std::string gpx;
    StringSink gpxSink(gpx);
    WriteRouteGpx(gpxSink, name, EachTileOf(tiles));
    std::string kml;
    StringSink kmlSink(kml);
    WriteRouteKml(kmlSink, name, EachTileOf(tiles));

    for (const std::string* file : {&gpx, &kml}) {
      // Without a schema name this is a check for well-formedness only.
      const testing::XmllintResult lint = testing::RunXmllint(*file);
      EXPECT_EQ(lint.status, 0) << lint.output;
    }
  }
}

TEST(ExportRoute, KmlHeadGoesIntoTheOuterFolderBeforeTheTiles) {
  const std::vector<RouteTile> tiles = ThreeTiles("w-005994+013000");
  std::string kml;
  StringSink sink(kml);
  // The callback writes through the same stream writer while the outer folder is open, so its
  // element lands after name and open, at their indentation, and before the first tile's folder.
  WriteRouteKml(sink, "tiles", EachTileOf(tiles),
                [](XmlStreamWriter& writer) { writer.TextElement("description", "head"); });
  EXPECT_NE(kml.find("    <name>tiles</name>\n"
                     "    <open>1</open>\n"
                     "    <description>head</description>\n"
                     "    <Folder>\n"
                     "      <name>w-005995+013000</name>\n"),
            std::string::npos)
      << kml.substr(0, 600);
}

TEST(ExportRoute, NoTilesGiveTheHeadAlone) {
  std::string gpx;
  StringSink gpxSink(gpx);
  // Even without a tile the metadata is written and the root element is closed, so the result is a
  // complete document.
  WriteRouteGpx(gpxSink, "tiles", EachTileOf({}));
  EXPECT_EQ(gpx,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"Tilor "
            "v0.1\">\n"
            "  <metadata>\n"
            "    <name>tiles</name>\n"
            "  </metadata>\n"
            "</gpx>\n");
}

}  // namespace
}  // namespace tilor::exports
