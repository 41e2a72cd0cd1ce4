// The map window's terrain over elevation models the tests make: the setting
// of the elevation files, the ground height under the mouse, the relief and
// Save terrain….
#include <gdal.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <span>

#include "fake_map_dialogs.h"
#include "geodesy/tile_name.h"
#include "i18n/qt_text.h"
#include "i18n/translation_service.h"
#include "map/lines/profile_strip.h"
#include "map/map_window.h"
#include "map/terrain/elevation_setting.h"
#include "map/terrain/elevation_source.h"
#include "map/terrain/hill_shading.h"
#include "map/terrain/relief_layer.h"
#include "map/terrain/terrain_controls.h"
#include "map/terrain/terrain_save_run.h"
#include "map/terrain/terrain_saving.h"
#include "map/view/map_settings.h"
#include "map/view/tile_source.h"
#include "map_test_environment.h"
#include "osm_test_map.h"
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

TEST_F(MapTerrainTest, CopyPositionAddsTheGroundHeightWhereTheFilesKnowIt) {
  OpenWindow();
  ChooseElevation({Path("plane.tif")});
  map::MapWidget* map = window->Map();
  const struct {
    geodesy::LatLon centre;
    bool known;
  } cases[] = {{{50.4, 14.7}, true}, {{48, 10}, false}};
  for (const auto& c : cases) {
    map->CenterOn(c.centre, 14);
    const QPoint at(300, 200);
    const geodesy::LatLon place = map->View().LatLonAt(at.x(), at.y());
    QMenu* menu = window->ShowPlaceMenu(at);
    ASSERT_FALSE(menu->actions().isEmpty());
    menu->actions().front()->trigger();
    menu->close();
    const QString copied = QGuiApplication::clipboard()->text();
    const QString height = QString(", %1 m").arg(std::lround(Plane(place.lat, place.lon)));
    EXPECT_EQ(copied.endsWith(height), c.known) << copied.toStdString();
    EXPECT_EQ(copied.endsWith(" m"), c.known) << copied.toStdString();
  }
}

// The brightness of a shading's pixel laid over a map of grey `under`.
int Over(QRgb shading, int under) {
  // Premultiplied: the shading's own part plus what it lets through.
  return qRed(shading) + under * (255 - qAlpha(shading)) / 255;
}

TEST(HillShadingTest, BothSidesOfAValleyAreLitAroundTheFlatGround) {
  // A map tile at zoom 12 in the middle of a model: each case's heights come
  // from a function of the sample's position.
  const map::MapTile tile{12, 2213, 1387};
  const std::vector<geodesy::LatLon> positions =
      map::ReliefSamplePositions(tile, map::kReliefCells);
  const auto shade = [&](const std::function<std::optional<double>(const geodesy::LatLon&)>& height,
                         std::vector<bool> voids = {}) {
    std::vector<std::optional<double>> heights;
    for (const geodesy::LatLon& p : positions) heights.push_back(height(p));
    std::unique_ptr<bool[]> flags(new bool[voids.size()]);
    std::copy(voids.begin(), voids.end(), flags.get());
    return map::ShadeRelief(tile, map::kReliefCells, heights,
                            std::span<const bool>(flags.get(), voids.size()));
  };
  const QPoint middle(map::kReliefCells / 2, map::kReliefCells / 2);
  // The sample at the middle cell: a ring of samples lies beyond the tile.
  const size_t side = map::kReliefCells + 2;
  const geodesy::LatLon centre =
      positions[(static_cast<size_t>(middle.y()) + 1) * side + static_cast<size_t>(middle.x()) + 1];
  // Gentle slopes (some 2.5 %) on either side of a valley whose floor runs
  // south-west to north-east through the middle: one side faces the light in
  // the north-west, the other faces away. Cells mirrored through the middle
  // lie on mirrored slopes.
  constexpr double kSlope = 2000;  // m per degree
  const QImage valley = shade([&](const geodesy::LatLon& p) {
    return 500 + kSlope * std::abs((p.lon - centre.lon) - (p.lat - centre.lat));
  });
  const QImage flat = shade([](const geodesy::LatLon&) { return std::optional(250.0); });
  // Flat ground is evenly shaded, by sin 45° of the full light.
  EXPECT_EQ(flat.pixel(0, 0), flat.pixel(middle));
  EXPECT_EQ(flat.pixel(0, 0), flat.pixel(map::kReliefCells - 1, map::kReliefCells - 1));
  EXPECT_NEAR(qRed(flat.pixel(middle)) * 255.0 / qAlpha(flat.pixel(middle)),
              255 * std::sin(std::numbers::pi / 4), 1.5);
  // Over a pale map (the plain background's) and a dark one, the lit side is
  // as much lighter than the flat as the other side is darker.
  const QPoint offset(map::kReliefCells / 4, map::kReliefCells / 4);
  // South-east of the floor the ground falls to the north-west, to the light.
  const QRgb towards = valley.pixel(middle + offset);
  const QRgb away = valley.pixel(middle - offset);
  for (const int under : {240, 60}) {
    const int lighter = Over(towards, under) - Over(flat.pixel(middle), under);
    const int darker = Over(flat.pixel(middle), under) - Over(away, under);
    EXPECT_GE(lighter, 4) << under;
    EXPECT_GE(darker, 4) << under;
    EXPECT_LE(std::abs(lighter - darker), 2) << under << ": " << lighter << " / " << darker;
  }
  // A void inside a file is hatched; a place outside every file left clear.
  std::vector<bool> allVoid(positions.size(), true);
  const QImage voids =
      shade([](const geodesy::LatLon&) { return std::optional<double>(); }, allVoid);
  const QImage outside = shade([](const geodesy::LatLon&) { return std::optional<double>(); });
  EXPECT_EQ(qAlpha(outside.pixel(middle)), 0);
  // One stripe in each period of the hatch, the void's ground between.
  int stripes = 0;
  for (int x = 0; x < map::kReliefVoidPeriod; ++x) {
    const QRgb cell = voids.pixel(x, middle.y());
    EXPECT_TRUE(cell == map::kReliefVoidStripe || cell == map::kReliefVoidGround) << x;
    stripes += cell == map::kReliefVoidStripe ? 1 : 0;
  }
  EXPECT_EQ(stripes, 1);
  // Every cell, those at the tile's edge too, has its slope: the edge of a
  // plane is shaded as its middle is, also beside a void.
  const QImage plane = shade([&](const geodesy::LatLon& p) { return kSlope * (p.lon - p.lat); });
  for (const QPoint corner : {QPoint(0, 0), QPoint(map::kReliefCells - 1, map::kReliefCells - 1)}) {
    EXPECT_EQ(plane.pixel(corner), plane.pixel(middle));
  }
  const QImage besideVoid = shade([&](const geodesy::LatLon& p) -> std::optional<double> {
    if (p.lat > centre.lat) return std::nullopt;
    return kSlope * (p.lon - p.lat);
  });
  // The middle cell's northern neighbour is void.
  EXPECT_EQ(qAlpha(besideVoid.pixel(middle - QPoint(0, 1))), 0);
  EXPECT_EQ(besideVoid.pixel(middle), plane.pixel(middle));
}

TEST_F(MapTerrainTest, ReliefShadesFlatGroundEvenlyAndTheSlopeApart) {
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
  // The flat ground shaded evenly, the slope apart from it.
  EXPECT_NE(on.pixel(slope), off.pixel(slope));
  EXPECT_NE(on.pixel(slope), on.pixel(flat));
  EXPECT_EQ(on.pixel(flat), on.pixel(at(kRidgeLon - 0.05)));
  // Off again, the map is as it was.
  window->Terrain().ReliefButton()->click();
  EXPECT_EQ(map->grab().toImage().pixel(slope), off.pixel(slope));
  EXPECT_TRUE(map::OpenTilorSettings()->contains("map_window/relief"));
}

TEST_F(MapTerrainTest, AVoidShowsAsAVoidInTheReliefTheStatusLineAndTheProfile) {
  // An SRTM cell of flat ground at 300 m with a void from 50.4° to 50.6°N
  // and 14.4° to 14.6°E, and a railway due north across a second void.
  const auto inVoid = [](int row, int column) {
    const bool square = row >= 480 && row <= 720 && column >= 480 && column <= 720;
    const bool band = row >= 1176 && row <= 1182;  // 50.015° to 50.02°N
    return square || band;
  };
  terrain::testing::WriteHgt(folder.File("N50E014.hgt"), [&](int row, int column) {
    return inVoid(row, column) ? terrain::testing::kHgtVoid : int16_t{300};
  });
  osm::testing::TestMap north;
  std::vector<int64_t> nodes;
  for (int i = 0; i <= 40; ++i) {
    north.AddNode(1 + i, 0, 1000 + 50 * i);
    nodes.push_back(1 + i);
  }
  north.ways.push_back({1, nodes, {{"railway", "rail"}, {"name", "North"}}});
  north.Write(folder.File("north.osm"));
  OpenWindow();
  window->resize(1000, 700);
  ChooseElevation({Path("N50E014.hgt")});
  ASSERT_NE(window->TerrainService(), nullptr);

  // The status line says so over the void, and gives the height beside it.
  map::MapWidget* map = window->Map();
  map->CenterOn({50.5, 14.5}, 11);
  const auto statusAt = [&](const geodesy::LatLon& place, const QString& ending) {
    const map::WorldPixel pixel = map->View().ScreenFromLatLon(place);
    QTest::mouseMove(map, QPoint(int(pixel.x), int(pixel.y)));
    return QTest::qWaitFor([&] { return window->StatusLine()->text().endsWith(ending); }, 10000);
  };
  EXPECT_TRUE(statusAt({50.5, 14.5}, "no height data"))
      << window->StatusLine()->text().toStdString();
  EXPECT_TRUE(statusAt({50.5, 14.3}, "Height 300 m")) << window->StatusLine()->text().toStdString();

  // The relief hatches the void and shades the flat ground beside it.
  window->Terrain().ReliefButton()->click();
  const map::WorldPixel middle = map::PixelFromLatLon({50.5, 14.5}, 11);
  const map::MapTile voidTile{11, int(middle.x) / map::kTilePixels,
                              int(middle.y) / map::kTilePixels};
  map->repaint();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->Terrain().Relief().Shading(voidTile) != nullptr; }, 60000));
  const QImage& shading = *window->Terrain().Relief().Shading(voidTile);
  const QPoint inside(map::kReliefCells / 2, map::kReliefCells / 2);
  int stripes = 0;
  for (int x = 0; x < map::kReliefVoidPeriod; ++x) {
    stripes += shading.pixel(inside + QPoint(x, 0)) == map::kReliefVoidStripe ? 1 : 0;
  }
  EXPECT_EQ(stripes, 1);

  // The profile marks the stretch without heights.
  dialogs.railwayChoices.push_back(0);
  dialogs.openPaths.push_back(Path("north.osm"));
  window->OpenLineButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LineReading(); }, 20000));
  map::ProfileStrip* strip = window->ProfileView();
  ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isVisible(); }, 20000));
  QApplication::processEvents();
  const QImage profile = strip->grab().toImage();
  const double length = strip->Profile()->points.back().chainage;
  // x of a chainage, as far as the plot goes: the hatch lies where the line
  // crosses the band (about 670 to 1220 m from its start) and nowhere far from it.
  std::vector<int> marked;
  for (int x = 0; x < profile.width(); ++x) {
    for (int y = 0; y < profile.height(); ++y) {
      if (profile.pixel(x, y) == map::kNoHeightColor.rgb()) {
        marked.push_back(x);
        break;
      }
    }
  }
  ASSERT_FALSE(marked.empty());
  const double first = double(marked.front()) / profile.width() * length;
  const double last = double(marked.back()) / profile.width() * length;
  EXPECT_GT(first, 300);
  EXPECT_LT(last, 1600);
  EXPECT_GT(last - first, 300);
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
            QString("Saved 1 terrain tile to %1").arg(QDir::toNativeSeparators(Path("out"))));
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

  // A folder that does not exist is made at the user's word, and only then.
  for (const bool answer : {false, true}) {
    dialogs.answer = answer;
    dialogs.terrainFolder = Path("new/terrain");
    window->Terrain().SaveTerrainButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Terrain().SaveRun() == nullptr; }, 60000));
    ASSERT_EQ(dialogs.questions.size(), answer ? 2u : 1u);
    EXPECT_TRUE(dialogs.questions.back().contains(QDir::toNativeSeparators(Path("new/terrain"))));
    EXPECT_EQ(
        std::filesystem::exists(folder.File("new/terrain/") +
                                services::TerrainFileName(*tile, terrain::TerrainFormat::kTiff)),
        answer);
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(MapTerrainTest, AFailedSaveSaysSoAloneAndItsFolderIsNotProposedAgain) {
  OpenWindow();
  ChooseElevation({Path("plane.tif")});
  window->ShowTile(*map::TileAt({50.5, 14.5}));
  const geodesy::TileNumbers tile = *window->Map()->PickedTile();
  folder.MakeDir("out");
  dialogs.terrainFolder = Path("out");
  window->Terrain().SaveTerrainButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Terrain().SaveRun() == nullptr; }, 60000));
  ASSERT_TRUE(window->SaveMessage()->text().startsWith("Saved 1 terrain tile"));
  // A folder where the tile's file cannot be written: a folder holds its name.
  const std::string file = services::TerrainFileName(tile, terrain::TerrainFormat::kTiff);
  folder.MakeDir("blocked");
  folder.MakeDir("blocked/" + file);
  dialogs.terrainFolder = Path("blocked");
  // While the error is open its event loop runs past the moment the progress
  // dialog would show itself: it must not come up over the error. A loop of
  // its own, as a message box runs: it deletes nothing left to delete later.
  bool progressShown = false;
  bool progressLeft = false;
  dialogs.whileErrorShows = [&] {
    // Not even hidden: its timer could still bring it up.
    progressLeft = !window->findChildren<QProgressDialog*>().isEmpty();
    QEventLoop loop;
    QTimer::singleShot(700, &loop, &QEventLoop::quit);
    loop.exec();
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
      progressShown = progressShown || (qobject_cast<const QProgressDialog*>(widget) != nullptr &&
                                        widget->isVisible());
    }
  };
  window->Terrain().SaveTerrainButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Terrain().SaveRun() == nullptr; }, 60000));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains("A folder of that name exists."))
      << dialogs.errors[0].toStdString();
  EXPECT_FALSE(progressLeft);
  EXPECT_FALSE(progressShown);
  // No word of success stays, and the folder that took the files is the one
  // proposed next.
  EXPECT_EQ(window->SaveMessage()->text(), QString("Saving the terrain failed: 0 tiles saved to %1")
                                               .arg(QDir::toNativeSeparators(Path("blocked"))));
  dialogs.terrainFolder.reset();
  window->Terrain().SaveTerrainButton()->click();
  EXPECT_EQ(dialogs.offeredFolders.back(), Path("out"));
}

TEST_F(MapTerrainTest, TheStatusLineNamesTilesLeftWithoutAFile) {
  OpenWindow();
  ChooseElevation({Path("plane.tif")});
  // A tile far from the model.
  window->ShowTile(*map::TileAt({-30.5, 140.5}));
  folder.MakeDir("out");
  dialogs.terrainFolder = Path("out");
  window->Terrain().SaveTerrainButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Terrain().SaveRun() == nullptr; }, 60000));
  // Said before: in the dialog; and after: in the status line.
  ASSERT_EQ(dialogs.terrainChoices.size(), 1u);
  EXPECT_EQ(dialogs.terrainChoices[0].uncovered,
            QString::fromUtf8("1 tile has no elevation file. The 1°×1° cells to fetch:"));
  EXPECT_EQ(dialogs.terrainChoices[0].cells, "S31E140");
  EXPECT_EQ(window->SaveMessage()->text(),
            QString::fromUtf8("Saved 0 terrain tiles to %1 — 1 tile has no elevation file.")
                .arg(QDir::toNativeSeparators(Path("out"))));
  EXPECT_TRUE(Entries(folder.File("out")).empty());
}

TEST_F(MapTerrainTest, TheStatusLineNamesSamplesLeftInVoids) {
  // A 3" cell whose southern half is a void far too large to fill.
  terrain::testing::WriteHgt(folder.File("N50E014.hgt"), [](int row, int) {
    return row >= 600 ? terrain::testing::kHgtVoid : static_cast<int16_t>(400);
  });
  OpenWindow();
  ChooseElevation({Path("N50E014.hgt")});
  window->ShowTile(*map::TileAt({50.2, 14.5}));
  folder.MakeDir("out");
  dialogs.terrainFolder = Path("out");
  window->Terrain().SaveTerrainButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Terrain().SaveRun() == nullptr; }, 60000));
  const QString status = window->SaveMessage()->text();
  EXPECT_TRUE(status.startsWith("Saved 1 terrain tile to ")) << status.toStdString();
  EXPECT_TRUE(status.contains(QRegularExpression(QString::fromUtf8(
      " — \\d+ samples lie in voids too large to fill and hold the no-data value\\.$"))))
      << status.toStdString();
}

TEST_F(MapTerrainTest, TheDialogNamesTheTilesOnOfferAndWhatTheFilesLack) {
  // A line from inside the model eastwards beyond it.
  folder.Write("line.gpx",
               "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
               "<trk><trkseg><trkpt lat=\"50.5\" lon=\"14.95\"/><trkpt lat=\"50.5\" "
               "lon=\"15.05\"/></trkseg></trk></gpx>");
  OpenWindow();
  ChooseElevation({Path("plane.tif")});
  dialogs.openPaths = {Path("line.gpx")};
  window->OpenLineButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Lines().Empty(); }, 20000));
  const size_t lineTiles = window->Lines().Tiles().size();
  ASSERT_GT(lineTiles, 1u);
  // Then a tile picked, inside the model.
  window->ShowTile(*map::TileAt({50.2, 14.2}));
  const geodesy::TileNumbers picked = *window->Map()->PickedTile();
  folder.MakeDir("out");
  dialogs.terrainFolder = Path("out");
  window->Terrain().SaveTerrainButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Terrain().SaveRun() == nullptr; }, 60000));
  ASSERT_EQ(dialogs.terrainChoices.size(), 2u);
  const map::TerrainSaveChoice& line = dialogs.terrainChoices[0];
  const map::TerrainSaveChoice& tile = dialogs.terrainChoices[1];
  EXPECT_EQ(line.label, QString("%1 tiles of the open lines").arg(lineTiles));
  EXPECT_EQ(tile.label, QString("The picked tile %1").arg(i18n::Q(geodesy::TileName(picked))));
  // The picked tile is proposed, and is what was saved.
  EXPECT_EQ(dialogs.proposedTerrainChoice, 1u);
  EXPECT_EQ(Entries(folder.File("out")), std::vector<std::string>{services::TerrainFileName(
                                             picked, terrain::TerrainFormat::kTiff)});
  EXPECT_TRUE(tile.uncovered.isEmpty());
  EXPECT_TRUE(tile.cells.isEmpty());
  // The line leaves the model eastwards: its tiles there have no file, and
  // the cell east of the model is the one to fetch.
  EXPECT_TRUE(
      line.uncovered.contains(QRegularExpression("^\\d+ tiles? (has|have) no elevation file\\.")))
      << line.uncovered.toStdString();
  EXPECT_EQ(line.cells, "N50E015");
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
