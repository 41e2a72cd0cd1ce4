// tilor-cli imagery, in-process: what it writes, what it says, and what it
// refuses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/cli.h"
#include "loopback_http_server.h"
#include "support/cli_test_support.h"
#include "synthetic_imagery.h"

namespace tilor::cli {
namespace {

using testing::RunCommand;

// A solid GeoTIFF in UTM 33N around tile -5560 14854, 20 m pixels.
void WriteSource(const std::string& path) {
  // 250 pixels of 20 m make a square of 5000 m, from 456000 to 461000 east and from 5546000 to
  // 5551000 north, which is larger than the tile on every side. One colour everywhere means that
  // resampling cannot change what a test reads back.
  constexpr double kWest = 456000;
  constexpr double kNorth = 5551000;
  imagery::testing::WriteProjectedImage(path, 32633, kWest, kNorth, 20, 250, 250,
                                        [](double, double) {
                                          return imagery::testing::Rgba{10, 200, 30, 255};
                                        });
}

TEST(CliImageryTest, WritesOneImageWithItsPlacingFilesPerTileAndSaysSo) {
  tilor::testing::TemporaryFolder folder;
  WriteSource(folder.File("src/photo.tif"));
  const std::string out = folder.File("out");
  // The source is the folder, not the file, so the command has to find photo.tif in it.
  const testing::CliRun run =
      RunCommand({"imagery", "-5560", "14854", "--source", folder.File("src"), "--out", out,
                  "--size", "256", "--jobs", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The tile's numbers appear with a sign and six digits: -5560 becomes -005560 and 14854 becomes
  // +014854. A PNG cannot carry its place by itself, hence the .pgw and .prj beside it.
  for (const char* name : {"w-005560+014854.png", "w-005560+014854.pgw", "w-005560+014854.prj"}) {
    EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
  }
  EXPECT_NE(run.out.find("w-005560+014854 coverage 100.0%"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("photo.tif"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Wrote 1 of 1 tile"), std::string::npos) << run.out;
  const imagery::testing::ReadImage image =
      imagery::testing::ReadImageFile(out + "/w-005560+014854.png");
  EXPECT_EQ(image.width, 256);
  // The middle pixel, opaque and in the source's exact colour, which PNG keeps because it is
  // lossless.
  EXPECT_EQ(image.At(128, 128), (imagery::testing::Rgba{10, 200, 30, 255}));
}

TEST(CliImageryTest, NamesTheTilesItCannotMakeAndTheSourcesItRefuses) {
  tilor::testing::TemporaryFolder folder;
  WriteSource(folder.File("photo.tif"));
  const std::string out = folder.File("out");
  // One tile covered, one far away.
  const testing::CliRun partly =
      RunCommand({"imagery", "-5560", "14854", "0", "0", "--source", folder.File("photo.tif"),
                  "--out", out, "--size", "256", "--format", "jpeg", "--json"});
  EXPECT_EQ(partly.status, 1);
  EXPECT_NE(partly.out.find("\"written\": 1"), std::string::npos) << partly.out;
  EXPECT_NE(partly.out.find("no source covers the tile"), std::string::npos) << partly.out;
  EXPECT_TRUE(std::filesystem::exists(out + "/w-005560+014854.jpg"));
  // A tile that failed leaves no file behind, not even an empty image.
  EXPECT_FALSE(std::filesystem::exists(out + "/w+000000+000000.jpg"));

  // The refusal reaches the user as status 1 with words on the error stream. The source is
  // otherwise a valid address pattern.
  const testing::CliRun osm =
      RunCommand({"imagery", "-5560", "14854", "--source",
                  "https://tile.openstreetmap.org/{z}/{x}/{y}.png", "--out", out});
  EXPECT_EQ(osm.status, 1);
  EXPECT_NE(osm.err.find("OpenStreetMap"), std::string::npos) << osm.err;

  // --out naming a file: refused as terrain refuses it, before any tile.
  folder.Write("a-file", "x");
  const testing::CliRun file =
      RunCommand({"imagery", "-5560", "14854", "--source", folder.File("photo.tif"), "--out",
                  folder.File("a-file")});
  EXPECT_EQ(file.status, 1);
  EXPECT_NE(file.err.find("It is a file, not a folder."), std::string::npos) << file.err;

  // A command line with one mistake, and the option that the message must name.
  struct Usage {
    std::vector<std::string> args;
    const char* words;
  };
  // The first two lack a required option; the others give a size, format or zoom that is not
  // accepted. Mistakes in the command line end with 2, unlike the 1 of work that was understood
  // but refused or failed.
  for (const Usage& u :
       {Usage{{"imagery", "1", "2", "--out", out}, "--source"},
        Usage{{"imagery", "1", "2", "--source", "x"}, "--out"},
        Usage{{"imagery", "1", "2", "--source", "x", "--out", out, "--size", "100"}, "--size"},
        Usage{{"imagery", "1", "2", "--source", "x", "--out", out, "--format", "gif"}, "--format"},
        Usage{{"imagery", "1", "2", "--source", "x", "--out", out, "--zoom", "30"}, "--zoom"}}) {
    const testing::CliRun run = RunCommand(u.args);
    EXPECT_EQ(run.status, 2) << u.words;
    EXPECT_NE(run.err.find(u.words), std::string::npos) << run.err;
  }
}

TEST(CliImageryTest, ListsTheLayersOfAWmsServer) {
  tilor::testing::TemporaryFolder cache;
  // The answers go to this cache, not the user's.
  setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  imagery::testing::LoopbackHttpServer server([](const std::string& path) {
    // Only a capabilities request to /wms is answered. The command therefore has to add the query
    // itself, as the address given below has none.
    if (!path.starts_with("/wms?") || path.find("REQUEST=GetCapabilities") == std::string::npos) {
      return imagery::testing::HttpAnswer{404, {}, ""};
    }
    return imagery::testing::HttpAnswer{
        200,
        {},
        "<WMS_Capabilities><Capability><Layer><Name>ortho</Name><Title>Aerial 2024</Title>"
        "</Layer></Capability></WMS_Capabilities>"};
  });
  const testing::CliRun run = RunCommand({"imagery", "--list-layers", server.Address() + "/wms"});
  EXPECT_EQ(run.status, 0) << run.err;
  // One line per layer, the name and the title separated by a tab, and nothing else on the output.
  EXPECT_EQ(run.out, "ortho\tAerial 2024\n");
  // This address already has a query and leads to a 404. The server's status must show in the
  // message.
  const testing::CliRun missing =
      RunCommand({"imagery", "--list-layers", server.Address() + "/none?map=x"});
  EXPECT_EQ(missing.status, kExitRefused);
  EXPECT_NE(missing.err.find("404"), std::string::npos) << missing.err;
  EXPECT_TRUE(std::filesystem::exists(cache.path() + "/Tilor/imagery"));
  // The command runs inside the test process, so the variable would otherwise stay set for later
  // tests. The checks above are EXPECT and not ASSERT, so this line is reached even when one of
  // them fails.
  unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace tilor::cli
