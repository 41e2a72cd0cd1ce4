// The readers of GPX, KML, KMZ and GeoJSON: what each hands on from a small
// file holding every kind of line and area, and the file and line each error
// names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "recording_sink.h"
#include "support/test_files.h"
#include "tracks/geojson_reader.h"
#include "tracks/name_text.h"
#include "tracks/shape_collection.h"
#include "tracks/track_file.h"
#include "tracks/track_read_error.h"

namespace tilor::tracks {
namespace {

using ::testing::HasSubstr;
using testing::RecordingSink;

// A fixture of tests/tracks/data.
std::string DataPath(const std::string& name) {
  // The full name is needed: inside tilor::tracks a bare testing:: finds tilor::tracks::testing
  // first.
  return tilor::testing::DataPath("tracks", name);
}

// Catches nothing, so a fixture that fails to read ends the calling test with the reader's
// exception.
std::string ReadShapes(const std::string& name) {
  RecordingSink sink;
  ReadTrackFile(DataPath(name), sink);
  return sink.Text();
}

// The same lines and areas in KML and KMZ, and in GeoJSON.
constexpr char kKmlShapes[] =
    "line 50.08 14.42, 50.09 14.45\n"
    "area 0 0, 0 1, 1 1, 1 0, 0 0 | 0.2 0.2, 0.2 0.8, 0.8 0.8, 0.2 0.2\n"
    "line 5 5, 5 6, 6 6, 5 5\n"
    "line 15.66 10.6, 15.7 10.7\n";

TEST(TrackReaders, ReadEveryLineAndAreaOfEachFormat) {
  struct Case {
    const char* file;
    const char* shapes;
  };
  const Case cases[] = {
      // Waypoints are no line; each track segment and each route is one.
      {"track.gpx", "line 50.08 14.42, 50.09 14.45\nline 50.1 14.5\nline -33.9 18.4, -33.8 18.5\n"},
      {"route10.gpx", "line 15.66 10.6, 15.7 10.7\n"},
      {"shapes.kml", kKmlShapes},
      {"shapes.kmz", kKmlShapes},
      // Null geometry and Point are skipped; "type" may follow "coordinates".
      {"shapes.geojson",
       "line 50.08 14.42, 50.09 14.45\n"
       "line 1 1, 2 2\nline 3 3, 4 4\n"
       "area 0 0, 0 1, 1 1, 1 0, 0 0 | 0.2 0.2, 0.2 0.8, 0.8 0.8, 0.2 0.2\n"
       "area 5 5, 5 6, 6 6, 5 5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ReadShapes(c.file), c.shapes);
  }
}

// `text` (ASCII) in UTF-16, little- or big-endian, after a byte order mark.
std::string Utf16(std::string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    // The braces build a string of exactly two chars, zero byte included; a literal starting with
    // \0 would convert to an empty string. For '<' (3C) this appends 00 3C in big-endian order and
    // 3C 00 in little-endian.
    bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

// DetectTrackFormat gets no file name, just bytes. The substr(2) case cuts off the byte order
// mark, so UTF-16 must be recognised without it too.
TEST(TrackReaders, FormatIsToldByContent) {
  const struct {
    // A std::string and not a const char*, because the UTF-16 cases hold zero bytes that would end
    // a C string early.
    std::string bytes;
    TrackFormat format;
  } cases[] = {
      {"\xEF\xBB\xBF  {\"type\": 1}", TrackFormat::kGeoJson},
      {" [1, 2]", TrackFormat::kGeoJson},
      {"PK\x03\x04rest", TrackFormat::kKmz},
      {"<?xml version=\"1.0\"?>\n<!-- c --><gpx version=\"1.1\">", TrackFormat::kGpx},
      {"<?xml version=\"1.0\"?><kml>", TrackFormat::kKml},
      {Utf16("<?xml version=\"1.0\"?><gpx>", false), TrackFormat::kGpx},
      {Utf16("<gpx>", true), TrackFormat::kGpx},
      {Utf16("<kml>", false).substr(2), TrackFormat::kKml},
      {"", TrackFormat::kEmpty},
      {"\xEF\xBB\xBF \r\n", TrackFormat::kEmpty},
      {"lat,lon\n50,14\n", TrackFormat::kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectTrackFormat(c.bytes), c.format) << c.bytes;
  }
}

// One malformed input and the error it must raise. The bytes are a C string, so an input with a
// zero byte would be cut there.
struct ErrorCase {
  const char* bytes;
  const char* problem;  // part of the message
  // Counted from 1; 0 means the error belongs to the file as a whole and its message names no
  // line.
  size_t line;
};

// Feeds each input through ReadTrackBytes under the neutral name "in.file", so the reader has to
// be chosen from the content. A TrackReadError of the wrong kind fails its own case and the loop
// goes on; an exception of another type leaves the helper and ends the test.
void ExpectErrors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    RecordingSink sink;
    try {
      ReadTrackBytes(c.bytes, "in.file", sink);
      ADD_FAILURE() << "no error";
    } catch (const TrackReadError& error) {
      EXPECT_EQ(error.file(), "in.file");
      EXPECT_THAT(error.problem(), HasSubstr(c.problem));
      EXPECT_EQ(error.line(), c.line);
      const std::string where = c.line == 0 ? "" : "line " + std::to_string(c.line) + ": ";
      EXPECT_THAT(error.what(), HasSubstr("in.file: " + where + c.problem));
    }
  }
}

TEST(TrackReaders, GpxErrorsNameTheLine) {
  ExpectErrors({
      {"<gpx version=\"1.1\">\n<trk><trkseg>\n<trkpt lat=\"1\" lon=\"2\">\n</gpx>",
       "not well-formed XML", 4},
      {"<gpx version=\"2.0\"/>", "GPX version \"2.0\" is not supported", 1},
      {"<gpx>\n<rte>\n<rtept lon=\"2\"/></rte></gpx>", "rtept without lat", 3},
      {"<gpx>\n<trk><trkseg>\n\n<trkpt lat=\"north\" lon=\"2\"/></trkseg></trk></gpx>",
       "lat \"north\" is not a number", 4},
      {"<gpx>\n<trk><trkseg><trkpt lat=\"91\" lon=\"2\"/></trkseg></trk></gpx>",
       "lat or lon out of range", 2},
  });
}

// For coordinates the line is that of the bad tuple, not of its element: "5;6" stands two line
// breaks into the text, hence 3. In "181,2" the longitude comes first and exceeds 180. The gx
// prefix is never declared in its case, so the reader has to accept that to reach the bad
// gx:coord.
TEST(TrackReaders, KmlErrorsNameTheLine) {
  ExpectErrors({
      {"<kml>\n<Placemark>\n</kml>", "not well-formed XML", 3},
      {"<?xml version=\"1.0\"?>\n<html/>", "not a KML file: the root element is html", 2},
      {"<kml><LineString><coordinates>1,2\n 3,4\n5;6</coordinates></LineString></kml>",
       "coordinates \"5;6\" are not lon,lat", 3},
      {"<kml><LineString><coordinates>181,2</coordinates></LineString></kml>",
       "coordinates \"181,2\"", 1},
      {"<kml><LineString><coordinates>1,2,3,4</coordinates></LineString></kml>",
       "coordinates \"1,2,3,4\"", 1},
      {"<kml>\n<gx:Track><gx:coord>1 2 0</gx:coord>\n<gx:coord>1,2,0</gx:coord></gx:Track></kml>",
       "gx:coord \"1,2,0\" is not \"lon lat alt\"", 3},
      {"<kml>\n<Polygon><innerBoundaryIs/></Polygon></kml>", "Polygon without outerBoundaryIs", 2},
  });
}

TEST(TrackReaders, KmzErrorsNameTheArchive) {
  RecordingSink sink;
  try {
    ReadTrackFile(DataPath("no_kml.kmz"), sink);
    ADD_FAILURE() << "no error";
  } catch (const TrackReadError& error) {
    EXPECT_THAT(error.what(), HasSubstr("no_kml.kmz: the KMZ archive holds no .kml file"));
  }
  // The leading PK bytes get this input taken for a KMZ, so it fails when the archive is opened
  // and not as an unknown format.
  ExpectErrors({{"PK\x03\x04 not really a zip", "not a readable KMZ (zip) archive", 0}});
}

TEST(TrackReaders, GeoJsonErrorsNameTheLine) {
  ExpectErrors({
      {"{\"type\": \"LineString\",\n \"coordinates\": [[1, 2], [3, 4]\n", "not valid GeoJSON", 3},
      {"{\"type\": \"Circle\", \"coordinates\": []}", "unknown GeoJSON type \"Circle\"", 1},
      {"{\"type\": \"LineString\"}", "member \"coordinates\" is missing", 1},
      {"{\"coordinates\": [[1, 2]]}", "member \"type\" is missing", 1},
      {"{\"type\": \"LineString\", \"coordinates\":\n [[1, 2],\n [3]]}",
       "a position is not [lon, lat]", 3},
      {"{\"type\": \"LineString\", \"coordinates\": [[1, 2],\n [3, \"4\"]]}", "not valid GeoJSON",
       2},
      {"{\"type\": \"LineString\", \"coordinates\": [[1, 2], [3, -90.5]]}",
       "a position is not [lon, lat]", 1},
      {"{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [1, 2]}}\n"
       "\n{}",
       "text after the GeoJSON object", 3},
  });
}

// Found by the fuzzer: asking an empty document where it failed read from a null pointer.
TEST(TrackReaders, EmptyGeoJsonIsAnError) {
  // ReadGeoJson is called directly because blank bytes are detected as kEmpty and so might not
  // reach this reader through ReadTrackBytes.
  RecordingSink sink;
  for (const std::string bytes : {"", " \n", "{"}) {
    EXPECT_THROW(ReadGeoJson(bytes, "empty.geojson", sink), TrackReadError) << bytes;
  }
}

TEST(TrackReaders, GeoJsonNestingIsBounded) {
  std::string deep;
  // Each turn opens an object and an array, so 200 turns nest 400 levels. The next loop closes
  // them all, which leaves the depth, not a cut-off text, as the reason to refuse. The exact limit
  // is not pinned here.
  for (int i = 0; i < 200; ++i) deep += "{\"type\": \"GeometryCollection\", \"geometries\": [";
  for (int i = 0; i < 200; ++i) deep += "]}";
  RecordingSink sink;
  EXPECT_THROW(ReadTrackBytes(deep, "deep.json", sink), TrackReadError);
}

TEST(TrackReaders, UnreadableFileIsAnErrorNamingIt) {
  RecordingSink sink;
  const std::string missing = DataPath("no such file.gpx");
  try {
    ReadTrackFile(missing, sink);
    ADD_FAILURE() << "no error";
  } catch (const TrackReadError& error) {
    EXPECT_EQ(error.file(), missing);
    EXPECT_THAT(error.problem(), HasSubstr("cannot open"));
  }
  // Only the type of the exception is checked here, not its wording.
  EXPECT_THROW(ReadTrackFile(DataPath(""), sink), TrackReadError);
}

// What a file is, in plain words, when it is none of the kinds read; a JSON
// file that is not GeoJSON is refused in JSON's words, not XML's; a byte
// order mark before GeoJSON and UTF-16 GPX read.
TEST(TrackReaders, FilesOfNoKindReadAreNamedForWhatTheyAre) {
  ExpectErrors({
      {"", "the file is empty", 0},
      {" \n\t", "the file is empty", 0},
      {"lat,lon\n50,14\n", "not a GPX, KML, KMZ or GeoJSON file", 0},
      {"[[14, 50], [15, 51]]", "not a GeoJSON file: the top level is not an object", 1},
  });
  // The same empty input again, this time from disk through ReadTrackFile.
  const tilor::testing::TemporaryFolder folder;
  folder.Write("empty.gpx", "");
  RecordingSink sink;
  try {
    ReadTrackFile(folder.File("empty.gpx"), sink);
    ADD_FAILURE() << "no error";
  } catch (const TrackReadError& error) {
    EXPECT_EQ(error.problem(), "the file is empty");
  }

  const std::string gpx =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<gpx version=\"1.1\"><rte>"
      "<rtept lat=\"1\" lon=\"2\"/></rte></gpx>";
  for (const std::string& bytes :
       {Utf16(gpx, false), Utf16(gpx, true),
        std::string("\xEF\xBB\xBF{\"type\": \"LineString\", \"coordinates\": [[2, 1]]}")}) {
    // A fresh sink for each input, since the recorded text grows with every shape and a shared one
    // would hold two lines after the second input.
    RecordingSink read;
    ReadTrackBytes(bytes, "in.file", read);
    EXPECT_EQ(read.Text(), "line 1 2\n");
  }
}

// The limit counts characters, not bytes: 40 of the two-byte letters are 80 bytes, and the
// ellipsis comes on top. Exactly 40 characters stay as they are; the 41st brings the cut.
TEST(TrackReaders, QuotesAreCutAfterFortyCharacters) {
  const std::string forty(40, 'x');
  std::string czech;
  for (int i = 0; i < 50; ++i) czech += "\u0159";  // two bytes each
  EXPECT_EQ(Quote(forty), forty);
  EXPECT_EQ(Quote(forty + "y"), forty + "\u2026");
  EXPECT_EQ(Quote(czech), czech.substr(0, 80) + "\u2026");
}

// The name a window shows for a file: the first named line's or area's,
// else the file's own; names of what is no line never count.
TEST(TrackReaders, NameTheLineByItsOwnNameElseTheFiles) {
  // The fragments below are joined into whole files, so that the cases differ mainly in where a
  // name stands.
  const std::string gpx = "<gpx version=\"1.1\">";
  const std::string segment = "<trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg>";
  const std::string kml = "<kml><Document>";
  const std::string line = "<LineString><coordinates>2,1 3,1</coordinates></LineString>";
  const std::string lineJson =
      R"("geometry": {"type": "LineString", "coordinates": [[2, 1], [3, 1]]})";
  const std::string pointJson = R"("geometry": {"type": "Point", "coordinates": [2, 1]})";
  // Runs of white space in a name shrink to one space, and CDATA is taken literally. The name
  // inside Style and the number 7 do not count as names, so those cases fall back to the file's.
  // With no name at all the result is empty, not "in.file".
  const struct {
    std::string bytes;
    const char* name;
  } cases[] = {
      {gpx +
           "<metadata><name>File</name></metadata><wpt lat=\"1\" lon=\"2\"><name>Stop</name>"
           "</wpt><trk><name> Praha \n  Brno </name>" +
           segment + "</trk></gpx>",
       "Praha Brno"},
      {gpx + "<metadata><name>File</name></metadata><trk>" + segment + "</trk></gpx>", "File"},
      {"<gpx version=\"1.0\"><name>Old</name><rte><name>Route 10</name><rtept lat=\"1\" "
       "lon=\"2\"/></rte></gpx>",
       "Route 10"},
      {"<gpx version=\"1.0\"><name>Old</name><trk>" + segment + "</trk></gpx>", "Old"},
      {gpx + "<trk>" + segment + "</trk></gpx>", ""},
      {kml +
           "<name>Doc</name><Placemark><name>Start</name><Point><coordinates>2,1</coordinates>"
           "</Point></Placemark><Placemark><name><![CDATA[Line <1>]]></name>" +
           line + "</Placemark></Document></kml>",
       "Line <1>"},
      {kml + "<name>Doc</name><Placemark><Style><name>s</name></Style>" + line +
           "</Placemark></Document></kml>",
       "Doc"},
      {R"({"type": "FeatureCollection", "name": "layer", "features": [)"
       R"({"type": "Feature", "properties": {"name": "Stop"}, )" +
           pointJson + "}, " + R"({"type": "Feature", "properties": {"name": "Brno line"}, )" +
           lineJson + "}]}",
       "Brno line"},
      {R"({"type": "FeatureCollection", "name": "layer", "features": [)"
       R"({"type": "Feature", "properties": {"name": 7}, )" +
           lineJson + "}]}",
       "layer"},
      {"{\"type\": \"Feature\", \"properties\": null, " + lineJson + "}", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    ShapeCollection read;
    ReadTrackBytes(c.bytes, "in.file", read);
    // Exactly one shape, although several inputs also hold a waypoint or a Point: these add
    // neither a shape nor a name.
    EXPECT_EQ(read.Shapes().size(), 1u);
    EXPECT_EQ(read.Name(), c.name);
  }
}

// After "x" there is room for kMaxNameBytes - 1 bytes. With an even limit that is an odd number,
// so the last two-byte letter does not fit whole and is left out: a limit of 8 would keep "x" and
// three letters, 7 bytes. With an odd limit the expected text would itself split a letter.
TEST(TrackReaders, ALongNameIsCutAtACharacter) {
  std::string czech;
  for (size_t i = 0; i < kMaxNameBytes; ++i) czech += "\u0159";  // two bytes each
  NameText name;
  name.Add("x");  // the cut falls in the middle of a character
  name.Add(czech);
  EXPECT_EQ(name.Text(), "x" + czech.substr(0, kMaxNameBytes - 2));
  // One byte is still free here, so "m" would fit; the name must remember that it was cut instead
  // of checking the room again.
  name.Add("more");  // nothing after the cut
  EXPECT_EQ(name.Text(), "x" + czech.substr(0, kMaxNameBytes - 2));
}

}  // namespace
}  // namespace tilor::tracks
