// tilor-cli terrain, and --dem for locate and corners: the files made, the
// summary, tiles no file covers, the cells a job needs, and usage errors.

#include <gdal.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_test_support.h"
#include "support/synthetic_dem.h"
#include "terrain/gdal_environment.h"
#include "terrain/height_grid.h"
#include "terrain/tile_sample_grid.h"

namespace tilor::cli {
namespace {

using testing::ReadFile;
using testing::RunCommand;
using testing::RunCommandWithInput;
using testing::TemporaryFolder;

// Tile -5560 14854 lies in 50.087..50.107 N, 14.404..14.436 E.
constexpr char kTileX[] = "-5560";
constexpr char kTileZ[] = "14854";
// Each coordinate is written with its sign and six digits: -5560 becomes -005560 and 14854 becomes
// +014854. The tests add .tif, .png, .raw or .json to find the files made.
constexpr char kTileName[] = "w-005560+014854";
// Far from the model (an ocean tile off Africa).
constexpr char kOtherX[] = "-6000";
constexpr char kOtherZ[] = "12000";

// Being linear in both coordinates, the ground can be interpolated between samples without a
// curvature error, so tests can compute exact heights. Over the tile it runs from about 200 + 870
// + 2020 = 3090 to 200 + 1070 + 2180 = 3450.
double Plane(double lat, double lon) {
  return 200 + 10000 * (lat - 50) + 5000 * (lon - 14);
}

class CliTerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bounds are south, west, north and east. They leave room round the main tile on every
    // side, so its samples do not depend on what happens at the model's edge.
    terrain::testing::WriteGeographicTiff(folder_.File("dem/plane.tif"), {50.0, 14.3, 50.2, 14.5},
                                          1200, Plane);
  }
  // The folder rather than the file, so a test can put further elevation files beside plane.tif.
  std::string Dem() const { return folder_.File("dem"); }
  // The fixture does not create this folder: the command has to, and the usage error test checks
  // that it is still absent.
  std::string Out() const { return folder_.File("out"); }
  TemporaryFolder folder_;
};

TEST_F(CliTerrainTest, WritesTheTileWithTheModelsHeightsAndASummaryLine) {
  const testing::CliRun run =
      RunCommand({"terrain", kTileX, kTileZ, "--dem", Dem(), "--out", Out(), "--jobs", "2"});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.err, "");
  // Searching backwards from position 0 can only match at position 0, so this asks whether the
  // output starts with the tile's name.
  EXPECT_EQ(run.out.rfind(std::string(kTileName) + " min ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(" voids filled 0 left 0 files plane.tif\n"), std::string::npos);
  EXPECT_NE(run.out.find("Wrote 1 of 1 tile to " + Out() + "\n"), std::string::npos);

  // GDAL finds no driver for a file until its drivers are registered, so this comes before the
  // test's own GDALOpen.
  terrain::EnsureGdal();
  GDALDatasetH tiff = GDALOpen((Out() + "/" + kTileName + ".tif").c_str(), GA_ReadOnly);
  ASSERT_NE(tiff, nullptr);
  std::array<double, 6> transform{};
  GDALGetGeoTransform(tiff, transform.data());
  const terrain::TileGeoreference expected = terrain::GeoreferenceOf({-5560, 14854}, {});
  // GDAL's order is west edge, sample width, rotation, north edge, rotation, sample height. The
  // last is negative because rows run from north to south. The comparison is exact, without a
  // tolerance.
  EXPECT_EQ(transform, (std::array<double, 6>{expected.west, 8, 0, expected.north, 0, -8}));
  // Every sample holds the model's height at its position.
  std::vector<float> values(257 * 257);
  // The window and the buffer are both 257 by 257, so GDAL copies the samples without resampling
  // them. Bands count from 1, and the closing zeros mean a tightly packed buffer.
  ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(tiff, 1), GF_Read, 0, 0, 257, 257, values.data(), 257,
                         257, GDT_Float32, 0, 0),
            CE_None);
  GDALClose(tiff);
  // These positions must come in the raster's own order, row by row from the north-west, for index
  // k to mean the same sample in both lists.
  const std::vector<geodesy::LatLon> points = terrain::SamplePositions({-5560, 14854}, {});
  // Checks 681 of the 66049 samples. As 97 shares no factor with the row length 257, the checks
  // move through the columns instead of staying in a few.
  for (size_t k = 0; k < points.size(); k += 97) {
    EXPECT_NEAR(values[k], Plane(points[k].lat, points[k].lon), 0.01) << "sample " << k;
  }
}

TEST_F(CliTerrainTest, ATileNoFileCoversIsNamedAndTheOthersAreStillMade) {
  // The tile without a file comes first in the arguments, so the test also shows that its failure
  // does not end the run. One failed tile is enough for the refused status.
  const testing::CliRun run =
      RunCommand({"terrain", kOtherX, kOtherZ, kTileX, kTileZ, "--dem", Dem(), "--out", Out()});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_NE(run.err.find("w-006000+012000: no elevation file covers the tile"), std::string::npos)
      << run.err;
  EXPECT_TRUE(std::filesystem::exists(Out() + "/" + kTileName + ".tif"));
  EXPECT_FALSE(std::filesystem::exists(Out() + "/w-006000+012000.tif"));
  EXPECT_NE(run.out.find("Wrote 1 of 2 tiles"), std::string::npos);
}

TEST_F(CliTerrainTest, ATileThatCannotBeWrittenIsNamedAndTheOthersAreStillMade) {
  // A folder where the first tile's file goes: its writing fails.
  folder_.MakeDir(std::string("out/") + kTileName + ".tif");
  // The neighbour at x -5559, which the model also covers, so only the blocked tile can fail.
  const std::string next = std::to_string(std::stoi(kTileX) + 1);
  const testing::CliRun run = RunCommand(
      {"terrain", kTileX, kTileZ, next, kTileZ, "--dem", Dem(), "--out", Out(), "--jobs", "256"});
  EXPECT_EQ(run.status, kExitRefused);
  EXPECT_NE(run.err.find(std::string(kTileName) + ": Unable to create file \"" + Out() + "/" +
                         kTileName + ".tif\""),
            std::string::npos)
      << run.err;
  // Asks for a regular file, since mere existence would also be true of a folder like the one
  // standing in the first tile's way.
  EXPECT_TRUE(std::filesystem::is_regular_file(Out() + "/w-005559+014854.tif"));
  EXPECT_NE(run.out.find("Wrote 1 of 2 tiles"), std::string::npos) << run.out;
  // More jobs than cores are lowered, and the warning says so.
  EXPECT_NE(run.err.find("warning: --jobs 256 lowered to "), std::string::npos) << run.err;
}

TEST_F(CliTerrainTest, ValuesBeyondAnyGroundAreVoidsAndATileOfVoidsHasNoHeights) {
  // A model without no-data that marks its voids with the float's extreme,
  // over the eastern half of the tile; and one that is void everywhere.
  const auto extremeEast = [](double lat, double lon) {
    // 14.42 is the middle of the tile's 14.404 to 14.436, so about half of its samples are void.
    return lon > 14.42 ? -std::numeric_limits<float>::max() : Plane(lat, lon);
  };
  terrain::testing::WriteGeographicTiff(folder_.File("extreme/half.tif"), {50.0, 14.3, 50.2, 14.5},
                                        1200, extremeEast);
  terrain::testing::WriteGeographicTiff(folder_.File("void/all.tif"), {50.0, 14.3, 50.2, 14.5},
                                        1200, [](double, double) { return INFINITY; });
  struct Case {
    const char* dem;
    const char* format;
  };
  for (const Case& c : {Case{"extreme", "raw"}, Case{"extreme", "png"}, Case{"void", "raw"}}) {
    SCOPED_TRACE(std::string(c.dem) + " " + c.format);
    // The cases write files of the same names, so leftovers could be taken for the next case's
    // result. On the first pass there is nothing to remove, which is no error.
    std::filesystem::remove_all(Out());
    // Cubic resampling draws on a wide neighbourhood, so a single extreme value taken as a height
    // would spoil valid samples beside it. The range check on the heights below would show that.
    const testing::CliRun run =
        RunCommand({"terrain", kTileX, kTileZ, "--dem", folder_.File(c.dem), "--out", Out(),
                    "--format", c.format, "--resample", "cubic", "--json"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const std::string description = ReadFile(Out() + "/" + kTileName + ".json");
    // JSON has no way to write infinity or not-a-number, so one such value would make the whole
    // text unreadable to a parser.
    for (const std::string& json : {run.out, description}) {
      EXPECT_EQ(json.find("inf"), std::string::npos) << json;
      EXPECT_EQ(json.find("nan"), std::string::npos) << json;
    }
    const bool allVoid = std::string(c.dem) == "void";
    // Compares two truths: the minimum is null exactly when the model is void everywhere. The half
    // model must still report a number.
    EXPECT_EQ(run.out.find("\"min\": null") != std::string::npos, allVoid) << run.out;
    // The count of voids below reads the file as plain floats, which fits the raw format alone.
    if (std::string(c.format) != "raw") continue;
    const std::string raw = ReadFile(Out() + "/" + kTileName + ".raw");
    std::vector<float> heights(raw.size() / sizeof(float));
    // The bytes are copied into floats as they stand, which takes the file to be in this machine's
    // byte order.
    std::memcpy(heights.data(), raw.data(), heights.size() * sizeof(float));
    size_t voids = 0;
    for (const float height : heights) {
      if (height == terrain::kNoDataHeight) {
        ++voids;
        continue;
      }
      EXPECT_TRUE(height > 0 && height < 5000) << height;  // the plane over the tile
    }
    // With the void model every sample must be void; with the half model some must be, but not
    // all, which this line and the next establish together.
    EXPECT_EQ(voids == heights.size(), allVoid);
    EXPECT_GT(voids, 0u);
  }
  const testing::CliRun plain =
      RunCommand({"terrain", kTileX, kTileZ, "--dem", folder_.File("void"), "--out", Out(),
                  "--format", "raw"});
  EXPECT_NE(plain.out.find(std::string(kTileName) + " no heights voids filled 0 left "),
            std::string::npos)
      << plain.out;
}

TEST_F(CliTerrainTest, MessagesNameWhatIsWrongWithTheFileOrTheFolder) {
  // An elevation file that holds the tile but whose heights cannot be read.
  folder_.Write("broken/missing-source.vrt", R"(<VRTDataset rasterXSize="240" rasterYSize="240">
  <SRS>EPSG:4326</SRS>
  <GeoTransform>14.3, 0.000833333333, 0, 50.2, 0, -0.000833333333</GeoTransform>
  <VRTRasterBand dataType="Float32" band="1">
    <SimpleSource>
      <SourceFilename relativeToVRT="1">gone.tif</SourceFilename>
      <SourceBand>1</SourceBand>
      <SourceProperties RasterXSize="240" RasterYSize="240" DataType="Float32"
                        BlockXSize="240" BlockYSize="1"/>
    </SimpleSource>
  </VRTRasterBand>
</VRTDataset>)");
  // The VRT's own header is valid: 240 samples of 1/1200 degree from 14.3 E and 50.2 N reach 14.5
  // E and 50.0 N, round the tile. Only its source is absent, so the trouble shows when heights are
  // read, not when coverage is judged.
  const testing::CliRun unreadable =
      RunCommand({"terrain", kTileX, kTileZ, "--dem", folder_.File("broken"), "--out", Out()});
  EXPECT_EQ(unreadable.status, kExitRefused);
  EXPECT_NE(unreadable.err.find(std::string(kTileName) + ": the elevation file \"" +
                                folder_.File("broken/missing-source.vrt") +
                                "\" covers the tile but cannot be read: "),
            std::string::npos)
      << unreadable.err;
  EXPECT_NE(unreadable.err.find("gone.tif"), std::string::npos) << unreadable.err;

  // --out naming a file.
  folder_.Write("a-file", "x");
  const testing::CliRun file =
      RunCommand({"terrain", kTileX, kTileZ, "--dem", Dem(), "--out", folder_.File("a-file")});
  EXPECT_EQ(file.status, kExitRefused);
  EXPECT_NE(file.err.find("It is a file, not a folder."), std::string::npos) << file.err;
  EXPECT_EQ(file.err.find("does not exist"), std::string::npos) << file.err;
}

TEST_F(CliTerrainTest, AHeightFileAndItsDescriptionAreReplacedTogetherOrNotAtAll) {
  const std::string png = Out() + "/" + kTileName + ".png";
  const std::string json = Out() + "/" + kTileName + ".json";
  // The list ends with an option that still lacks its value; `withScale` adds it to a copy, so the
  // two runs differ in the scale alone.
  const std::vector<std::string> pngRun = {"terrain", kTileX,          kTileZ, "--dem",
                                           Dem(),     "--out",         Out(),  "--format",
                                           "png",     "--height-scale"};
  auto withScale = [&](const char* scale) {
    std::vector<std::string> args = pngRun;
    args.push_back(scale);
    return args;
  };
  ASSERT_EQ(RunCommand(withScale("0.05")).status, kExitSuccess);
  const std::string pngBefore = ReadFile(png);
  const std::string jsonBefore = ReadFile(json);
  // The description write-protected: the new heights must not replace the
  // old ones that it describes.
  std::filesystem::permissions(json, std::filesystem::perms::owner_read);
  // The new scale would change both files. Were only the PNG replaced, its values would stand
  // beside a description that still gives 0.05.
  const testing::CliRun protectedRun = RunCommand(withScale("0.1"));
  EXPECT_EQ(protectedRun.status, kExitRefused);
  EXPECT_NE(protectedRun.err.find("The file is write-protected."), std::string::npos)
      << protectedRun.err;
  EXPECT_EQ(ReadFile(png), pngBefore);
  EXPECT_EQ(ReadFile(json), jsonBefore);
  std::filesystem::permissions(json, std::filesystem::perms::owner_all);

  // A raw target that is a symbolic link: refused, the file it names kept.
  folder_.Write("elsewhere.raw", "kept");
  std::filesystem::create_symlink(folder_.File("elsewhere.raw"), Out() + "/" + kTileName + ".raw");
  // Removed so that the last check can tell whether the refused run wrote a description of its
  // own.
  std::filesystem::remove(json);
  const testing::CliRun linked =
      RunCommand({"terrain", kTileX, kTileZ, "--dem", Dem(), "--out", Out(), "--format", "raw"});
  EXPECT_EQ(linked.status, kExitRefused);
  EXPECT_NE(linked.err.find("It is a symbolic link"), std::string::npos) << linked.err;
  EXPECT_EQ(ReadFile(folder_.File("elsewhere.raw")), "kept");
  EXPECT_FALSE(std::filesystem::exists(json));
}

TEST_F(CliTerrainTest, JsonSummaryHoldsEveryTileAndTheWarnings) {
  // A file GDAL cannot open as elevation data. It costs a warning only, and plane.tif still serves
  // the tile.
  folder_.Write("dem/broken.hgt", "no heights here");
  const testing::CliRun run = RunCommand({"terrain", kTileX, kTileZ, kOtherX, kOtherZ, "--dem",
                                          Dem(), "--out", Out(), "--json", "--format", "raw"});
  EXPECT_EQ(run.status, kExitRefused);
  // With --json, warnings and tile errors go into the summary and standard error stays empty, so
  // the exit status is the one sign of failure outside the JSON.
  EXPECT_EQ(run.err, "");
  const std::string& json = run.out;
  // The tiles are listed by coordinate, not in the order given: -6000 comes before -5560 although
  // it was named second.
  EXPECT_EQ(json.rfind("{\"tiles\": [{\"x\": -6000, \"z\": 12000, \"name\": \"w-006000+012000\", "
                       "\"file\": null, \"error\": \"no elevation file covers the tile\", \"min\": "
                       "null",
                       0),
            0u)
      << json;
  EXPECT_NE(json.find("\"file\": \"" + Out() + "/" + kTileName + ".raw\""), std::string::npos);
  // The JSON gives the elevation file's full path, where the text summary gives just its name.
  EXPECT_NE(json.find("\"voids_left\": 0, \"files\": [\"" + Dem() + "/plane.tif\"]"),
            std::string::npos);
  // The message puts quotes round the path, and inside a JSON string these must be escaped, hence
  // the doubled backslashes here.
  EXPECT_NE(
      json.find("\"written\": 1, \"warnings\": [\"\\\"" + Dem() + "/broken.hgt\\\" is left out"),
      std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(Out() + "/" + kTileName + ".json"));
}

TEST_F(CliTerrainTest, PngWithAFixedHeightScale) {
  // 65 samples 32 m apart span 64 × 32 = 2048 m, the same as the default 257 samples at 8 m.
  const testing::CliRun run =
      RunCommand({"terrain", kTileX, kTileZ, "--dem", Dem(), "--out", Out(), "--format", "png",
                  "--height-scale", "0.05", "--samples", "65", "--spacing", "32"});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  const std::string description = ReadFile(Out() + "/" + kTileName + ".json");
  // The comma closes the number, so 0.055 would not match; the same goes for 65 and 650 below.
  EXPECT_NE(description.find("\"scale\": 0.05,"), std::string::npos) << description;
  EXPECT_NE(description.find("\"samples\": 65,"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(Out() + "/" + kTileName + ".png"));
}

TEST_F(CliTerrainTest, ListCellsMarksTheCellsNoFileCovers) {
  // Tile -5560 14849 reaches south of latitude 50, where the model ends; the
  // model holds every sample the tiles have in cell N50E014.
  const testing::CliRun run =
      RunCommand({"terrain", kTileX, kTileZ, "-5560", "14849", "--list-cells", "--dem", Dem()});
  // A missing cell is an answer here, not a failure. The listing makes no files and so needs no
  // --out.
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  // A cell is named for its south-west corner, so N49E014 ends at latitude 50. Both tiles touch
  // N50E014, yet it is listed once.
  EXPECT_EQ(run.out, "N49E014 missing\nN50E014\n");
  const testing::CliRun json =
      RunCommand({"terrain", "-5560", "14849", "--list-cells", "--dem", Dem(), "--json"});
  EXPECT_EQ(json.out,
            "{\"cells\": [{\"name\": \"N49E014\", \"covered\": false}, {\"name\": \"N50E014\", "
            "\"covered\": true}], \"warnings\": []}\n");
}

TEST_F(CliTerrainTest, LocateAndCornersAddTheGroundHeight) {
  const testing::CliRun locate = RunCommand({"locate", "50.1", "14.42", "--dem", Dem()});
  EXPECT_EQ(locate.status, kExitSuccess) << locate.err;
  // 200 + 10000 × 0.1 + 5000 × 0.42 = 3300. Taking everything from " height " to the end also
  // shows that nothing follows it on the line.
  EXPECT_EQ(locate.out.substr(locate.out.find(" height ")), " height 3300.00\n");
  // The second place lies far outside the model. It still gets an answer, with null for its
  // height, so one uncovered place does not spoil a batch.
  const testing::CliRun batch =
      RunCommandWithInput({"locate", "--json", "--dem", Dem()}, "50.1 14.42\n10 10\n");
  EXPECT_NE(batch.out.find("\"height\": 3300}\n"), std::string::npos) << batch.out;
  EXPECT_NE(batch.out.find("\"height\": null}\n"), std::string::npos) << batch.out;

  const testing::CliRun corners = RunCommand({"corners", kTileX, kTileZ, "--dem", Dem()});
  EXPECT_EQ(corners.status, kExitSuccess) << corners.err;
  // A 50.0867771679353N, 14.4080894142744E: 200 + 867.77 + 2040.45.
  EXPECT_NE(corners.out.find("14.4080894142744E height 3108.22\nB "), std::string::npos)
      << corners.out;
  const testing::CliRun json = RunCommand({"corners", kTileX, kTileZ, "--dem", Dem(), "--json"});
  // The number is left open after 3108.2 because the JSON is not rounded to two decimals as the
  // text is.
  EXPECT_NE(json.out.find("\"lon\": 14.40808941427437, \"height\": 3108.2"), std::string::npos)
      << json.out;

  const testing::CliRun unreadable =
      RunCommand({"locate", "50.1", "14.42", "--dem", folder_.File("nothing")});
  EXPECT_EQ(unreadable.status, kExitRefused);
  EXPECT_NE(unreadable.err.find("does not exist"), std::string::npos);
}

TEST_F(CliTerrainTest, UsageErrorsNameTheArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string dem = Dem();
  const std::string out = Out();
  // Each case has a single thing wrong. For 258 samples it is the span: 257 × 8 = 2056 m at the
  // default spacing, past the 2048 m of the default grid.
  const std::vector<Case> cases = {
      {{"terrain", "--dem", dem, "--out", out}, "missing tiles"},
      {{"terrain", kTileX, "--dem", dem, "--out", out}, "missing Z after X"},
      {{"terrain", kTileX, kTileZ, "--out", out}, "missing --dem PATH"},
      {{"terrain", kTileX, kTileZ, "--dem", dem}, "missing --out DIR"},
      {{"terrain", kTileX, kTileZ, "--dem", dem, "--out", out, "--format", "jpeg"},
       "--format must be tiff, png or raw"},
      {{"terrain", kTileX, kTileZ, "--dem", dem, "--out", out, "--resample", "lanczos"},
       "--resample must be nearest, bilinear or cubic"},
      {{"terrain", kTileX, kTileZ, "--dem", dem, "--out", out, "--samples", "258"}, "no further"},
      {{"terrain", kTileX, kTileZ, "--dem", dem, "--out", out, "--spacing", "-1"},
       "--spacing must be a number of metres above 0"},
      {{"terrain", kTileX, kTileZ, "--dem", dem, "--out", out, "--jobs", "0"},
       "--jobs must be from 1"},
      {{"terrain", kTileX, kTileZ, "--dem", dem, "--out", out, "--height-scale", "0.1"},
       "--height-scale needs --format png"},
      {{"terrain", kTileX, kTileZ, "--dem", dem, "--out", out, "--margin", "1"},
       "--margin needs --cover"},
      {{"terrain", "--cover", "--world-dir", out, "--dem", dem, "--out", out},
       "only one of --cover and --world-dir"},
  };
  for (const Case& c : cases) {
    const testing::CliRun run = RunCommand(c.args);
    EXPECT_EQ(run.status, kExitUsage) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Checked after all cases: the arguments are judged before the output folder is created, so a
  // mistyped command leaves nothing behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CliTerrainTest, TilesComeFromWorldFilesAndLineFiles) {
  // The file is empty, so the tile can only come from its name.
  folder_.Write("world/w-005560+014854.w", "");
  const testing::CliRun world =
      RunCommand({"terrain", "--world-dir", folder_.File("world"), "--dem", Dem(), "--out", Out()});
  EXPECT_EQ(world.status, kExitSuccess) << world.err;
  EXPECT_TRUE(std::filesystem::exists(Out() + "/" + kTileName + ".tif"));
  // A short line inside the tile.
  folder_.Write("line.geojson",
                "{\"type\": \"LineString\", \"coordinates\": [[14.41, 50.09], [14.42, 50.1]]}");
  const testing::CliRun cover =
      RunCommand({"terrain", "--cover", folder_.File("line.geojson"), "--list-cells"});
  // Without --dem no file covers anything, so the cell is reported missing, and the command still
  // succeeds.
  EXPECT_EQ(cover.status, kExitSuccess) << cover.err;
  EXPECT_EQ(cover.out, "N50E014 missing\n");
}

}  // namespace
}  // namespace tilor::cli
