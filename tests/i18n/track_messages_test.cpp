// The line-file readers' problems in the user's language: the translated
// sentence around the values the reader names, with the file and the line;
// a catalogue without the texts leaves them in English.

#include "i18n/track_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "i18n/catalogue_choice.h"
#include "i18n/po_catalogue.h"
#include "osm/overpass_reader.h"
#include "osm/railway_file.h"
#include "support/test_files.h"
#include "tracks/shape_collection.h"
#include "tracks/track_file.h"
#include "tracks/track_read_error.h"

namespace tilor::i18n {
namespace {

// The error of reading `bytes` as the file "in.file", or of the file at
// `path` when `bytes` is empty.
tracks::TrackReadError ErrorOf(const std::string& bytes, const std::string& path = "") {
  // The readers need somewhere to put shapes; the contents are dropped, as only the error matters
  // here.
  tracks::ShapeCollection sink;
  try {
    if (path.empty()) {
      tracks::ReadTrackBytes(bytes, "in.file", sink);
    } else {
      tracks::ReadTrackFile(path, sink);
    }
  } catch (const tracks::TrackReadError& error) {
    return error;
  }
  ADD_FAILURE() << "no error for " << bytes << path;
  // ADD_FAILURE does not leave the function, so a value must still be returned. This placeholder
  // names no file, and the caller's comparison of the message then fails as well.
  return tracks::TrackReadError("", 0, tracks::TrackProblem::kNotRegularFile);
}

// Applies a catalogue for one test and goes back to English after it.
class CatalogueScope {
 public:
  // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
  // If loading fails, the null pointer selects the English texts, so the test goes on and reports
  // the differences.
  explicit CatalogueScope(const std::string& path) : catalogue_(PoCatalogue::Load(path)) {
    EXPECT_TRUE(catalogue_.has_value()) << path;
    TranslateTexts(catalogue_ ? &*catalogue_ : nullptr);
  }
  // Goes back to English and not to whatever was applied before, so these scopes are not meant to
  // be nested.
  ~CatalogueScope() { TranslateTexts(nullptr); }

 private:
  std::optional<PoCatalogue> catalogue_;
};

TEST(TrackMessages, ProblemsComeInGermanWithFileAndLine) {
  const std::string noKml = tilor::testing::DataPath("tracks", "no_kml.kmz");
  const std::string missing = tilor::testing::DataPath("tracks", "missing.gpx");
  // A row fills either bytes or path and leaves the other empty, which is how ErrorOf chooses
  // between its two readers.
  struct Case {
    std::string bytes, path, german;
  };
  const std::vector<Case> cases = {
      {"<?xml version=\"1.0\"?>\n<html/>", "",
       "in.file: Zeile 2: keine KML-Datei: das Wurzelelement ist html"},
      {"<gpx\n version=\"2.0\"/>", "",
       "in.file: Zeile 1: GPX-Version \"2.0\" wird nicht unterstützt (1.0 und 1.1 schon)"},
      {"<gpx version=\"1.1\"><trk>\n<trkseg><trkpt lat=\"95\" lon=\"2\"/></trkseg></trk></gpx>", "",
       "in.file: Zeile 2: lat oder lon außerhalb des gültigen Bereichs"},
      {"<gpx version=\"1.1\"><rte>\n\n<rtept lat=\"north\" lon=\"2\"/></rte></gpx>", "",
       "in.file: Zeile 3: lat \"north\" ist keine Zahl"},
      {"<kml>\n<Placemark><Polygon>\n</Polygon></Placemark></kml>", "",
       "in.file: Zeile 2: Polygon ohne outerBoundaryIs"},
      // expat's own words stay English inside the German sentence.
      {"<kml>\n<Placemark>\n</kml>", "",
       "in.file: Zeile 3: kein wohlgeformtes XML: mismatched tag"},
      {"{\"type\": \"Feature\",\n \"geometry\": {\"type\": \"Circle\"}}", "",
       "in.file: Zeile 2: unbekannter GeoJSON-Typ \"Circle\""},
      {"", noKml, noKml + ": das KMZ-Archiv enthält keine .kml-Datei"},
      {"", missing,
       missing + ": kann nicht geöffnet werden: " + std::string(std::strerror(ENOENT))},
  };
  const CatalogueScope german(tilor::testing::ShippedCataloguePath("de"));
  for (const Case& c : cases) {
    EXPECT_EQ(TrackReadMessage(ErrorOf(c.bytes, c.path)), c.german);
  }
}

// The OSM readers' problems have texts of their own, and share a line
// reader's where the problem is the same (a file that cannot be opened).
TEST(TrackMessages, OsmProblemsComeInGermanAndInEnglish) {
  tilor::testing::TemporaryFolder folder;
  folder.Write("text.osm", "this is no map\n");
  const std::string missing = folder.File("missing.osm.pbf");
  // Plays the part of ErrorOf for the OSM readers. It takes a callable because the file reader and
  // the JSON reader have different parameters. Both return statements must have the same type,
  // since the lambda's return type is deduced from them.
  const auto errorOf = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const osm::OsmReadError& error) {
      return error;
    }
    ADD_FAILURE() << "no error";
    return osm::OsmReadError("", osm::OsmProblem::kNotRegularFile);
  };
  const osm::RailwayFilter filter({});
  struct Case {
    osm::OsmReadError error;
    std::string english, german;
  };
  // The readers run while this table is built, before a catalogue is applied. The same error
  // objects are later worded in German, which shows that an error carries its problem and values
  // and is translated only when the message is asked for.
  const std::vector<Case> cases = {
      {errorOf([&] { osm::ReadRailwayFile(folder.File("text.osm"), filter); }),
       folder.File("text.osm") +
           ": not OSM data: neither OSM XML (plain, bzip2 or gzip), PBF nor Overpass JSON",
       folder.File("text.osm") + ": keine OSM-Daten: weder OSM-XML (unkomprimiert, bzip2 oder "
                                 "gzip) noch PBF noch Overpass-JSON"},
      {errorOf([&] { osm::ReadRailwayFile(missing, filter); }),
       missing + ": cannot open: " + std::strerror(ENOENT),
       missing + ": kann nicht geöffnet werden: " + std::strerror(ENOENT)},
      {errorOf([&] { osm::ReadOverpassJson("{\"elements\": 5}", "q.json", filter); }),
       "q.json: not Overpass JSON: the member \"elements\" is missing",
       "q.json: kein Overpass-JSON: das Element \"elements\" fehlt"},
      {errorOf([&] {
         // The first latitude, 91, is above the limit of 90, while the second point is valid. The
         // line break inside the raw string falls between two JSON tokens, where white space is
         // allowed.
         osm::ReadOverpassJson(R"({"elements": [{"type": "way", "id": 7, "tags": {"railway":
             "rail"}, "geometry": [{"lat": 91, "lon": 0}, {"lat": 0, "lon": 0}]}]})",
                               "far.json", filter);
       }),
       "far.json: lat or lon out of range",
       "far.json: lat oder lon außerhalb des gültigen Bereichs"},
  };
  for (const Case& c : cases) {
    // With no catalogue applied, the error's own text and the message function must agree word for
    // word, so the English wording in both places has to be changed together.
    EXPECT_EQ(c.error.what(), c.english);
    EXPECT_EQ(OsmReadMessage(c.error), c.english);
  }
  const CatalogueScope german(tilor::testing::ShippedCataloguePath("de"));
  for (const Case& c : cases) EXPECT_EQ(OsmReadMessage(c.error), c.german);
  // Index 2 is the "elements" row, so reordering the table means changing it. The file name is
  // quoted once in the outer sentence and not repeated before the cause.
  EXPECT_EQ(UnreadableFileMessage(cases[2].error),
            "Datei kann nicht gelesen werden \"q.json\": kein Overpass-JSON: das Element "
            "\"elements\" fehlt");
}

TEST(TrackMessages, UntranslatedTextsStayEnglish) {
  tilor::testing::TemporaryFolder folder;
  const std::string path = folder.File("Tilor.xx.po");
  // A valid catalogue with a header and one entry, the language name. It loads, so the scope
  // applies it, but it has none of the readers' texts.
  tilor::testing::WriteFile(path,
                            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                            "#: unit1.rsyourlanguage\nmsgid \"Your language\"\nmsgstr \"Xx\"\n");
  const CatalogueScope untranslated(path);
  const tracks::TrackReadError error =
      ErrorOf("{\"type\": \"Feature\",\n \"geometry\": {\"type\": \"Circle\"}}");
  EXPECT_EQ(TrackReadMessage(error), "in.file: line 2: unknown GeoJSON type \"Circle\"");
  // Guards the fallback from the other side: the message put together from untranslated texts
  // equals the English text that the error itself holds.
  EXPECT_EQ(TrackReadMessage(error), error.what());
}

}  // namespace
}  // namespace tilor::i18n
