// tilor-cli locate: the tile that holds a point, and the point's place in it.

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "geodesy/goode_projection.h"
#include "geodesy/tile_corners.h"
#include "support/cli_test_support.h"

namespace tilor::cli {
namespace {

using testing::RunCommand;

constexpr char kNearPole[] = "No world tile lies this close to a pole.\n";
constexpr char kMapEdge[] =
    "The tile here is cut by an edge of the map (the 180° meridian or an interruption of the "
    "projection) and has no corners to compute.\n";

std::string Shortest(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

struct PlaceCase {
  const char* what;
  std::vector<std::string> latLon;
  std::string expected;
};

TEST(LocateCommand, FindsTheTileOfPlacesOnTheLobesCentralMeridians) {
  // On a lobe's central meridian x is the lobe's false easting, so the tile
  // column and the eastward offset follow from the region table alone:
  // floor((f_east - 13539432) / 2048) and the remainder.
  const std::vector<PlaceCase> cases = {
      {"equator at 30 E, sinusoidal lobe",
       {"0", "30"},
       "tile -4983 12149 w-004983+012149 north 280.000 east 1598.229\n"},
      {"60 N 100 W, north-western Mollweide lobe", {"60", "-100"}, " east 1048.572\n"},
      {"60 S 140 E, south-eastern Mollweide lobe", {"-60", "140"}, " east 330.400\n"},
  };
  for (const PlaceCase& c : cases) {
    const testing::CliRun run = RunCommand({"locate", c.latLon[0], c.latLon[1]});
    EXPECT_EQ(run.status, kExitSuccess) << c.what << run.err;
    EXPECT_TRUE(run.out.ends_with(c.expected)) << c.what << ": " << run.out;
  }
  EXPECT_TRUE(RunCommand({"locate", "60", "-100"}).out.starts_with("tile -12041 "));
  EXPECT_TRUE(RunCommand({"locate", "-60", "140"}).out.starts_with("tile 990 "));
}

TEST(LocateCommand, FindsTheTileAndShiftThatCalculateStartedFrom) {
  struct Start {
    int32_t tileX, tileZ, north, east;
  };
  // Northern Mollweide, sinusoidal south of the equator, southern Mollweide.
  const std::vector<Start> starts = {
      {-6000, 14900, 1000, 500}, {1000, 11000, 2047, 1}, {-9500, 9000, 10, 2000}};
  for (const Start& s : starts) {
    const geodesy::CornerResult corner =
        geodesy::ConvertCorner({s.tileX, s.tileZ}, s.north, s.east, 0);
    ASSERT_EQ(corner.status, geodesy::kConverted);
    const testing::CliRun run = RunCommand({"locate", Shortest(static_cast<double>(corner.lat_deg)),
                                            Shortest(static_cast<double>(corner.lon_deg))});
    std::ostringstream expected;
    expected << "tile " << s.tileX << ' ' << s.tileZ << ' ';
    EXPECT_TRUE(run.out.starts_with(expected.str())) << run.out;
    EXPECT_TRUE(run.out.ends_with(" north " + std::to_string(s.north) + ".000 east " +
                                  std::to_string(s.east) + ".000\n"))
        << run.out;
  }
}

TEST(LocateCommand, CornersOfATileMovedSlightlyInwardLieInThatTile) {
  const testing::CliRun corners = RunCommand({"corners", "-5995", "13000", "--no-letters"});
  ASSERT_EQ(corners.status, kExitSuccess);
  // Inward from A (south-west), B (north-west), C (north-east), D (south-east),
  // by about a metre.
  constexpr double kStep = 1e-5;
  const double inward[4][2] = {{kStep, kStep}, {-kStep, kStep}, {-kStep, -kStep}, {kStep, -kStep}};
  std::istringstream lines(corners.out);
  for (const auto& direction : inward) {
    std::string letter, latText, lonText;
    lines >> letter >> latText >> lonText;
    latText.pop_back();  // the ", " separator
    const double lat = std::stod(latText) + direction[0];
    const double lon = std::stod(lonText) + direction[1];
    const testing::CliRun run = RunCommand({"locate", Shortest(lat), Shortest(lon)});
    EXPECT_EQ(run.status, kExitSuccess) << letter;
    EXPECT_TRUE(run.out.starts_with("tile -5995 13000 w-005995+013000 north "))
        << letter << " " << run.out;
  }
}

TEST(LocateCommand, PointsEitherSideOfAnInterruptionLieInDistantColumns) {
  // At 30 N the interruption at 40 W separates the lobes centred on 100 W
  // and 30 E by about 17 degrees of the map, some 900 tiles.
  // (A tile the interruption cuts is no tile: these lie a few tiles from it.)
  const testing::CliRun west = RunCommand({"locate", "30", "-40.05"});
  const testing::CliRun east = RunCommand({"locate", "30", "-39.95"});
  ASSERT_EQ(west.status, kExitSuccess);
  ASSERT_EQ(east.status, kExitSuccess);
  int westX = 0, eastX = 0, westZ = 0, eastZ = 0;
  std::string word;
  std::istringstream(west.out) >> word >> westX >> westZ;
  std::istringstream(east.out) >> word >> eastX >> eastZ;
  EXPECT_EQ(westZ, eastZ);
  EXPECT_GT(eastX - westX, 800);
  EXPECT_LT(eastX - westX, 1000);
}

TEST(LocateCommand, PointsOutsideTheWorldsTilesAreRefusedInPlainWords) {
  const std::vector<std::pair<std::vector<std::string>, const char*>> outside = {
      {{"90", "0"}, kNearPole},      {{"89.99", "0"}, kNearPole},  // north of the last tile row
      {{"-89.99", "0"}, kNearPole},                                // south of the first
      {{"0", "-180"}, kMapEdge},      // the map's west edge lies in column -16385
      {{"15", "180"}, kMapEdge},      // the east edge cuts tile 2884 12963
      {{"60", "-40.0001"}, kMapEdge}  // the interruption at 40 W cuts this tile
  };
  for (const auto& [latLon, message] : outside) {
    SCOPED_TRACE(latLon[0] + " " + latLon[1]);
    const testing::CliRun run = RunCommand({"locate", latLon[0], latLon[1]});
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(RunCommand({"locate", "--lang", "de", "90 0"}).err,
            "So nahe an einem Pol liegt keine Kachel der Welt.\n");
}

// One rule for the edges of the world: a tile that locate answers is one
// that corners computes and cover counts, and a place that locate refuses is
// one that cover counts as outside.
TEST(LocateCommand, AnswersOnlyTilesThatCornersAndCoverAccept) {
  testing::TemporaryFolder folder;
  const std::vector<std::string> lats = {"-60", "-15", "0", "15", "45", "60"};
  const std::vector<std::string> lons = {"180",      "-180",     "179.999",  "-179.999",
                                         "179.98",   "-179.98",  "-40.0001", "-39.9999",
                                         "-100.001", "-19.9999", "80.0001"};
  int answered = 0, refused = 0;
  for (const std::string& lat : lats) {
    for (const std::string& lon : lons) {
      SCOPED_TRACE(lat + " " + lon);
      const testing::CliRun located = RunCommand({"locate", lat, lon});
      const std::string line = folder.File("point.geojson");
      testing::WriteFile(line, "{\"type\": \"LineString\", \"coordinates\": [[" + lon + ", " + lat +
                                   "], [" + lon + ", " + lat + "]]}");
      const testing::CliRun covered = RunCommand({"cover", line});
      if (located.status == kExitSuccess) {
        ++answered;
        std::string word, x, z;
        std::istringstream(located.out) >> word >> x >> z;
        EXPECT_EQ(RunCommand({"corners", x, z}).status, kExitSuccess);
        EXPECT_TRUE(covered.out.starts_with(x + " " + z + " ")) << covered.out;
        EXPECT_EQ(covered.err, "");
      } else {
        ++refused;
        EXPECT_EQ(located.err, kMapEdge);
        EXPECT_EQ(covered.out, "");
        EXPECT_NE(covered.err.find("2 of 2 points lie outside"), std::string::npos) << covered.err;
      }
    }
  }
  // Both kinds occur, so the rule is tried both ways.
  EXPECT_GT(answered, 10);
  EXPECT_GT(refused, 10);
}

TEST(LocateCommand, JsonHoldsThePointTheTileAndTheOffset) {
  const testing::CliRun run = RunCommand({"locate", "0", "30", "--json"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_TRUE(
      run.out.starts_with("{\"lat\": 0, \"lon\": 30, \"tile\": {\"x\": -4983, \"z\": "
                          "12149, \"name\": \"w-004983+012149\"}, \"north\": 280, "
                          "\"east\": 1598.22"))
      << run.out;
  EXPECT_TRUE(run.out.ends_with("}\n")) << run.out;
}

TEST(LocateCommand, EveryNotationOfAPlaceGivesTheTileOfItsDecimalForm) {
  const std::string decimal = RunCommand({"locate", "50.0872", "14.4211"}).out;
  ASSERT_TRUE(decimal.starts_with("tile -5560 14854 ")) << decimal;
  const std::vector<std::vector<std::string>> places = {
      {"locate", "50.0872, 14.4211"},
      {"locate", "50,0872 14,4211"},
      {"locate", "N 50° 05.232' E 014° 25.266'"},
      {"locate", "geo:50.0872,14.4211;u=10"},
      {"locate", "14.4211E 50.0872N"},
      {"locate", "--lang", "cs", "50,0872S, 14,4211V"},
      {"locate", "--lang=ru", "50.0872С 14.4211В"},
  };
  for (const auto& args : places) {
    const testing::CliRun run = RunCommand(args);
    EXPECT_EQ(run.status, kExitSuccess) << args.back() << run.err;
    EXPECT_EQ(run.out, decimal) << args.back();
  }
  // A corner text with a decimal comma and letters, in English and in Czech.
  const std::string corner = RunCommand({"locate", "15.6712979011845", "10.6263199497632"}).out;
  EXPECT_EQ(RunCommand({"locate", "15,6712979011845N, 10,6263199497632E"}).out, corner);
  EXPECT_EQ(RunCommand({"locate", "--lang", "cs", "15,6712979011845S, 10,6263199497632V"}).out,
            corner);
  // English letters in Czech: the E is English, so is the S (south, not north).
  EXPECT_EQ(RunCommand({"locate", "--lang", "cs", "33.86S 151.21E"}).out,
            RunCommand({"locate", "-33.86", "151.21"}).out);
}

TEST(LocateCommand, APlaceThatCannotBeReadIsRefusedInTheChosenLanguage) {
  const testing::CliRun english = RunCommand({"locate", "--lang", "en", "50N 14S"});
  EXPECT_EQ(english.status, kExitRefused);
  EXPECT_EQ(english.out, "");
  EXPECT_EQ(english.err, "\"50N 14S\": Two latitudes and no longitude.\n");
  // In Czech S is north and V east.
  EXPECT_EQ(RunCommand({"locate", "--lang", "cs", "1,5,2"}).err,
            "\"1,5,2\": \u010c\u00e1rky jsou nejednozna\u010dn\u00e9: pi\u0161te desetinn\u00e9 "
            "te\u010dky, nebo za \u010d\u00e1rku mezi \u0161\u00ed\u0159kou a d\u00e9lkou dejte "
            "mezeru.\n");
  EXPECT_EQ(RunCommand({"locate", "--lang", "cs", "50S 14V"}).status, kExitSuccess);
}

TEST(LocateCommand, ReadsPlacesFromStandardInputOnePerLine) {
  const std::string prague = RunCommand({"locate", "50.0872", "14.4211"}).out;
  const std::string sydney = RunCommand({"locate", "-33.86", "151.21"}).out;
  const testing::CliRun run = testing::RunCommandWithInput(
      {"locate"},
      "50.0872, 14.4211\nnonsense\n\n  \nS 33.86, E 151.21\r\n89.99 0\n"
      "50\u00b060' 14\u00b0\n-33.86 151.21");
  EXPECT_EQ(run.status, kExitRefused);
  // Each failed line is answered in its place, so the answers stay in step.
  EXPECT_EQ(run.out, prague + "ERROR: Unknown letter: use N, S, E, W or the signs + and -.\n" +
                         sydney + "ERROR: " + std::string(kNearPole) +
                         "ERROR: Minutes must be less than 60.\n" + sydney);
  EXPECT_EQ(run.err,
            "line 2: Unknown letter: use N, S, E, W or the signs + and -.\n"
            "line 6: " +
                std::string(kNearPole) + "line 7: Minutes must be less than 60.\n");
}

TEST(LocateCommand, InJsonAFailedLineIsAnsweredByItsErrorObject) {
  const std::string object = RunCommand({"locate", "0", "30", "--json"}).out;
  const testing::CliRun run =
      testing::RunCommandWithInput({"locate", "--json"}, "0 30\nnonsense\n\n89.99 0\n0 30\n");
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.out, object +
                         "{\"line\": 2, \"error\": \"Unknown letter: use N, S, E, W or the signs + "
                         "and -.\"}\n"
                         "{\"line\": 4, \"error\": \"No world tile lies this close to a "
                         "pole.\"}\n" +
                         object);
  // Standard error keeps its messages.
  EXPECT_EQ(run.err, "line 2: Unknown letter: use N, S, E, W or the signs + and -.\nline 4: " +
                         std::string(kNearPole));
}

TEST(LocateCommand, AllGoodLinesExitWithSuccess) {
  const testing::CliRun run =
      testing::RunCommandWithInput({"locate", "--json"}, "0 30\ngeo:0,30\n");
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.err, "");
  const std::string object = RunCommand({"locate", "0", "30", "--json"}).out;
  EXPECT_EQ(run.out, object + object);
  EXPECT_EQ(testing::RunCommandWithInput({"locate"}, "").out, "");
}

TEST(LocateCommand, ALongBatchIsAnsweredLineByLineInOrder) {
  // More than one output block, with failures in between.
  std::string input;
  std::string expected;
  const std::string answers[2] = {RunCommand({"locate", "0", "30"}).out,
                                  RunCommand({"locate", "0", "31"}).out};
  std::string expectedErr;
  constexpr int kLines = 3000;
  for (int i = 1; i <= kLines; ++i) {
    if (i % 1000 == 0) {
      input += "x\n";
      expectedErr += "line " + std::to_string(i) +
                     ": Unknown letter: use N, S, E, W or the "
                     "signs + and -.\n";
      // The failed line keeps its place among the answers.
      expected += "ERROR: Unknown letter: use N, S, E, W or the signs + and -.\n";
      continue;
    }
    input += i % 2 == 0 ? "0, 30\n" : "0N 31E\n";
    expected += answers[i % 2 == 0 ? 0 : 1];
  }
  const testing::CliRun run = testing::RunCommandWithInput({"locate"}, input);
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, expectedErr);
}

}  // namespace
}  // namespace tilor::cli
