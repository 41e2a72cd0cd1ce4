// Routes written tile by tile: the same bytes as the route's document
// serialised whole, for names that need escapes or are not valid UTF-8.

#include "export/route_export.h"

#include <gtest/gtest.h>

#include "export_test_support.h"

namespace tilor::exports {
namespace {

std::vector<RouteTile> ThreeTiles(const std::string& tileName) {
  geodesy::CornerTable shifted = testing::ExampleCorners();
  for (double& lat : shifted.a_lat) lat += 0.0185;
  return {{"w-005995+013000", testing::ExampleCorners()},
          {tileName, shifted},
          {"w-005995+013000", testing::ExampleCorners()}};
}

TEST(ExportRoute, StreamedFilesAreTheBytesOfTheWholeDocuments) {
  for (const std::string name : {"tiles", "", "R&D <\"route\">\r\n\t",
                                 "Stra\xDF"
                                 "e \xEF\xBF\xBE"}) {
    SCOPED_TRACE(name);
    const std::vector<RouteTile> tiles = ThreeTiles(name);

    pugi::xml_document gpx;
    BuildRouteGpxDocument(gpx, name, tiles);
    std::string streamedGpx;
    StringSink gpxSink(streamedGpx);
    WriteRouteGpx(gpxSink, name, EachTileOf(tiles));
    EXPECT_EQ(streamedGpx, SerializeXml(gpx));

    const auto kml = BuildRouteKmlDocument(name, tiles);
    std::string streamedKml;
    StringSink kmlSink(streamedKml);
    WriteRouteKml(kmlSink, name, EachTileOf(tiles));
    EXPECT_EQ(streamedKml, SerializeXml(*kml->XMLDocument()));

    for (const std::string* file : {&streamedGpx, &streamedKml}) {
      const testing::XmllintResult lint = testing::RunXmllint(*file);
      EXPECT_EQ(lint.status, 0) << lint.output;
    }
  }
}

}  // namespace
}  // namespace tilor::exports
