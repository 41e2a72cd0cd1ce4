// The map window's imagery over images and tile servers the tests make: the
// choice of Imagery… kept in the settings, a file drawn per map tile under
// the grid, tile servers asked for the view's tiles while the map's own are
// not, the credits, and Save imagery… writing what the imagery service
// writes.
#include <gdal.h>
#include <gdal_utils.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "geodesy/tile_name.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "imagery/loopback_http_server.h"
#include "imagery/synthetic_imagery.h"
#include "loopback_tile_server.h"
#include "map/imagery/drawn_imagery_layer.h"
#include "map/imagery/imagery_choice.h"
#include "map/imagery/imagery_controls.h"
#include "map/imagery/imagery_dialog.h"
#include "map/imagery/imagery_save_run.h"
#include "map/map_window.h"
#include "map/view/map_settings.h"
#include "map/view/tile_source.h"
#include "map/view/world_tile_grid.h"
#include "map_test_environment.h"
#include "services/imagery_service.h"
#include "support/synthetic_dem.h"
#include "support/test_files.h"

using namespace tilor;

namespace {

class FakeImageryDialogs : public map::ImageryDialogs {
 public:
  bool ChooseImagery(map::ImageryChoice& shown) override {
    shownChoices.push_back(shown);
    if (!choice) return false;
    shown = *choice;
    return true;
  }
  bool ChooseImageryOutput(map::ImageryOutput& proposed, const QStringList& tileChoices,
                           size_t& chosen) override {
    offeredTiles = tileChoices;
    proposedFolders << proposed.folder;
    if (!output) return false;
    proposed = *output;
    chosen = tileChoices.size() - 1;
    return true;
  }
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  void ShowError(const QString& text) override { errors.push_back(text); }
  bool Ask(const QString& question) override {
    questions.push_back(question);
    return true;
  }
  std::optional<map::ImageryChoice> choice;  // none: the dialog is cancelled
  std::optional<map::ImageryOutput> output;  // none: the dialog is cancelled
  std::vector<map::ImageryChoice> shownChoices;
  QStringList offeredTiles;
  QStringList proposedFolders;
  QStringList messages;
  QStringList errors;
  QStringList questions;
};

constexpr geodesy::LatLon kMiddle{50.5, 14.5};
constexpr int kWebMercator = 3857;
constexpr double kHalfSide = 16000;  // m of web map around the middle
constexpr double kSpacing = 40;      // m

// A ramp over the web map's metres around kMiddle: red grows eastwards,
// green northwards.
struct Ramp {
  double west = 0;
  double south = 0;
  imagery::testing::Rgba operator()(double x, double y) const {
    const auto level = [](double t) {
      return static_cast<uint8_t>(std::clamp(std::lround(t * 255), 0L, 255L));
    };
    return {level((x - west) / (2 * kHalfSide)), level((y - south) / (2 * kHalfSide)), 90, 255};
  }
};

class MapImageryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::TranslationService::Instance().Reset();
    const auto [x, y] = terrain::testing::Projector(kWebMercator)(kMiddle.lat, kMiddle.lon);
    ramp.west = std::round(x - kHalfSide);
    ramp.south = std::round(y - kHalfSide);
    const int side = static_cast<int>(2 * kHalfSide / kSpacing);
    imagery::testing::WriteProjectedImage(folder.File("ramp.tif"), kWebMercator, ramp.west,
                                          ramp.south + 2 * kHalfSide, kSpacing, side, side, ramp);
  }
  void TearDown() override {
    window.reset();
    i18n::TranslationService::Instance().Reset();
  }
  void OpenWindow(const QString& tileServer = map::kNoTileServer, bool show = true) {
    window =
        std::make_unique<map::MapWindow>(tileServer, [] { return geodesy::CornerTextOptions{}; });
    window->Imagery().SetDialogs(dialogs);
    if (!show) return;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  map::ImageryChoice FileChoice() const {
    map::ImageryChoice choice;
    choice.base = map::ImageryBase::kFile;
    choice.file = Path("ramp.tif");
    choice.credit = "© Test imagery";
    return choice;
  }
  QString Path(const std::string& name) const { return QString::fromStdString(folder.File(name)); }
  // Chooses `choice` and looks at the map's middle pixel once it is drawn:
  // the ramp's colour at that pixel's place.
  void ExpectTheMiddleShowsTheRamp(const map::ImageryChoice& choice) {
    // Below the grid's zoom, so that the middle pixel shows the imagery alone.
    window->Map()->CenterOn(kMiddle, 10);
    dialogs.choice = choice;
    window->Imagery().ImageryButton()->click();
    ASSERT_EQ(dialogs.errors, QStringList());
    const map::MapView& view = window->Map()->View();
    const map::MapTile middle = map::TilesInView(view).front();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->Imagery().Drawn().Tile(middle) != nullptr; }, 30000));
    QApplication::processEvents();
    const QImage shot = window->Map()->grab().toImage();
    const int column = view.width / 2;
    const int row = view.height / 2;
    const geodesy::LatLon place = view.LatLonAt(column + 0.5, row + 0.5);
    const auto [x, y] = terrain::testing::Projector(kWebMercator)(place.lat, place.lon);
    const imagery::testing::Rgba want = ramp(x, y);
    const QColor got = shot.pixelColor(column, row);
    EXPECT_NEAR(got.red(), want[0], 3);
    EXPECT_NEAR(got.green(), want[1], 3);
    EXPECT_NEAR(got.blue(), want[2], 3);
  }

  MapTestEnvironment environment;
  tilor::testing::TemporaryFolder folder;
  Ramp ramp;
  FakeImageryDialogs dialogs;
  std::unique_ptr<map::MapWindow> window;
};

TEST(ImageryChoiceTest, TheChoiceRoundTripsAndAnUnusableOneIsRefused) {
  MapTestEnvironment environment;
  tilor::testing::TemporaryFolder folder;
  tilor::testing::WriteFile(folder.File("a.mbtiles"), "x");
  map::ImageryChoice wms;
  wms.base = map::ImageryBase::kWms;
  wms.address = "https://example.org/wms?map=ortho";
  wms.layer = "ortho";
  wms.credit = "© Someone";
  wms.overlay = "https://example.org/rail/{z}/{x}/{y}.png";
  wms.overlayOpacity = 35;
  wms.overlayCredit = "© Rails";
  map::ImageryChoice file;
  file.base = map::ImageryBase::kFile;
  file.file = QString::fromStdString(folder.File("a.mbtiles"));
  for (const map::ImageryChoice& choice : {wms, file, map::ImageryChoice{}}) {
    EXPECT_EQ(map::ImageryChoiceProblem(choice), "");
    map::SaveImageryChoice(*map::OpenTilorSettings(), choice);
    EXPECT_EQ(map::LoadImageryChoice(*map::OpenTilorSettings()), choice);
  }
  // Each unusable choice is named; read back from the settings it gives way
  // to the map's own tiles, keeping a usable overlay, but for a file that is
  // missing now, which the map names when it shows.
  struct Case {
    map::ImageryBase base;
    QString address;
    QString layer;
    QString file;
    QString overlay;
    const char* named;
    bool kept = false;  // read back as it was
  };
  for (const Case& c : {
           Case{map::ImageryBase::kTileServer, "https://example.org/tiles/{z}/{x}.png", "", "", "",
                "example.org/tiles"},
           Case{map::ImageryBase::kTileServer, "file:///etc/{z}/{x}/{y}", "", "", "", "file://"},
           Case{map::ImageryBase::kWms, "ftp://example.org/wms", "a", "", "", "ftp://"},
           Case{map::ImageryBase::kWms, "https://example.org/wms", " ", "", "", "layer"},
           Case{map::ImageryBase::kFile, "", "", "/no/such/file.tif", "", "/no/such/file.tif",
                true},
           Case{map::ImageryBase::kFile, "", "", QString::fromStdString(folder.path()), "",
                "Not an image file", true},
           Case{map::ImageryBase::kMapTiles, "", "", "", "none", "none"},
       }) {
    map::ImageryChoice choice;
    choice.base = c.base;
    choice.address = c.address;
    choice.layer = c.layer;
    choice.file = c.file;
    choice.overlay = c.overlay;
    const QString problem = map::ImageryChoiceProblem(choice);
    EXPECT_TRUE(problem.contains(c.named)) << problem.toStdString();
    choice.overlay = c.base == map::ImageryBase::kMapTiles ? c.overlay : wms.overlay;
    map::SaveImageryChoice(*map::OpenTilorSettings(), choice);
    const map::ImageryChoice loaded = map::LoadImageryChoice(*map::OpenTilorSettings());
    if (c.kept) {
      EXPECT_EQ(loaded, choice);
      continue;
    }
    EXPECT_EQ(loaded.base, map::ImageryBase::kMapTiles);
    EXPECT_EQ(loaded.overlay, c.base == map::ImageryBase::kMapTiles ? "" : wms.overlay);
  }
}

// The dialog lists a WMS server's layers on a thread of its own; closed while
// the server keeps it waiting, it goes at once and the listing is dropped.
TEST(ImageryDialogTest, AServersLayersAreListedAndClosingDropsAListingUnderWay) {
  MapTestEnvironment environment;
  std::atomic<bool> stall{false};
  imagery::testing::LoopbackHttpServer server([&](const std::string&) {
    if (stall.load()) return imagery::testing::HttpAnswer{200, {}, "", true};
    return imagery::testing::HttpAnswer{
        200,
        {},
        "<WMS_Capabilities><Capability><Layer><Name>ortho</Name><Title>Aerial 2024</Title>"
        "</Layer></Capability></WMS_Capabilities>"};
  });
  map::ImageryChoice choice;
  choice.base = map::ImageryBase::kWms;
  choice.address = QString::fromStdString(server.Address() + "/wms");
  const auto listLayers = [](map::ImageryDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text() == i18n::Q(i18n::rsImageryListLayers)) return button;
    }
    return static_cast<QPushButton*>(nullptr);
  };

  {
    map::ImageryDialog dialog(choice);
    QPushButton* button = listLayers(dialog);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_FALSE(button->isEnabled());  // one listing at a time
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 30000));
    EXPECT_EQ(dialog.Choice().layer, "ortho");
    auto* layers = dialog.findChild<QComboBox*>();
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->currentText(), "Aerial 2024 (ortho)");
  }

  stall.store(true);
  // Another address: the first answer is kept in the cache.
  choice.address = QString::fromStdString(server.Address() + "/other/wms");
  const int before = server.TotalHits();
  auto dialog = std::make_unique<map::ImageryDialog>(choice);
  listLayers(*dialog)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.TotalHits() > before; }, 30000));
  dialog.reset();
  // Nothing of the dropped listing arrives afterwards.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
}

TEST_F(MapImageryTest, AnImageFileShowsOnTheMapWithItsCreditAndIsRemembered) {
  OpenWindow();
  ExpectTheMiddleShowsTheRamp(FileChoice());
  // The file's credit shows instead of the map's own.
  EXPECT_EQ(window->Imagery().Credits()->text(), "© Test imagery");
  EXPECT_FALSE(window->Imagery().Credits()->isHidden());
  EXPECT_TRUE(window->Map()->Attribution()->isHidden());

  // Kept: the next window shows it again, and the dialog opens with it.
  window.reset();
  OpenWindow();
  EXPECT_EQ(window->Imagery().Choice(), FileChoice());
  dialogs.choice.reset();
  window->Imagery().ImageryButton()->click();
  ASSERT_EQ(dialogs.shownChoices.size(), 2u);
  EXPECT_EQ(dialogs.shownChoices.back(), FileChoice());
  // Back to the map's own tiles: their credit again, and no other.
  dialogs.choice = map::ImageryChoice{};
  window->Imagery().ImageryButton()->click();
  EXPECT_TRUE(window->Imagery().Credits()->isHidden());
  EXPECT_FALSE(window->Map()->Attribution()->isHidden());
}

// An offline tile set and a WMS layer show as the image file does: the same
// ramp, written by GDAL into an MBTiles file, and drawn by a loopback WMS
// server for any box of longitudes and latitudes.
TEST_F(MapImageryTest, AnMbtilesFileAndAWmsLayerShowOnTheMap) {
  const std::string tiles = folder.File("ramp.mbtiles");
  {
    const char* options[] = {"-of", "MBTiles", "-co", "TILE_FORMAT=PNG", nullptr};
    GDALTranslateOptions* translate = GDALTranslateOptionsNew(const_cast<char**>(options), nullptr);
    GDALDatasetH source = GDALOpen(folder.File("ramp.tif").c_str(), GA_ReadOnly);
    ASSERT_NE(source, nullptr);
    GDALDatasetH copy = GDALTranslate(tiles.c_str(), source, translate, nullptr);
    GDALTranslateOptionsFree(translate);
    ASSERT_NE(copy, nullptr);
    GDALClose(copy);
    GDALClose(source);
  }
  imagery::testing::LoopbackHttpServer wms([this](const std::string& path) {
    const auto value = [&](const std::string& key) {
      const size_t at = path.find(key + "=");
      if (at == std::string::npos) return std::string();
      const size_t start = at + key.size() + 1;
      return path.substr(start, path.find('&', start) - start);
    };
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;
    if (value("REQUEST") != "GetMap" || value("LAYERS") != "ortho" ||
        std::sscanf(value("BBOX").c_str(), "%lf,%lf,%lf,%lf", &west, &south, &east, &north) != 4) {
      return imagery::testing::HttpAnswer{400, {}, "bad request"};
    }
    const int width = std::stoi(value("WIDTH"));
    const terrain::testing::Projector mercator(kWebMercator);
    return imagery::testing::HttpAnswer{
        200, {"Content-Type: image/png"}, imagery::testing::EncodePng(width, [&](int c, int r) {
          const double lon = west + (c + 0.5) * (east - west) / width;
          const double lat = north - (r + 0.5) * (north - south) / width;
          const auto [x, y] = mercator(lat, lon);
          return ramp(x, y);
        })};
  });
  map::ImageryChoice file;
  file.base = map::ImageryBase::kFile;
  file.file = QString::fromStdString(tiles);
  map::ImageryChoice layer;
  layer.base = map::ImageryBase::kWms;
  layer.address = QString::fromStdString(wms.Address() + "/wms");
  layer.layer = "ortho";
  for (const map::ImageryChoice& choice : {file, layer}) {
    SCOPED_TRACE(choice.file.isEmpty() ? "WMS" : "MBTiles");
    OpenWindow();
    ExpectTheMiddleShowsTheRamp(choice);
    window.reset();
  }
}

TEST_F(MapImageryTest, TileServersOfTheLayersAreAskedAndTheMapsOwnIsNot) {
  LoopbackTileServer own;
  LoopbackTileServer base;
  LoopbackTileServer overlay;
  map::ImageryChoice choice;
  choice.base = map::ImageryBase::kTileServer;
  choice.address = base.UrlTemplate();
  choice.credit = "Base";
  choice.overlay = overlay.UrlTemplate();
  choice.overlayOpacity = 40;
  choice.overlayCredit = "Rails";
  map::SaveImageryChoice(*map::OpenTilorSettings(), choice);
  OpenWindow(own.UrlTemplate());
  window->Map()->CenterOn(kMiddle, 12);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const map::MapTile middle = map::TilesInView(window->Map()->View()).front();
        return window->Imagery().BaseTiles()->Image(middle) != nullptr &&
               window->Imagery().OverlayTiles()->Image(middle) != nullptr;
      },
      30000));
  EXPECT_TRUE(own.requests.empty());
  EXPECT_FALSE(window->Map()->NoticeShown());
  EXPECT_EQ(window->Imagery().Credits()->text(), QString::fromUtf8("Base · Rails"));
  EXPECT_EQ(window->Imagery().OverlayOpacity()->value(), 40);
  window->Imagery().OverlayOpacity()->setValue(75);
  EXPECT_EQ(map::LoadImageryChoice(*map::OpenTilorSettings()).overlayOpacity, 75);
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(MapImageryTest, SaveImageryWritesThePickedTileAsTheImageryServiceDoes) {
  map::SaveImageryChoice(*map::OpenTilorSettings(), FileChoice());
  OpenWindow();
  window->Imagery().SaveImageryButton()->click();
  EXPECT_EQ(dialogs.messages,
            QStringList{"Pick a tile or open a line first: the imagery of its tiles is saved."});
  const geodesy::TileNumbers tile = *map::TileAt(kMiddle);
  window->ShowTile(tile);
  dialogs.output = map::ImageryOutput{Path("out/new"), services::ImageFormat::kPng, 256};
  window->Imagery().SaveImageryButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Imagery().SaveRun() == nullptr; }, 60000));
  EXPECT_EQ(dialogs.errors, QStringList());
  EXPECT_EQ(dialogs.questions.size(), 1u);  // the folder was made at the user's word
  EXPECT_EQ(dialogs.offeredTiles,
            QStringList{"The picked tile " + QString::fromStdString(geodesy::TileName(tile))});
  EXPECT_EQ(window->SaveMessage()->text(),
            "Saved 1 imagery tile to " + QDir::toNativeSeparators(Path("out/new")));

  // The same files, byte for byte, as the service makes for the command line.
  folder.MakeDir("cli");
  services::ImagerySettings settings;
  settings.sources = {folder.File("ramp.tif")};
  const services::ImageryService service(settings);
  services::ImageryJob job;
  job.size = 256;
  job.folder = folder.File("cli");
  const services::TileImage made = service.MakeTile(tile, job);
  ASSERT_EQ(made.failure, "");
  ASSERT_EQ(made.written.size(), 3u);
  for (const std::string& written : made.written) {
    const std::string name = std::filesystem::path(written).filename().string();
    SCOPED_TRACE(name);
    const std::string saved = FileBytes(folder.File("out/new/" + name));
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, FileBytes(written));
  }
  // The folder that took the images is proposed next time.
  dialogs.output.reset();
  window->Imagery().SaveImageryButton()->click();
  EXPECT_EQ(dialogs.proposedFolders.back(), Path("out/new"));
}

TEST_F(MapImageryTest, OpenStreetMapsOwnTilesAreNotSavedInBulk) {
  // Not shown, so that the map asks no server for its tiles.
  OpenWindow(map::kDefaultTileServer, false);
  folder.MakeDir("out");
  window->Map()->MarkTile(*map::TileAt(kMiddle));
  dialogs.output = map::ImageryOutput{Path("out"), services::ImageFormat::kJpeg, 512};
  ASSERT_TRUE(window->Imagery().SaveImageryButton()->isEnabled());
  window->Imagery().SaveImageryButton()->click();
  EXPECT_EQ(window->Imagery().SaveRun(), nullptr);
  ASSERT_EQ(dialogs.errors.size(), 1);
  EXPECT_TRUE(dialogs.errors[0].startsWith("OpenStreetMap's own tile servers forbid"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("out")));
  // Without a tile server there is nothing to save from.
  window.reset();
  OpenWindow(map::kNoTileServer, false);
  EXPECT_FALSE(window->Imagery().SaveImageryButton()->isEnabled());
}

// A virtual raster of three bands whose first takes its pixels from `band`.
std::string VirtualRaster(const std::string& band) {
  return R"(<VRTDataset rasterXSize="64" rasterYSize="64">
  <SRS>EPSG:4326</SRS>
  <GeoTransform>14.3, 0.01, 0, 50.6, 0, -0.01</GeoTransform>
  )" + band +
         R"(
  <VRTRasterBand dataType="Byte" band="2"/>
  <VRTRasterBand dataType="Byte" band="3"/>
</VRTDataset>
)";
}

TEST_F(MapImageryTest, AnImageFileIsReadAsLocalDataOnly) {
  imagery::testing::LoopbackHttpServer server([](const std::string&) {
    return imagery::testing::HttpAnswer{200, {}, "not an image"};
  });
  tilor::testing::WriteFile(folder.File("secret.txt"), std::string(4096, 'x'));
  // A source on a server, and a raw band that would show any file's bytes.
  tilor::testing::WriteFile(
      folder.File("remote.vrt"),
      VirtualRaster(R"(<VRTRasterBand dataType="Byte" band="1"><SimpleSource><SourceFilename>)"
                    "/vsicurl/" +
                    server.Address() +
                    R"(/photo.tif</SourceFilename><SourceBand>1</SourceBand></SimpleSource>
  </VRTRasterBand>)"));
  tilor::testing::WriteFile(
      folder.File("raw.vrt"),
      VirtualRaster(
          R"(<VRTRasterBand dataType="Byte" band="1" subClass="VRTRawRasterBand">
    <SourceFilename relativetoVRT="1">secret.txt</SourceFilename>
    <ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>64</LineOffset>
  </VRTRasterBand>)"));
  OpenWindow();
  window->Map()->CenterOn({50.3, 14.6}, 10);
  for (const char* name : {"remote.vrt", "raw.vrt"}) {
    SCOPED_TRACE(name);
    map::ImageryChoice choice;
    choice.base = map::ImageryBase::kFile;
    choice.file = Path(name);
    dialogs.choice = choice;
    window->Imagery().ImageryButton()->click();
    // Left out before GDAL opens it, and said so; the map stays plain.
    EXPECT_EQ(window->Imagery().Choice(), choice);
    EXPECT_FALSE(window->Imagery().Drawn().HasService());
    EXPECT_TRUE(window->SaveMessage()->text().startsWith("The imagery cannot be shown:"));
    EXPECT_TRUE(window->SaveMessage()->text().contains(name));
  }
  QTest::qWait(200);
  EXPECT_EQ(server.TotalHits(), 0);
}

}  // namespace
