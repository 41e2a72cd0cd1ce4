// Every command speaks the language of the environment, as the window does;
// locate's --lang wins over it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_test_support.h"

namespace tilor::cli {
namespace {

using testing::RunCommand;

// A German desktop for one test; the other tests keep the English one that
// cli_test_support sets.
class GermanEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { setenv("LANG", "de_DE.UTF-8", 1); }
  void TearDown() override { setenv("LANG", "C", 1); }

  testing::TemporaryFolder folder;
};

TEST_F(GermanEnvironment, FileErrorsOfEveryCommandComeInGerman) {
  const std::string line = folder.File("line.geojson");
  testing::WriteFile(line, "{\"type\": \"LineString\", \"coordinates\": [[10.6, 15.66]]}");
  const std::string missingFolder = folder.File("no-such-folder/tiles.kml");
  const std::string missingLine = folder.File("missing.gpx");
  const std::string notCreated =
      "Datei kann nicht erstellt werden \"" + missingFolder + "\": Der Ordner existiert nicht.\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"export", "--kml", missingFolder, "-5995,13000"}, "tilor-cli export: " + notCreated},
      {{"cover", line, "--kml", missingFolder}, "tilor-cli cover: " + notCreated},
      {{"cover", missingLine},
       "tilor-cli cover: Datei kann nicht gelesen werden \"" + missingLine + "\": "},
  };
  for (const auto& [args, message] : cases) {
    const testing::CliRun run = RunCommand(args);
    EXPECT_EQ(run.status, kExitRefused) << args.front();
    EXPECT_TRUE(run.err.starts_with(message)) << run.err;
  }
}

TEST_F(GermanEnvironment, CoverNamesTheLineFileProblemInGerman) {
  const std::string line = folder.File("line.gpx");
  testing::WriteFile(
      line, "<gpx version=\"1.1\">\n<trk><trkseg>\n<trkpt lon=\"2\"/></trkseg></trk></gpx>");
  const testing::CliRun run = RunCommand({"cover", line});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_EQ(run.err, "tilor-cli cover: Datei kann nicht gelesen werden \"" + line +
                         "\": Zeile 3: trkpt ohne lat\n");
}

TEST_F(GermanEnvironment, LangWinsOverTheEnvironment) {
  // German O is east; in English the same text has an unknown letter.
  EXPECT_EQ(RunCommand({"locate", "50N 14O"}).status, kExitSuccess);
  const testing::CliRun english = RunCommand({"locate", "--lang", "en", "50N 14O"});
  EXPECT_EQ(english.status, kExitRefused);
  EXPECT_EQ(english.err, "\"50N 14O\": Unknown letter: use N, S, E, W or the signs + and -.\n");
  // The choice ends with the command: the next one speaks the environment's again.
  EXPECT_TRUE(RunCommand({"locate", "50N 14Q"}).err.find("Unbekannter Buchstabe") !=
              std::string::npos);
}

}  // namespace
}  // namespace tilor::cli
