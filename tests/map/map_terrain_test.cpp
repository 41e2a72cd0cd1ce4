// The map window's terrain over elevation models the tests make: the setting
// of the elevation files, the ground height under the mouse, the relief and
// Save terrain….
#include <gdal.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>

#include "fake_map_dialogs.h"
#include "i18n/translation_service.h"
#include "map/elevation_setting.h"
#include "map/elevation_source.h"
#include "map/hill_shading.h"
#include "map/map_settings.h"
#include "map/map_window.h"
#include "map/relief_layer.h"
#include "map/terrain_controls.h"
#include "map/terrain_save_run.h"
#include "map/terrain_saving.h"
#include "map/tile_source.h"
#include "map_test_environment.h"
#include "services/terrain_service.h"
#include "support/test_files.h"
#include "terrain/synthetic_dem.h"

using namespace tilor;

namespace {

// The model: 1° x 1° north-east of (50°N, 14°E), a plane rising to the north
// and east, so that bilinear sampling gives its height anywhere inside.
constexpr geodesy::LatLonBox kBox{50, 14, 51, 15};
constexpr int kPostsPerDegree = 120;
double Plane(double lat, double lon) {
  return 300 + 400 * (lat - 50) + 200 * (lon - 14);
}
// A model for the relief: flat west of 14.5°E, a slope of about 30 % rising
// to the east beyond.
constexpr double kRidgeLon = 14.5;
constexpr double kSlopePerDegree = 21000;  // m per degree of longitude
double FlatThenSlope(double, double lon) {
  return 200 + std::max(0.0, lon - kRidgeLon) * kSlopePerDegree;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class MapTerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::TranslationService::Instance().Reset();
    terrain::testing::WriteGeographicTiff(folder.File("plane.tif"), kBox, kPostsPerDegree, Plane);
  }
  void TearDown() override {
    window.reset();
    i18n::TranslationService::Instance().Reset();
  }

  void OpenWindow() {
    window = std::make_unique<map::MapWindow>(map::kNoTileServer,
                                              [] { return geodesy::CornerTextOptions{}; });
    window->SetDialogs(dialogs);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // Chooses the elevation files through Elevation… and waits for their index.
  void ChooseElevation(const QStringList& paths) {
    dialogs.elevationPaths = paths;
    window->Terrain().ElevationButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Terrain().Source().Loading(); }, 20000));
    QApplication::processEvents();
  }
  QString Path(const std::string& name) const { return QString::fromStdString(folder.File(name)); }

  MapTestEnvironment environment;
  tilor::testing::TemporaryFolder folder;
  FakeMapDialogs dialogs;
  std::unique_ptr<map::MapWindow> window;
};

TEST(ElevationSettingTest, PathsRoundTripThroughTheSettingsFile) {
  MapTestEnvironment environment;
  const std::vector<QStringList> cases = {
      {"/srtm/N50E014.hgt"},
      {"/data/dem one/a.tif", "/data/commas, here/b.hgt", "/folder"},
      {},
  };
  for (const QStringList& paths : cases) {
    {
      QSettings settings(environment.SettingsFile(), QSettings::IniFormat);
      map::SetElevationPaths(settings, paths);
    }
    const QSettings settings(environment.SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(map::ElevationPaths(settings), paths) << paths.join('|').toStdString();
    EXPECT_EQ(settings.contains("dem"), !paths.isEmpty());
  }
  // Written by hand: quoted, with blanks around the separators and an empty
  // piece; unquoted commas, which Qt reads as a list.
  tilor::testing::WriteFile(environment.SettingsFile().toStdString(),
                            "[General]\ndem=\" /a.hgt ; ;/b dir\"\n");
  EXPECT_EQ(map::ElevationPaths(QSettings(environment.SettingsFile(), QSettings::IniFormat)),
            (QStringList{"/a.hgt", "/b dir"}));
  tilor::testing::WriteFile(environment.SettingsFile().toStdString(),
                            "[General]\ndem=/x,y/a.hgt\n");
  EXPECT_EQ(map::ElevationPaths(QSettings(environment.SettingsFile(), QSettings::IniFormat)),
            (QStringList{"/x,y/a.hgt"}));
}

TEST_F(MapTerrainTest, TheStatusLineShowsTheGroundHeightUnderTheMouse) {
  OpenWindow();
  // A broken file beside the model: left out, and named on the map.
  folder.Write("broken.tif", "not a raster");
  ChooseElevation({Path("plane.tif"), Path("broken.tif")});
  EXPECT_EQ(map::ElevationPaths(*map::OpenTilorSettings()),
            (QStringList{Path("plane.tif"), Path("broken.tif")}));
  ASSERT_NE(window->TerrainService(), nullptr);
  EXPECT_EQ(window->TerrainService()->FileCount(), 1u);
  EXPECT_TRUE(window->Terrain().Notice()->isVisible());
  EXPECT_TRUE(window->Terrain().Notice()->text().contains("broken.tif"));

  map::MapWidget* map = window->Map();
  map->CenterOn({50.4, 14.7}, 12);
  for (const QPoint mouse : {QPoint(100, 120), QPoint(400, 300), QPoint(650, 200)}) {
    QTest::mouseMove(map, mouse);
    const geodesy::LatLon place = map->View().LatLonAt(mouse.x(), mouse.y());
    const QString expected = QString("Height %1 m").arg(std::lround(Plane(place.lat, place.lon)));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window->StatusLine()->text().endsWith(expected); }, 10000))
        << window->StatusLine()->text().toStdString() << " / " << expected.toStdString();
  }
  // In the user's language.
  auto& translation = i18n::TranslationService::Instance();
  translation.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  translation.SetCatalogueName("Tilor");
  ASSERT_TRUE(translation.SetDefaultLang("de"));
  // The longer German texts may move the map under the mouse: a new place,
  // looked up anew.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return window->StatusLine()->text().contains(QString::fromUtf8("Höhe ")); }, 10000))
      << window->StatusLine()->text().toStdString();
  // Beyond the model: no height at all.
  map->CenterOn({48, 10}, 12);
  QTest::mouseMove(map, QPoint(300, 300));
  QTest::qWait(200);
  QApplication::processEvents();
  EXPECT_FALSE(window->StatusLine()->text().contains(QString::fromUtf8("Höhe")))
      << window->StatusLine()->text().toStdString();
  // The window reads the setting as it opens.
  window.reset();
  OpenWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->TerrainService() != nullptr; }, 20000));
  EXPECT_EQ(window->TerrainService()->FileCount(), 1u);
}

TEST(HillShadingTest, SlopesAreShadedByTheirFacingAndFlatGroundStaysClear) {
  // A map tile at zoom 12 in the middle of a model: each case's heights come
  // from a function of the sample's position.
  const map::MapTile tile{12, 2213, 1387};
  const std::vector<geodesy::LatLon> positions =
      map::ReliefSamplePositions(tile, map::kReliefCells);
  const auto shade =
      [&](const std::function<std::optional<double>(const geodesy::LatLon&)>& height) {
        std::vector<std::optional<double>> heights;
        for (const geodesy::LatLon& p : positions) heights.push_back(height(p));
        return map::ShadeRelief(tile, map::kReliefCells, heights);
      };
  constexpr double kSlope = 10000;  // m per degree
  const QImage flat = shade([](const geodesy::LatLon&) { return std::optional(250.0); });
  // Rising to the south-east, so facing the light in the north-west:
  // lightened; the other way round: darkened.
  const QImage towards = shade([&](const geodesy::LatLon& p) { return kSlope * (p.lon - p.lat); });
  const QImage away = shade([&](const geodesy::LatLon& p) { return -kSlope * (p.lon - p.lat); });
  const QImage voids = shade([](const geodesy::LatLon&) { return std::optional<double>(); });
  const QPoint middle(map::kReliefCells / 2, map::kReliefCells / 2);
  EXPECT_EQ(qAlpha(flat.pixel(middle)), 0);
  EXPECT_EQ(qAlpha(voids.pixel(middle)), 0);
  ASSERT_GT(qAlpha(towards.pixel(middle)), 40);
  ASSERT_GT(qAlpha(away.pixel(middle)), 40);
  // Premultiplied: white where red is the opacity, black where it is 0.
  EXPECT_EQ(qRed(towards.pixel(middle)), qAlpha(towards.pixel(middle)));
  EXPECT_EQ(qRed(away.pixel(middle)), 0);
  // Every cell, those at the tile's edge too, has its neighbours.
  for (const QPoint corner : {QPoint(0, 0), QPoint(map::kReliefCells - 1, map::kReliefCells - 1)}) {
    EXPECT_EQ(towards.pixel(corner), towards.pixel(middle));
  }
}

TEST_F(MapTerrainTest, ReliefShadesTheSlopeAndLeavesFlatGroundAsItWas) {
  terrain::testing::WriteGeographicTiff(folder.File("ridge.tif"), kBox, kPostsPerDegree,
                                        FlatThenSlope);
  OpenWindow();
  ChooseElevation({Path("ridge.tif")});
  map::MapWidget* map = window->Map();
  map->CenterOn({50.5, kRidgeLon}, 11);
  // A tenth of a degree (some 150 px) either side of the ridge.
  const auto at = [&](double lon) {
    const map::WorldPixel pixel = map->View().ScreenFromLatLon({50.5, lon});
    return QPoint(int(pixel.x), int(pixel.y));
  };
  const QPoint flat = at(kRidgeLon - 0.1);
  const QPoint slope = at(kRidgeLon + 0.1);
  ASSERT_TRUE(map->rect().contains(flat) && map->rect().contains(slope));
  const QImage off = map->grab().toImage();
  window->Terrain().ReliefButton()->click();
  ASSERT_TRUE(window->Terrain().Relief().Enabled());
  // Painted once every shading of the view is made.
  const auto allMade = [&] {
    for (const map::MapTile& tile : map::TilesInView(map->View())) {
      if (window->Terrain().Relief().Shading(tile) == nullptr) return false;
    }
    return true;
  };
  map->repaint();
  ASSERT_TRUE(QTest::qWaitFor(allMade, 60000));
  const QImage on = map->grab().toImage();
  EXPECT_NE(on.pixel(slope), off.pixel(slope));
  EXPECT_EQ(on.pixel(flat), off.pixel(flat));
  // Off again, the map is as it was.
  window->Terrain().ReliefButton()->click();
  EXPECT_EQ(map->grab().toImage().pixel(slope), off.pixel(slope));
  EXPECT_TRUE(map::OpenTilorSettings()->contains("map_window/relief"));
}

TEST_F(MapTerrainTest, SaveTerrainWritesThePickedTileReadableWithGdal) {
  OpenWindow();
  EXPECT_FALSE(window->Terrain().SaveTerrainButton()->isEnabled());
  ChooseElevation({Path("plane.tif")});
  ASSERT_TRUE(window->Terrain().SaveTerrainButton()->isEnabled());
  // Nothing picked and no line: the user is told what to do.
  window->Terrain().SaveTerrainButton()->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            "Pick a tile or open a line first: the terrain of its tiles is saved.");

  // The main window marks the tile picked.
  window->ShowTile(*map::TileAt({50.5, 14.5}));
  const std::optional<geodesy::TileNumbers> tile = window->Map()->PickedTile();
  ASSERT_TRUE(tile);
  folder.MakeDir("out");
  dialogs.terrainFolder = Path("out");
  window->Terrain().SaveTerrainButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Terrain().SaveRun() == nullptr; }, 60000));
  const std::string file =
      folder.File("out/" + services::TerrainFileName(*tile, terrain::TerrainFormat::kTiff));
  EXPECT_EQ(Entries(folder.File("out")),
            std::vector<std::string>{std::filesystem::path(file).filename().string()});
  EXPECT_EQ(window->SaveMessage()->text(),
            QString("Saved 1 terrain tiles to %1").arg(QDir::toNativeSeparators(Path("out"))));
  GDALDatasetH dataset = GDALOpen(file.c_str(), GA_ReadOnly);
  ASSERT_NE(dataset, nullptr);
  EXPECT_EQ(GDALGetRasterXSize(dataset), terrain::kDefaultSamples);
  EXPECT_EQ(GDALGetRasterYSize(dataset), terrain::kDefaultSamples);
  float middle = 0;
  ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 128, 128, 1, 1, &middle, 1, 1,
                         GDT_Float32, 0, 0),
            CE_None);
  GDALClose(dataset);
  // The middle sample is the tile's middle, on the plane.
  const std::vector<geodesy::LatLon> samples = terrain::SamplePositions(*tile, {});
  const geodesy::LatLon& centre = samples[128 * terrain::kDefaultSamples + 128];
  EXPECT_NEAR(middle, Plane(centre.lat, centre.lon), 0.01);

  // A folder that is gone: the cause in the user's language, and no message of success.
  window->SaveMessage()->clear();
  dialogs.terrainFolder = Path("gone");
  window->Terrain().SaveTerrainButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Terrain().SaveRun() == nullptr; }, 60000));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].startsWith("The terrain could not be saved:\n"));
  EXPECT_TRUE(dialogs.errors[0].contains("The folder does not exist."))
      << dialogs.errors[0].toStdString();
  EXPECT_TRUE(window->SaveMessage()->text().isEmpty());
}

TEST(TerrainSavingTest, CancelStopsBetweenTilesAndTilesWithoutAFileAreNamed) {
  tilor::testing::TemporaryFolder folder;
  terrain::testing::WriteGeographicTiff(folder.File("plane.tif"), kBox, kPostsPerDegree, Plane);
  const services::TerrainService service({folder.File("plane.tif")});
  const geodesy::TileNumbers inside = *map::TileAt({50.5, 14.5});
  const geodesy::TileNumbers next{inside.x + 1, inside.z};
  const geodesy::TileNumbers far = *map::TileAt({-30, 140});
  folder.MakeDir("out");
  map::TerrainSaveRequest request;
  request.tiles = {inside, far, next, {inside.x + 2, inside.z}, {inside.x + 3, inside.z}};
  request.output.folder = folder.File("out");
  request.output.format = terrain::TerrainFormat::kPng;
  // One job: the first two tiles end (in either order) while the third may
  // be under way; the cancel then leaves every later tile unbegun.
  request.jobs = 1;
  std::atomic<bool> cancel = false;
  const map::TerrainSaveOutcome outcome =
      map::SaveTerrain(service, request, cancel, [&](size_t done) {
        if (done == 2) cancel = true;
      });
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_GE(outcome.saved, 1u);
  EXPECT_LE(outcome.saved, 2u);
  EXPECT_EQ(outcome.uncovered, std::vector<geodesy::TileNumbers>{far});
  EXPECT_FALSE(outcome.fileError);
  // Each written tile whole, its description beside it, and nothing else:
  // no file half-written, none of the tiles after the cancel.
  std::vector<std::string> expected;
  for (const geodesy::TileNumbers& tile : {inside, next}) {
    if (tile == next && outcome.saved < 2) continue;
    expected.push_back(services::TerrainFileName(tile, terrain::TerrainFormat::kPng));
    expected.push_back(services::TerrainDescriptionName(tile));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(folder.File("out")), expected);
  const std::string png =
      folder.File("out/" + services::TerrainFileName(inside, terrain::TerrainFormat::kPng));
  GDALDatasetH dataset = GDALOpen(png.c_str(), GA_ReadOnly);
  ASSERT_NE(dataset, nullptr);
  EXPECT_EQ(GDALGetRasterXSize(dataset), terrain::kDefaultSamples);
  GDALClose(dataset);
}

}  // namespace
