// tilor-cli cover: the tiles of a line file as text, JSON, KML and GPX, the
// warning for points outside the world, and refusals.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_test_support.h"

namespace tilor::cli {
namespace {

using testing::RunCommand;

// One line from 15.66N 10.60E (tile -5997 12999) to 15.70N 10.70E (tile
// -5992 13001), in each format.
constexpr char kGeoJsonLine[] =
    "{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\",\n"
    " \"coordinates\": [[10.60, 15.66], [10.70, 15.70]]}}\n";
// This must hold the same two points as kGeoJsonLine, since one expected tile list serves each
// format. GPX names latitude and longitude as attributes, while GeoJSON puts longitude first.
constexpr char kGpxLine[] =
    "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
    "<trk><trkseg><trkpt lat=\"15.66\" lon=\"10.60\"/><trkpt lat=\"15.70\" lon=\"10.70\"/>"
    "</trkseg></trk></gpx>\n";
// The same two points again, as KML writes them: longitude, latitude, height, with a space between
// points.
constexpr char kKmlLine[] =
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Placemark><LineString>\n"
    "<coordinates>10.60,15.66,0 10.70,15.70,0</coordinates></LineString></Placemark></kml>\n";

// The text output for that line, sorted by x and then by z. Neighbouring rows differ by one step
// in x or in z: five steps in x (-5997 to -5992) and two in z (12999 to 13001) after the first
// tile make eight rows.
constexpr char kLineTiles[] =
    "-5997 12999 w-005997+012999\n"
    "-5996 12999 w-005996+012999\n"
    "-5995 12999 w-005995+012999\n"
    "-5995 13000 w-005995+013000\n"
    "-5994 13000 w-005994+013000\n"
    "-5993 13000 w-005993+013000\n"
    "-5993 13001 w-005993+013001\n"
    "-5992 13001 w-005992+013001\n";
constexpr size_t kLineTileCount = 8;
// The eight tiles with their neighbours one step away, diagonals included and each counted once:
// the rows z = 12998 to 13002 hold 5, 7, 8, 6 and 4 tiles, together 30. It must be counted again
// if the line above changes.
constexpr size_t kLineTileCountMargin1 = 30;

// Two points at 60N; the first lies in a tile cut by the interruption at 40W.
constexpr char kOutsideLine[] =
    "{\"type\": \"LineString\", \"coordinates\": [[-40.0001, 60], [-40.05, 60]]}";

// Counts the places where the part begins. The search resumes one character after each hit, so
// overlapping hits would count too; the tags searched for here cannot overlap.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// GoogleTest builds a new fixture for each test, so every test has its own folder and may reuse
// file names such as line.geojson.
class CoverCommand : public ::testing::Test {
 protected:
  // Returns the full path, so that a call can stand directly in an argument list.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_.File(name);
    testing::WriteFile(path, bytes);
    return path;
  }
  // Names a path in the folder without creating anything there. Tests use it for output files and
  // also for an input that must be missing.
  std::string Output(const std::string& name) const { return folder_.File(name); }

 private:
  testing::TemporaryFolder folder_;
};

TEST_F(CoverCommand, ListsEachTileSortedByXThenZ) {
  // std::pair{...} turns the string arrays into const char* pointers. The three pairs thus have
  // one type, which the braced list needs although the texts differ in length.
  for (const auto& [name, bytes] :
       {std::pair{"line.geojson", kGeoJsonLine}, std::pair{"line.gpx", kGpxLine},
        std::pair{"line.kml", kKmlLine}}) {
    const testing::CliRun run = RunCommand({"cover", Write(name, bytes)});
    EXPECT_EQ(run.status, kExitSuccess) << name << run.err;
    // Comparing the whole text checks the order and the absence of extra tiles along with the set
    // itself.
    EXPECT_EQ(run.out, kLineTiles) << name;
    // The line lies wholly inside the world, so no warning may appear.
    EXPECT_EQ(run.err, "") << name;
  }
}

TEST_F(CoverCommand, SeveralFilesGiveOneListWithoutRepeats) {
  const testing::CliRun run =
      RunCommand({"cover", Write("a.geojson", kGeoJsonLine), Write("b.gpx", kGpxLine)});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  // Both files hold the same line, so the merged list must equal the list of one file. A tile
  // listed once per file would give 16 rows instead of 8.
  EXPECT_EQ(run.out, kLineTiles);
}

TEST_F(CoverCommand, KmlWithMarginPassesTheSchemaAndHoldsLineAndOutlines) {
  const std::string path = Output("tiles.kml");
  const testing::CliRun run =
      RunCommand({"cover", Write("line.geojson", kGeoJsonLine), "--margin", "1", "--kml", path});
  // An ASSERT, because everything below reads the file that this run has to write.
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "Wrote " + std::to_string(kLineTileCountMargin1) + " tiles to " + path + "\n");
  const testing::XmllintResult lint = testing::ValidateFile(path, "ogckml22.xsd");
  EXPECT_EQ(lint.status, 0) << lint.output;

  const std::string kml = testing::ReadFile(path);
  // The search text fixes the layout as well as the content: the placemark is named after the file
  // without its folder, and 10.60 is written in its short form 10.6 with a height of 0.
  const size_t line = kml.find(
      "<Placemark>\n      <name>line.geojson</name>\n      <LineString>\n"
      "        <coordinates>10.6,15.66,0 10.7,15.7,0</coordinates>");
  ASSERT_NE(line, std::string::npos) << kml.substr(0, 600);
  // w-005998+012998 lies one step below the line's lowest x and z, so it is there because of the
  // margin.
  EXPECT_LT(line, kml.find("<name>w-005998+012998</name>"));  // the line comes first
  EXPECT_EQ(Count(kml, "<name>outline</name>"), kLineTileCountMargin1);
}

TEST_F(CoverCommand, KmlHoldsAreasWithTheirHoles) {
  const std::string path = Output("area.kml");
  // The first ring is a triangle, closed by repeating its first point; the second ring, inside it,
  // is a hole.
  const std::string area =
      "{\"type\": \"Polygon\", \"coordinates\": [[[10.6, 15.6], [10.7, 15.6], [10.7, 15.7], "
      "[10.6, 15.6]], [[10.65, 15.62], [10.68, 15.62], [10.68, 15.65], [10.65, 15.62]]]}";
  ASSERT_EQ(RunCommand({"cover", Write("area.geojson", area), "--kml", path}).status, kExitSuccess);
  EXPECT_EQ(testing::ValidateFile(path, "ogckml22.xsd").status, 0);
  const std::string kml = testing::ReadFile(path);
  // Each tile outline brings one outer boundary, and the area itself adds the one more.
  EXPECT_EQ(Count(kml, "<outerBoundaryIs>"), 1 + Count(kml, "<name>outline</name>"));
  // Tile outlines have no holes, so the single inner boundary must be the area's.
  EXPECT_EQ(Count(kml, "<innerBoundaryIs>"), 1u);
}

TEST_F(CoverCommand, GpxHoldsFourCornerWaypointsPerTile) {
  const std::string path = Output("tiles.gpx");
  const testing::CliRun run = RunCommand({"cover", Write("line.gpx", kGpxLine), "--gpx", path});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  const testing::XmllintResult lint = testing::ValidateFile(path, "gpx.xsd");
  EXPECT_EQ(lint.status, 0) << lint.output;
  const std::string gpx = testing::ReadFile(path);
  // Eight tiles with four corners each give 32 waypoints. The space after "<wpt" makes the search
  // match opening tags with attributes.
  EXPECT_EQ(Count(gpx, "<wpt "), 4 * kLineTileCount);
  // A waypoint is named after its tile and a corner letter, here corner A of the line's first
  // tile.
  EXPECT_NE(gpx.find("<name>w-005997+012999 A</name>"), std::string::npos);
}

TEST_F(CoverCommand, DashWritesTheFileToStandardOutput) {
  const std::string line = Write("line.geojson", kGeoJsonLine);
  // The loop variable is a std::string, so that it can go into the argument list beside the path.
  for (const std::string option : {"--kml", "--gpx"}) {
    const testing::CliRun run = RunCommand({"cover", line, option, "-"});
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    // rfind with position 0 tests for a prefix: it can match at the very start alone. Text printed
    // before the XML declaration, such as a "Wrote" message, would fail here.
    EXPECT_EQ(run.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << option;
    // The closing tag is left out of the search text because GPX adds a corner letter to the tile
    // name; this way one search fits both formats.
    EXPECT_NE(run.out.find("<name>w-005997+012999"), std::string::npos) << option;
  }
}

TEST_F(CoverCommand, JsonHoldsTilesAndWarnings) {
  const testing::CliRun line = RunCommand({"cover", Write("line.geojson", kGeoJsonLine), "--json"});
  EXPECT_EQ(line.status, kExitSuccess);
  // Again a prefix test. It fixes the key order and the spacing of the first tile, while the rest
  // of the list stays open.
  EXPECT_EQ(line.out.rfind(
                "{\"tiles\": [{\"x\": -5997, \"z\": 12999, \"name\": \"w-005997+012999\"}, ", 0),
            0u)
      << line.out;
  // Without warnings the key is still written, with an empty list, so a reader of the JSON can
  // rely on finding it.
  EXPECT_NE(line.out.find("], \"warnings\": []}\n"), std::string::npos) << line.out;

  const testing::CliRun outside =
      RunCommand({"cover", Write("outside.geojson", kOutsideLine), "--json"});
  EXPECT_EQ(outside.status, kExitSuccess);
  // With --json the warning is part of the document. The search text stops before the end of the
  // message, so its remaining words may change.
  EXPECT_NE(outside.out.find("\"warnings\": [\"1 of 2 points lie outside the world"),
            std::string::npos)
      << outside.out;
}

TEST_F(CoverCommand, PointsOutsideTheWorldAreAWarningNotAFailure) {
  const testing::CliRun run = RunCommand({"cover", Write("outside.geojson", kOutsideLine)});
  EXPECT_EQ(run.status, kExitSuccess);
  // Without --json the same warning goes to standard error and leaves the tile list on standard
  // output unmixed.
  EXPECT_NE(run.err.find("warning: 1 of 2 points lie outside the world"), std::string::npos)
      << run.err;
  // One of the two points is still usable, so tiles must be listed in spite of the warning.
  EXPECT_FALSE(run.out.empty());

  // Well-formed XML without any line is a success with a warning. A file of zero bytes is another
  // case: it is refused, as the next test shows.
  const testing::CliRun empty = RunCommand({"cover", Write("empty.gpx", "<gpx/>")});
  EXPECT_EQ(empty.status, kExitSuccess);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "warning: the files hold no line or area\n");
}

TEST_F(CoverCommand, UnreadableOrMalformedFilesAreRefusedAndWriteNothing) {
  const std::string kml = Output("never.kml");
  const std::string bad = Write("bad.gpx", "<gpx>\n<trk><trkseg><trkpt lat=\"x\" lon=\"1\"/>");
  // A pipe without a writer: refused, not waited on.
  const std::string pipe = Output("pipe.gpx");
  // Opening a pipe for reading normally blocks until a writer opens it too, so a command that did
  // not look at the file type first would hang this test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The first command puts a good file before the bad one: reading must be complete before the KML
  // is created. All four commands name the same output path.
  const std::vector<std::vector<std::string>> commands = {
      {"cover", Write("good.gpx", kGpxLine), bad, "--kml", kml},
      {"cover", Output("missing.geojson"), "--kml", kml},
      {"cover", pipe, "--kml", kml},
      {"cover", Write("empty.kml", ""), "--kml", kml},
  };
  // These pair with the commands by position, so both lists must be kept in the same order and of
  // the same length.
  const std::vector<std::string> messages = {
      "tilor-cli cover: Unable to read file \"" + bad + "\": line 2: not well-formed XML",
      "tilor-cli cover: Unable to read file \"" + Output("missing.geojson") + "\": cannot open",
      "tilor-cli cover: Unable to read file \"" + pipe + "\": not a regular file\n",
      "tilor-cli cover: Unable to read file \"" + Output("empty.kml") + "\": the file is empty\n"};
  for (size_t i = 0; i < commands.size(); ++i) {
    const testing::CliRun run = RunCommand(commands[i]);
    EXPECT_EQ(run.status, kExitRefused);
    // A prefix test, because the first two messages go on after the text given here, with details
    // that are left open. The last two end in a newline.
    EXPECT_EQ(run.err.rfind(messages[i], 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // One check after the loop covers all four commands, since they share the output path.
  EXPECT_FALSE(std::filesystem::exists(kml));
}

// "-" is standard input, of any kind, beside files or alone.
TEST_F(CoverCommand, DashReadsStandardInputOfAnyKind) {
  // With "-" there is no file name whose ending could tell the kind, so it has to be found from
  // the bytes.
  for (const char* bytes : {kGeoJsonLine, kGpxLine, kKmlLine}) {
    const testing::CliRun run = testing::RunCommandWithInput({"cover", "-"}, bytes);
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, kLineTiles);
  }
  const testing::CliRun both =
      testing::RunCommandWithInput({"cover", Write("line.gpx", kGpxLine), "-"}, kKmlLine);
  // The GPX file and the KML on standard input hold the same line, so the list has no repeats here
  // either.
  EXPECT_EQ(both.out, kLineTiles);
  // The KML names it in words, as messages do.
  const testing::CliRun kml =
      testing::RunCommandWithInput({"cover", "-", "--kml", "-"}, kGeoJsonLine);
  EXPECT_NE(kml.out.find("<name>standard input</name>"), std::string::npos) << kml.out;
  const testing::CliRun bad = testing::RunCommandWithInput({"cover", "-"}, "<gpx>\n<trk>");
  EXPECT_EQ(bad.status, kExitRefused);
  EXPECT_TRUE(
      bad.err.starts_with("tilor-cli cover: Unable to read file \"standard input\": line 2: "))
      << bad.err;
}

TEST_F(CoverCommand, BadCommandLinesAreUsageErrors) {
  const std::string line = Write("line.geojson", kGeoJsonLine);
  // Each case pairs the arguments with a part of the message expected on standard error. The
  // margin is tried too large, negative and not numeric, and "--gpx=" gives an option with an
  // empty value.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"cover"}, "missing FILE"},
      {{"cover", line, "--margin", "51"}, "--margin"},
      {{"cover", line, "--margin", "-1"}, "--margin"},
      {{"cover", line, "--margin", "two"}, "--margin"},
      {{"cover", line, "--json", "--kml", "x.kml"},
       "only one of --json, --kml, --gpx, --geojson and --gpkg"},
      {{"cover", line, "--kml", "a.kml", "--gpx", "a.gpx"}, "only one of"},
      {{"cover", line, "--gpx="}, "--gpx needs a file name"},
      {{"cover", line, "--tiles"}, "unknown option --tiles"},
      {{"cover", "-", line, "-"}, "standard input (\"-\") can be read only once"},
  };
  for (const auto& [args, message] : cases) {
    const testing::CliRun run = RunCommand(args);
    EXPECT_EQ(run.status, kExitUsage) << args.back();
    // The message is searched for anywhere in standard error, so other text may stand around it.
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Help that was asked for is no error: it goes to standard output with a success status, unlike
  // the usage errors above.
  const testing::CliRun help = RunCommand({"cover", "--help"});
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_EQ(help.out.rfind("Usage: tilor-cli cover FILE... [--margin N]", 0), 0u);
}

}  // namespace
}  // namespace tilor::cli
