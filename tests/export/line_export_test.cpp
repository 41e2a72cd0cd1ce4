// Files of named lines and points: the GPX and KML ones in the layout of the
// other files, every element where its format puts it, and well-formed for
// names that need escapes.

#include "export/line_export.h"

#include <gtest/gtest.h>

#include "export/export_preparation.h"
#include "support/export_test_support.h"

namespace tilor::exports {
namespace {

// Two lines and one point, given as latitude, then longitude. Only the first line takes its name
// from the caller, so the awkward-name test changes one element while the rest of the file stays
// the same.
LineFile Railway(const std::string& lineName) {
  return {"railways",
          {{lineName, {{50.0, 14.5}, {50.25, 14.75}}}, {"Branch", {{50.5, 15.0}, {50.5, 15.25}}}},
          {{"Alpha", {50.0, 14.5}}}};
}

// The sink appends to the local string, which is complete once WriteLineFile returns.
std::string Written(const LineFile& file, LineFileFormat format) {
  std::string text;
  StringSink sink(text);
  WriteLineFile(file, format, sink);
  return text;
}

TEST(ExportLines, GpxHoldsTheWaypointsThenOneTrackPerLine) {
  // The fixture lists its lines before its point, yet "Alpha" must come out ahead of the tracks,
  // because the GPX 1.1 schema fixes the order metadata, waypoints, tracks. The creator is
  // compared with the program name constant instead of a literal.
  EXPECT_EQ(Written(Railway("010 Main"), LineFileFormat::kGpx),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"" +
                std::string(sMyProgName) +
                "\">\n"
                "  <metadata>\n"
                "    <name>railways</name>\n"
                "  </metadata>\n"
                "  <wpt lat=\"50\" lon=\"14.5\">\n"
                "    <name>Alpha</name>\n"
                "  </wpt>\n"
                "  <trk>\n"
                "    <name>010 Main</name>\n"
                "    <trkseg>\n"
                "      <trkpt lat=\"50\" lon=\"14.5\"/>\n"
                "      <trkpt lat=\"50.25\" lon=\"14.75\"/>\n"
                "    </trkseg>\n"
                "  </trk>\n"
                "  <trk>\n"
                "    <name>Branch</name>\n"
                "    <trkseg>\n"
                "      <trkpt lat=\"50.5\" lon=\"15\"/>\n"
                "      <trkpt lat=\"50.5\" lon=\"15.25\"/>\n"
                "    </trkseg>\n"
                "  </trk>\n"
                "</gpx>\n");
}

TEST(ExportLines, KmlHoldsALineStringPlacemarkPerLineThenThePoints) {
  // Within one LineString, commas separate the parts of a position and a blank separates
  // positions: {50.0, 14.5} and {50.25, 14.75} become "14.5,50,0 14.75,50.25,0". The placemarks
  // keep the order lines, then points.
  EXPECT_EQ(Written(Railway("010 Main"), LineFileFormat::kKml),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
            "xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
            "xmlns:kml=\"http://www.opengis.net/kml/2.2\" "
            "xmlns:atom=\"http://www.w3.org/2005/Atom\">\n"
            "  <Folder>\n"
            "    <name>railways</name>\n"
            "    <open>1</open>\n"
            "    <Placemark>\n"
            "      <name>010 Main</name>\n"
            "      <LineString>\n"
            "        <coordinates>14.5,50,0 14.75,50.25,0</coordinates>\n"
            "      </LineString>\n"
            "    </Placemark>\n"
            "    <Placemark>\n"
            "      <name>Branch</name>\n"
            "      <LineString>\n"
            "        <coordinates>15,50.5,0 15.25,50.5,0</coordinates>\n"
            "      </LineString>\n"
            "    </Placemark>\n"
            "    <Placemark>\n"
            "      <name>Alpha</name>\n"
            "      <Point>\n"
            "        <coordinates>14.5,50,0</coordinates>\n"
            "      </Point>\n"
            "    </Placemark>\n"
            "  </Folder>\n"
            "</kml>\n");
}

TEST(ExportLines, AwkwardNamesGiveWellFormedFiles) {
  // The names are an empty one, one with markup characters, quotes and control whitespace, and one
  // with bytes XML cannot carry as they are: \xDF without a continuation byte is invalid UTF-8,
  // and \xEF\xBF\xBE encodes U+FFFE, which XML 1.0 excludes. The literal is split so that the "e"
  // is not read as part of the escape.
  for (const std::string name : {"", "R&D <\"line\">\r\n\t",
                                 "Stra\xDF"
                                 "e \xEF\xBF\xBE"}) {
    SCOPED_TRACE(name);
    for (const LineFileFormat format : {LineFileFormat::kGpx, LineFileFormat::kKml}) {
      // No schema is named, so xmllint checks only that the file is well-formed.
      const testing::XmllintResult lint = testing::RunXmllint(Written(Railway(name), format));
      EXPECT_EQ(lint.status, 0) << lint.output;
    }
  }
}

}  // namespace
}  // namespace tilor::exports
