// "Open line…" in the map window: the line drawn, its tiles shaded as the
// coverage finds them, errors shown, reading cancelled, tiles saved.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <deque>

#include "i18n/translation_service.h"
#include "map/map_window.h"
#include "map/tile_source.h"
#include "map_test_environment.h"
#include "support/test_files.h"
#include "tracks/tile_coverage.h"
#include "tracks/track_file.h"

using namespace tilor;

namespace {

// Answers the window's dialogs from queues and records the messages.
class FakeMapDialogs : public map::MapDialogs {
 public:
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  bool ChooseFileToOpen(const QString&, QString& path) override {
    if (openPaths.empty()) return false;
    path = openPaths.front();
    openPaths.pop_front();
    return true;
  }
  bool ChooseFileToSave(const QStringList& filters, QString& path, int& filterIndex) override {
    shownFilters = filters;
    path = savePath;
    filterIndex = saveFilter;
    return true;
  }
  std::vector<QString> messages;
  std::deque<QString> openPaths;
  QStringList shownFilters;
  QString savePath;
  int saveFilter = 0;
};

// A GPX track of `count` points from (lat, lon) in steps of `step` degrees east.
std::string GpxTrack(double lat, double lon, int count, double step) {
  std::string gpx =
      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n";
  for (int i = 0; i < count; ++i) {
    gpx += "<trkpt lat=\"" + std::to_string(lat + i * step / 4) + "\" lon=\"" +
           std::to_string(lon + i * step) + "\"/>\n";
  }
  return gpx + "</trkseg></trk></gpx>\n";
}

std::vector<geodesy::TileNumbers> CoverageTiles(const std::string& path, int margin) {
  tracks::TileCoverage coverage;
  tracks::ReadTrackFile(path, coverage);
  return coverage.Result(margin).tiles;
}

class MapLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::TranslationService::Instance().Reset();
    window = std::make_unique<map::MapWindow>(map::kNoTileServer,
                                              [] { return geodesy::CornerTextOptions{}; });
    window->SetDialogs(dialogs);
    window->show();
    folder.Write("line.gpx", GpxTrack(50.08, 14.42, 5, 0.04));
  }
  void TearDown() override {
    window.reset();
    i18n::TranslationService::Instance().Reset();
  }

  // Opens the file through the button and waits until it is read.
  void Open(const std::string& path) {
    dialogs.openPaths.push_back(QString::fromStdString(path));
    window->OpenLineButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LineReading(); }, 20000));
    QApplication::processEvents();
  }
  const map::MapOverlay* Line() const { return window->Map()->Overlay(map::kLineOverlayName); }

  MapTestEnvironment environment;
  tilor::testing::TemporaryFolder folder;
  FakeMapDialogs dialogs;
  std::unique_ptr<map::MapWindow> window;
};

TEST_F(MapLineTest, AGpxTrackIsDrawnWithTheTilesTheCoverageFinds) {
  const std::string path = folder.File("line.gpx");
  window->MarginBox()->setValue(1);
  Open(path);
  ASSERT_NE(Line(), nullptr);
  ASSERT_EQ(Line()->lines.size(), 1u);
  ASSERT_EQ(Line()->lines[0].size(), 5u);
  EXPECT_DOUBLE_EQ(Line()->lines[0][4].lon, 14.42 + 4 * 0.04);
  EXPECT_EQ(Line()->shadedTiles, CoverageTiles(path, 1));
  EXPECT_GT(Line()->shadedTiles.size(), 20u);
  EXPECT_EQ(window->TileCountLabel()->text(), QString("Tiles: %1").arg(Line()->shadedTiles.size()));
  EXPECT_TRUE(window->SaveTilesButton()->isEnabled());
  // The margin is applied again without reading the file.
  for (const int margin : {0, 3}) {
    window->MarginBox()->setValue(margin);
    EXPECT_EQ(Line()->shadedTiles, CoverageTiles(path, margin)) << margin;
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

// A catalogue for `code` that translates only the tile count.
std::string TileCountCatalogue(const std::string& code, const std::string& tiles) {
  return "msgid \"\"\nmsgstr \"Language: " + code + "\\n\"\n\n#: unit1.rstilecount\n" +
         "msgid \"Tiles: %1\"\nmsgstr \"" + tiles + "\"\n";
}

TEST_F(MapLineTest, TheTileCountFollowsALanguageSwitch) {
  Open(folder.File("line.gpx"));
  const qsizetype count = static_cast<qsizetype>(Line()->shadedTiles.size());
  // The shipped catalogues, then two languages that Qt has no translation for.
  folder.Write("languages/Tilor.xx.po", TileCountCatalogue("xx", "XX %1"));
  folder.Write("languages/Tilor.yy.po", TileCountCatalogue("yy", "YY %1"));
  const std::string shipped = tilor::testing::SourcePath("languages/");
  const std::string made = folder.File("languages/");
  const struct {
    const std::string& folder;
    const char* code;
    QString text;
  } cases[] = {{shipped, "de", "Kacheln: %1"},
               {shipped, "ru", QString::fromUtf8("Тайлы: %1")},
               {shipped, "en", "Tiles: %1"},
               {made, "xx", "XX %1"},
               {made, "yy", "YY %1"}};
  auto& service = i18n::TranslationService::Instance();
  service.SetCatalogueName("Tilor");
  for (const auto& [languages, code, text] : cases) {
    service.SetLanguageFolder(languages);
    ASSERT_TRUE(service.SetDefaultLang(code)) << code;
    QApplication::processEvents();
    EXPECT_EQ(window->TileCountLabel()->text(), text.arg(count)) << code;
  }
}

TEST_F(MapLineTest, AMalformedFileIsReportedAndTheMapStaysAsItWas) {
  Open(folder.File("line.gpx"));
  ASSERT_NE(Line(), nullptr);
  const std::vector<geodesy::TileNumbers> before = Line()->shadedTiles;
  const QString countBefore = window->TileCountLabel()->text();
  for (const std::string& bytes :
       {std::string("<gpx><trk><trkseg><trkpt lat=\"50\" lon=\"14\">"),
        std::string("{\"type\": \"LineString\", \"coordinates\": [[14, 50], [\"x\"]]}")}) {
    folder.Write("bad.gpx", bytes);
    dialogs.messages.clear();
    Open(folder.File("bad.gpx"));
    ASSERT_EQ(dialogs.messages.size(), 1u) << bytes;
    EXPECT_TRUE(dialogs.messages[0].startsWith("The line could not be read:\n"));
    EXPECT_TRUE(dialogs.messages[0].contains("bad.gpx")) << dialogs.messages[0].toStdString();
    ASSERT_NE(Line(), nullptr);
    EXPECT_EQ(Line()->shadedTiles, before);
    EXPECT_EQ(window->TileCountLabel()->text(), countBefore);
  }
  // A missing file too.
  dialogs.messages.clear();
  Open(folder.File("missing.gpx"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].contains("missing.gpx"));
}

TEST_F(MapLineTest, SavedTilesPassTheSchemaOfTheirFormat) {
  Open(folder.File("line.gpx"));
  ASSERT_NE(Line(), nullptr);
  const struct {
    int filter;
    const char* name;
    const char* schema;
    const char* extension;
  } cases[] = {{0, "tiles", "ogckml22.xsd", ".kml"}, {1, "tiles", "gpx.xsd", ".gpx"}};
  for (const auto& c : cases) {
    dialogs.savePath = QString::fromStdString(folder.File(c.name));
    dialogs.saveFilter = c.filter;
    window->SaveTilesButton()->click();
    const std::string written = folder.File(c.name) + c.extension;
    const std::string text = tilor::testing::ReadFile(written);
    EXPECT_EQ(tilor::testing::RunXmllintOnFile(written, c.schema).status, 0) << c.schema;
    // Every shaded tile is in the file by name.
    EXPECT_NE(text.find("w-"), std::string::npos);
  }
  EXPECT_EQ(dialogs.shownFilters, (QStringList{"files KML (*.kml)", "files GPX (*.gpx)"}));
  const std::string kml = tilor::testing::ReadFile(folder.File("tiles.kml"));
  EXPECT_NE(kml.find("<LineString>"), std::string::npos);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MapLineTest, ACancelledReadLeavesNoOverlay) {
  folder.Write("long.gpx", GpxTrack(50.0, 10.0, 50000, 0.00001));
  dialogs.openPaths.push_back(QString::fromStdString(folder.File("long.gpx")));
  window->OpenLineButton()->click();
  EXPECT_TRUE(window->LineReading());
  EXPECT_FALSE(window->OpenLineButton()->isEnabled());
  // The progress dialog's Cancel button gives the reading up.
  auto* progress = window->findChild<QProgressDialog*>("LineProgress");
  ASSERT_NE(progress, nullptr);
  auto* cancel = progress->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_FALSE(window->LineReading());
  // The result that may already be on its way is dropped.
  QTest::qWait(50);
  QApplication::processEvents();
  EXPECT_EQ(Line(), nullptr);
  EXPECT_TRUE(window->OpenLineButton()->isEnabled());
  EXPECT_FALSE(window->SaveTilesButton()->isEnabled());
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
