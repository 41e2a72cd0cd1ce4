// The profile strip's files: Save profile… and Save railway… write the same
// files as the command line's profile for the same railway and elevation
// files, complete or not at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

#include "cli/cli.h"
#include "fake_map_dialogs.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "map/lines/profile_strip.h"
#include "map/lines/railway_saving.h"
#include "map/map_window.h"
#include "map/terrain/elevation_source.h"
#include "map/terrain/terrain_controls.h"
#include "map/view/tile_source.h"
#include "map_test_environment.h"
#include "osm/rail_profile.h"
#include "osm_test_map.h"
#include "support/test_files.h"
#include "terrain/synthetic_dem.h"

using namespace tilor;

namespace {

// The ground over 1° x 1°: rising to the north and east, with waves about
// 1.3 km long across the railway, so that gradients over different bases differ.
constexpr geodesy::LatLonBox kBox{50, 14, 51, 15};
constexpr int kPostsPerDegree = 1200;
double Ground(double lat, double lon) {
  return 300 + 400 * (lat - 50) + 200 * (lon - 14) + 30 * std::sin(lat * 500);
}

class MapRailwayFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::TranslationService::Instance().Reset();
    terrain::testing::WriteGeographicTiff(folder.File("plane.tif"), kBox, kPostsPerDegree, Ground);
    // A railway 3 km north-east with a station beside it, its name with a
    // comma the CSV quotes.
    osm::testing::TestMap scene;
    std::vector<int64_t> nodes;
    for (int i = 0; i <= 30; ++i) {
      scene.AddNode(1 + i, 70 * i, 100 * i);
      nodes.push_back(1 + i);
    }
    scene.AddNode(500, 720, 1000, {{"railway", "station"}, {"name", "Alpha, upper"}});
    scene.ways.push_back({1, nodes, {{"railway", "rail"}, {"name", "North"}, {"ref", "R7"}}});
    scene.Write(folder.File("north.osm"));

    window = std::make_unique<map::MapWindow>(map::kNoTileServer,
                                              [] { return geodesy::CornerTextOptions{}; });
    window->SetDialogs(dialogs);
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    dialogs.elevationPaths = QStringList{Path("plane.tif")};
    window->Terrain().ElevationButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Terrain().Source().Loading(); }, 20000));
    dialogs.railwayChoices.push_back(0);
    dialogs.openPaths.push_back(Path("north.osm"));
    window->OpenLineButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LineReading(); }, 20000));
    strip = window->ProfileView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isVisible(); }, 20000));
  }
  void TearDown() override {
    window.reset();
    i18n::TranslationService::Instance().Reset();
  }

  QString Path(const std::string& name) const { return QString::fromStdString(folder.File(name)); }

  // What the command line writes with `options` for the same railway and ground.
  std::string CommandLine(std::vector<std::string> options) const {
    std::vector<std::string> args = {"profile", folder.File("north.osm"), "--dem",
                                     folder.File("plane.tif")};
    args.insert(args.end(), options.begin(), options.end());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::RunCli(args, out, err), cli::kExitSuccess) << err.str();
    return out.str();
  }

  MapTestEnvironment environment;
  tilor::testing::TemporaryFolder folder;
  FakeMapDialogs dialogs;
  std::unique_ptr<map::MapWindow> window;
  map::ProfileStrip* strip = nullptr;
};

TEST(RailwaySaveChoiceTest, ATypedExtensionDecidesTheFormat) {
  const QStringList extensions = {".csv", ".svg"};
  const struct {
    QString typed;
    int filter;
    QString path;
    int format;
  } cases[] = {
      {"/a/profile", 0, "/a/profile.csv", 0},  // the filter's extension added
      {"/a/profile", 1, "/a/profile.svg", 1},
      {"/a/profile.SVG", 0, "/a/profile.SVG", 1},  // the name wins over the filter
      {"/a/profile.csv", 1, "/a/profile.csv", 0},
      {"/a/profile.txt", 1, "/a/profile.txt", 1},  // an unknown one kept, the filter's format
      {"/a/profile", 7, "/a/profile.svg", 1},      // a filter out of range: the nearest
  };
  for (const auto& c : cases) {
    const map::SaveChoice choice = map::ChooseSaveFile(c.typed, c.filter, extensions);
    EXPECT_EQ(choice.path, c.path) << c.typed.toStdString();
    EXPECT_EQ(choice.format, c.format) << c.typed.toStdString();
  }
}

TEST_F(MapRailwayFilesTest, SaveProfileWritesTheCommandLinesCsvAndSvg) {
  const struct {
    const char* name;
    int filter;
    const char* option;
  } cases[] = {{"profile", 0, "--csv"}, {"picture.svg", 0, "--svg"}};
  for (const auto& c : cases) {
    dialogs.savePath = Path(c.name);
    dialogs.saveFilter = c.filter;
    strip->SaveProfileButton()->click();
    const std::string written =
        folder.File(c.option == std::string("--csv") ? "profile.csv" : "picture.svg");
    ASSERT_TRUE(std::filesystem::exists(written)) << c.option;
    const std::string expected =
        c.option == std::string("--csv") ? CommandLine({c.option}) : CommandLine({c.option, "-"});
    EXPECT_EQ(tilor::testing::ReadFile(written), expected) << c.option;
  }
  // The CSV holds heights, the station (quoted) and the railway's name in the
  // suggested file name, in the folder of the last save.
  const std::string csv = tilor::testing::ReadFile(folder.File("profile.csv"));
  EXPECT_NE(csv.find(",\"Alpha, upper\","), std::string::npos);
  EXPECT_EQ(dialogs.suggestedSaves.back(), Path("R7 North.csv"));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(MapRailwayFilesTest, SaveRailwayWritesTheCommandLinesGpxAndKml) {
  const struct {
    const char* typed;
    int filter;
    const char* written;
    const char* option;
  } cases[] = {{"railway", 0, "railway.gpx", "--gpx"}, {"railway.KML", 0, "railway.KML", "--kml"}};
  for (const auto& c : cases) {
    dialogs.savePath = Path(c.typed);
    dialogs.saveFilter = c.filter;
    strip->SaveRailwayButton()->click();
    const std::string written = folder.File(c.written);
    ASSERT_TRUE(std::filesystem::exists(written)) << c.option;
    const std::string byCommandLine = folder.File(std::string("cli") + c.option);
    CommandLine({c.option, byCommandLine});
    const std::string bytes = tilor::testing::ReadFile(written);
    EXPECT_EQ(bytes, tilor::testing::ReadFile(byCommandLine)) << c.option;
    // The station, with its chainage in its name.
    EXPECT_NE(bytes.find("Alpha, upper (km "), std::string::npos) << c.option;
  }
  EXPECT_EQ(dialogs.suggestedSaves.back(), Path("R7 North.gpx"));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(MapRailwayFilesTest, TheGradientBaseChosenIsTheCommandLinesAndRemembered) {
  ASSERT_EQ(strip->GradeBase(), int(osm::kDefaultGradeBase));
  const std::vector<osm::ProfilePoint> before = strip->Profile()->points;
  strip->GradeBaseBox()->setValue(300);
  emit strip->GradeBaseBox()->editingFinished();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->Computing() && strip->isVisible(); }, 20000));
  // Other gradients, the same as the command line's over the same base.
  ASSERT_EQ(strip->Profile()->points.size(), before.size());
  EXPECT_NE(strip->Profile()->points[40].gradient, before[40].gradient);
  dialogs.savePath = Path("based.csv");
  strip->SaveProfileButton()->click();
  EXPECT_EQ(tilor::testing::ReadFile(folder.File("based.csv")),
            CommandLine({"--csv", "--grade-base", "300"}));
  // The next window starts with it.
  window.reset();
  const map::MapWindow next(map::kNoTileServer, [] { return geodesy::CornerTextOptions{}; });
  EXPECT_EQ(next.ProfileView()->GradeBase(), 300);
}

TEST_F(MapRailwayFilesTest, AFileThatCannotBeWrittenIsRefusedWithItsCause) {
  const struct {
    QToolButton* button;
    const i18n::ResourceString& failure;
  } cases[] = {{strip->SaveProfileButton(), i18n::rsProfileNotSaved},
               {strip->SaveRailwayButton(), i18n::rsRailwayNotSaved}};
  dialogs.savePath = Path("missing/file");
  for (const auto& c : cases) {
    dialogs.errors.clear();
    c.button->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors.front().startsWith(Q(c.failure).section('\n', 0, 0)))
        << dialogs.errors.front().toStdString();
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

}  // namespace
