// tilor-cli corners: the same texts, options and refusals as Calculate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/corners_output.h"
#include "geodesy/goode_projection.h"
#include "i18n/calculation_messages.h"
#include "services/tile_service.h"
#include "support/cli_test_support.h"

namespace tilor::cli {
namespace {

using testing::RunCommand;

// Runs the corners command through RunCommand and compares its exit status, output and error text
// with what the window shows for the same tile. The text output has eight lines, corners A to D
// and then the four sides, and the tests index into it in that order. The last two tests call the
// message and output functions directly, for failures that the command lines here do not produce.
constexpr char kOutOfWorld[] = "ERROR!!! Out of world borders (out of quad tree index)!!!\n";
constexpr char kTileOutOfMap[] = "ERROR!!! Tile out of world map!\n";

// Only text ended by a newline counts as a line: "a\nb" gives just "a". Output whose last line
// lacks its newline therefore comes up one line short.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(CornersCommand, PrintsTheExampleTileAsTheWindowShowsIt) {
  const testing::CliRun run = RunCommand({"corners", "-5995", "13000"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.out, tilor::testing::ExampleTileTexts().text);
  EXPECT_EQ(run.err, "");
}

TEST(CornersCommand, JsonHoldsTheCornerTableAndTheSides) {
  const testing::CliRun run = RunCommand({"corners", "-5995", "13000", "--json"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.out, testing::ReadFile(testing::DataPath("cli", "corners_-5995_13000.json")));
  // The shortest round-trip numbers carry every bit of the corner table.
  EXPECT_NE(run.out.find("\"lat\": 15.671297901184515,"), std::string::npos);
}

TEST(CornersCommand, JsonNamesTheShift) {
  // Covers both ways to give a value, as the next argument and after an equals sign. The -7 must
  // be read as the value of --north and not as an option.
  const testing::CliRun run =
      RunCommand({"corners", "-5995", "13000", "--north", "-7", "--east=2048", "--json"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_NE(run.out.find("\"shift\": {\"north\": -7, \"east\": 2048}"), std::string::npos);
}

struct OptionCase {
  std::vector<std::string> args;  // after "corners"
  std::string prefixOfA;          // line A begins with this
  std::string suffixOfA;          // and ends with this
};

// Options are accepted before, between and after the two coordinates. An empty suffix matches any
// line, so those cases check only the beginning.
TEST(CornersCommand, OptionsChangeTheCornerTextsOnly) {
  const std::vector<OptionCase> cases = {
      {{"-5995", "13000", "--comma", "--no-letters", "--no-separator"},
       "A 15,6712979011845 10,6263199497632",
       ""},
      {{"-5995", "13000", "--comma"}, "A 15,6712979011845N, 10,6263199497632E", ""},
      {{"--no-letters", "-5995", "13000"}, "A 15.6712979011845, 10.6263199497632", ""},
      {{"-5995", "--no-separator", "13000"}, "A 15.6712979011845N 10.6263199497632E", ""},
      // Corner A on the equator: latitude 0 counts as north.
      {{"-5995", "12149", "--north", "280"}, "A 0N, ", "E"},
      {{"-5995", "12149", "--north", "281"}, "A 8.99322029394808E-6N, ", "E"},
      // South and west: magnitudes with letters, or signed numbers.
      {{"-9500", "9000"}, "A 59.1320393936399S, 48.5339862103004W", ""},
      {{"-9500", "9000", "--no-letters"}, "A -59.1320393936399, -48.5339862103004", ""},
  };
  for (const OptionCase& c : cases) {
    std::vector<std::string> args = {"corners"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testing::CliRun run = RunCommand(args);
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(lines[0].starts_with(c.prefixOfA)) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(c.suffixOfA)) << lines[0];
    // The side lines keep the point and the English metre sign.
    EXPECT_TRUE(lines[4].starts_with("|AB| = ")) << lines[4];
    EXPECT_NE(lines[4].find(" m ("), std::string::npos) << lines[4];
    // Even with --comma the distance keeps its decimal point, so no comma may appear in a side
    // line.
    EXPECT_EQ(lines[4].find(','), std::string::npos) << lines[4];
  }
}

TEST(CornersCommand, ShiftMovesTheWholeSquareNorthThenEast) {
  const std::vector<std::string> plain = Lines(RunCommand({"corners", "-5995", "13000"}).out);
  // Returns corner A of the shifted tile without its leading "A ", so that it can be compared with
  // another corner of the unshifted tile. A shift of 2048 metres is one full side of the square,
  // so the texts must match to the last digit.
  const auto cornerA = [](const std::vector<std::string>& shift) {
    std::vector<std::string> args = {"corners", "-5995", "13000"};
    args.insert(args.end(), shift.begin(), shift.end());
    return Lines(RunCommand(args).out).at(0).substr(2);
  };
  EXPECT_EQ(cornerA({"--north", "2048"}), plain[1].substr(2));                    // A lands on B
  EXPECT_EQ(cornerA({"--east", "2048"}), plain[3].substr(2));                     // on D
  EXPECT_EQ(cornerA({"--north", "2048", "--east", "2048"}), plain[2].substr(2));  // on C
}

struct RefusalCase {
  std::vector<std::string> args;
  const char* message;
};

// Four of the cases pair one coordinate out of range with a good one, so each limit is tested
// alone. Every case runs as text and as JSON, and neither may leave partial output.
TEST(CornersCommand, RefusalsPrintTheWindowsMessageAndNothingElse) {
  const std::vector<RefusalCase> cases = {
      {{"0", "0"}, kOutOfWorld},  // the window's fields after start
      {{"-16385", "13000"}, kOutOfWorld},
      {{"3162", "13000"}, kOutOfWorld},
      {{"-5995", "7914"}, kOutOfWorld},
      {{"-5995", "16384"}, kOutOfWorld},
      {{"--", "-9021", "8349"}, kTileOutOfMap},
      // Corner B beyond the tip of the northern lobe; A was converted first.
      {{"-4982", "16383", "--north", "540"}, kTileOutOfMap},
  };
  for (const RefusalCase& c : cases) {
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {"corners"};
      // Placed ahead of the case's arguments, because after "--" it would be taken for a
      // coordinate instead of an option.
      if (json) args.push_back("--json");
      args.insert(args.end(), c.args.begin(), c.args.end());
      const testing::CliRun run = RunCommand(args);
      EXPECT_EQ(run.status, kExitRefused) << c.args.back();
      EXPECT_EQ(run.err, c.message) << c.args.back();
      EXPECT_EQ(run.out, "") << c.args.back();
    }
  }
  // The last tile northward still converts with a shift that keeps B and C on the lobe.
  EXPECT_EQ(RunCommand({"corners", "--north", "539", "--", "-4982", "16383"}).status, kExitSuccess);
}

TEST(ConversionFailureMessage, NamesEveryStatus) {
  EXPECT_EQ(i18n::ConversionFailureMessage(geodesy::kOutsideMap),
            "ERROR!!! Tile out of world map!");
  EXPECT_EQ(i18n::ConversionFailureMessage(geodesy::kBeyondPole),
            "ERROR!!! Math error (values overflow)!");
  // A status without a message of its own appears by its number.
  EXPECT_EQ(i18n::ConversionFailureMessage(7),
            "ERROR!!! Undefinable error No. 7!!! Unable to continue!");
}

TEST(CornersOutput, ASideThatCannotBeMeasuredShowsTheWindowsFailureLine) {
  // Side A-B measured from A to itself, as coincident corners would be.
  const services::SideMeasure sameFirstPoint = [calls = 0](geodesy::LatLon from,
                                                           geodesy::LatLon to) mutable {
    // Only the first call gets the same point twice; the later sides are measured normally. The
    // counter lives in the lambda, which is why it has to be mutable. This relies on side AB being
    // measured first, which the check of sides[0] confirms.
    return ++calls == 1 ? services::MeasureSide(from, from) : services::MeasureSide(from, to);
  };
  const services::TileCalculation calculation =
      services::CalculateTile({-5995, 13000}, {}, sameFirstPoint);
  // A side that cannot be measured does not make the calculation fail; the corners remain valid
  // and the failure is stored with that side.
  ASSERT_TRUE(calculation.Succeeded());
  ASSERT_TRUE(calculation.sides[0].failure.has_value());
  EXPECT_EQ(i18n::MessageText(*calculation.sides[0].failure),
            "Points are the same! Zero distance!");
  EXPECT_EQ(i18n::VincentyFailureMessage(geodesy::VincentyFailure::NoConvergence),
            "Whooops...! Formula failed to converge!");

  const std::vector<std::string> lines =
      Lines(CornersText(calculation, geodesy::CornerTextOptions{}));
  // The text output prints a large negative distance and zero bearings for the failed side, while
  // the JSON below writes null for the same values.
  EXPECT_EQ(lines[4], "|AB| = -1000000000000.000 m (0° | 0°)");
  const std::string json = CornersJson({-5995, 13000}, {}, calculation);
  EXPECT_NE(json.find("{\"name\": \"AB\", \"distance\": null, \"bearing_start\": null, "
                      "\"bearing_end\": null}"),
            std::string::npos)
      << json;
  // The failure must stay with AB: BC and CD keep their measured numbers.
  EXPECT_EQ(json.find("{\"name\": \"BC\", \"distance\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("{\"name\": \"CD\", \"distance\": 2046.6476990465299, "), std::string::npos)
      << json;
}

}  // namespace
}  // namespace tilor::cli
