// Grid references on the command line: locate reads UTM/UPS and MGRS and
// answers as for the same place in degrees; --utm and --mgrs print places
// and corners as references that read back to them.
//
// The degrees below are GeoConvert's (geographiclib-tools 2.1.2) answers:
//   echo 33UVR5812348765 | GeoConvert -g -p 9
//   echo "33n 458123 5548765" | GeoConvert -g -p 9
//   echo "56s 334416 6251925" | GeoConvert -g -p 9

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "geodesy/math_constants.h"
#include "geodesy/place_reader.h"
#include "services/tile_service.h"
#include "support/cli_test_support.h"

namespace tilor::cli {
namespace {

using testing::RunCommand;

const geodesy::SignLetters kEnglish{"N", "S", "E", "W"};
// Metres per degree of latitude, near enough to measure a metre's error.
constexpr double kMetresPerDegree = 111320;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(GridLocate, AReferenceGivesTheTileOfItsPlaceInDegrees) {
  struct Case {
    std::string reference, lat, lon;
  };
  for (const Case& c : {Case{"33UVR5812348765", "50.08967628532287", "14.41458865025357"},
                        Case{"33U VR 58123 48765", "50.08967628532287", "14.41458865025357"},
                        Case{"33U 458123 5548765", "50.08967175335771", "14.41458171568392"},
                        Case{"33N 458123E, 5548765N", "50.08967175335771", "14.41458171568392"},
                        Case{"56H 334416 6251925", "-33.86000318662893", "151.20999567489312"}}) {
    const testing::CliRun degrees = RunCommand({"locate", c.lat, c.lon});
    ASSERT_EQ(degrees.status, kExitSuccess) << degrees.err;
    const testing::CliRun grid = RunCommand({"locate", c.reference});
    EXPECT_EQ(grid.status, kExitSuccess) << c.reference << ": " << grid.err;
    EXPECT_EQ(grid.out, degrees.out) << c.reference;
    // The same in a batch, line by line.
    EXPECT_EQ(testing::RunCommandWithInput({"locate"}, c.reference + "\n").out, degrees.out);
  }
}

TEST(GridLocate, ARefusedReferenceIsNamedInTheChosenLanguage) {
  const testing::CliRun band = RunCommand({"locate", "--lang", "en", "33T 458123 5548765"});
  EXPECT_EQ(band.status, kExitRefused);
  EXPECT_EQ(band.err,
            "\"33T 458123 5548765\": The latitude band letter does not match the "
            "northing.\n");
  const testing::CliRun range = RunCommand({"locate", "--lang", "cs", "33U 50000 5548765"});
  EXPECT_EQ(range.status, kExitRefused);
  EXPECT_EQ(range.err,
            "\"33U 50000 5548765\": Sou\u0159adnice s\u00edt\u011b le\u017e\u00ed "
            "mimo platn\u00fd rozsah sv\u00e9 z\u00f3ny.\n");
}

TEST(GridLocate, UtmAndMgrsOptionsPrintThePlaceThatWay) {
  // GeoConvert -u and -m of 50.0872 14.4211: 33n 458587 5548487, 33UVR5858748486.
  const std::string plain = Lines(RunCommand({"locate", "50.0872", "14.4211"}).out).at(0);
  EXPECT_EQ(RunCommand({"locate", "50.0872", "14.4211", "--utm"}).out,
            plain + " utm 33U 458587 5548487\n");
  EXPECT_EQ(RunCommand({"locate", "50.0872, 14.4211", "--mgrs"}).out,
            plain + " mgrs 33UVR5858748486\n");
  const std::string json = RunCommand({"locate", "50.0872", "14.4211", "--json", "--mgrs"}).out;
  EXPECT_NE(json.find(", \"mgrs\": \"33UVR5858748486\"}"), std::string::npos) << json;
  const testing::CliRun both = RunCommand({"locate", "50.0872", "14.4211", "--utm", "--mgrs"});
  EXPECT_EQ(both.status, kExitUsage);
  EXPECT_EQ(both.out, "");
}

// Each corner's reference read back lies within 1 m of the corner, and the
// JSON holds the same references beside the degrees.
TEST(GridCorners, ReferencesReadBackToTheCornersWithinAMetre) {
  const services::TileCalculation calculation = services::CalculateTile({-5560, 14854});
  for (const char* option : {"--mgrs", "--utm"}) {
    const testing::CliRun run = RunCommand({"corners", "-5560", "14854", option});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 8u);
    const std::string json = RunCommand({"corners", "-5560", "14854", option, "--json"}).out;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string reference = lines[i].substr(2);
      const geodesy::PlaceReading place = geodesy::ReadPlace(reference, kEnglish);
      ASSERT_TRUE(place.ok()) << lines[i];
      const double lat = calculation.table.points[i].lat;
      const double north = (place.lat - lat) * kMetresPerDegree;
      const double east = (place.lon - calculation.table.points[i].lon) * kMetresPerDegree *
                          std::cos(lat * geodesy::kDegToRad);
      EXPECT_LT(std::hypot(north, east), 1.0) << lines[i];
      EXPECT_NE(json.find("\": \"" + reference + "\"}"), std::string::npos) << reference;
    }
  }
}

}  // namespace
}  // namespace tilor::cli
