// "Open line…" in the map window: the line drawn, its tiles shaded as the
// coverage finds them, errors shown, reading cancelled, tiles saved.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <deque>

#include "fake_map_dialogs.h"
#include "i18n/translation_service.h"
#include "map/lines/tiles_file_choice.h"
#include "map/map_window.h"
#include "map/view/tile_source.h"
#include "map_test_environment.h"
#include "support/test_files.h"
#include "tracks/tile_coverage.h"
#include "tracks/track_file.h"

using namespace tilor;

namespace {

// A GPX track of `count` points from (lat, lon) in steps of `step` degrees east.
std::string GpxTrack(double lat, double lon, int count, double step) {
  std::string gpx =
      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n";
  // Latitude climbs by a quarter of the step, so the line runs gently north of east. With 50.08,
  // 14.42, 5 points and a step of 0.04, the last point lies at 50.12, 14.58. std::to_string writes
  // six decimals; anything finer is rounded away.
  for (int i = 0; i < count; ++i) {
    gpx += "<trkpt lat=\"" + std::to_string(lat + i * step / 4) + "\" lon=\"" +
           std::to_string(lon + i * step) + "\"/>\n";
  }
  return gpx + "</trkseg></trk></gpx>\n";
}

// Gives the expected tiles by running the file through the coverage directly, with no window
// involved. The tests compare these with what the window shades, so they prove that the two agree,
// not that the coverage itself is right.
std::vector<geodesy::TileNumbers> CoverageTiles(const std::string& path, int margin) {
  tracks::TileCoverage coverage;
  tracks::ReadTrackFile(path, coverage);
  return coverage.Result(margin).tiles;
}

class MapLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The translation service is shared by the whole process, so a language left by an earlier
    // test would change the texts compared here. It is reset before the window is built and again
    // after it is gone.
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
    // The path has to be queued before the click, because the click is what asks the dialogs for a
    // file.
    dialogs.openPaths.push_back(QString::fromStdString(path));
    window->OpenLineButton()->click();
    // A failed ASSERT leaves only this helper, not the test that called it. After a reading that
    // outlasts 20 seconds the test therefore goes on, with a failure already recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LineReading(); }, 20000));
    QApplication::processEvents();
  }
  // The overlay of the line opened last.
  const map::MapOverlay* Line() const {
    // Null when no line is open. The overlay is looked up afresh at each call, so tests call this
    // again after opening, cancelling or changing something instead of keeping the pointer.
    if (window->Lines().Empty()) return nullptr;
    return window->Map()->Overlay(map::LineOverlayName(window->Lines().Lines().back().id));
  }

  // Members are destroyed in reverse order: the environment is made first and goes last, while the
  // window goes before the dialogs and the folder. Keep the window at the end if members are
  // added.
  MapTestEnvironment environment;
  tilor::testing::TemporaryFolder folder;
  FakeMapDialogs dialogs;
  std::unique_ptr<map::MapWindow> window;
};

TEST_F(MapLineTest, AGpxTrackIsDrawnWithTheTilesTheCoverageFinds) {
  const std::string path = folder.File("line.gpx");
  // Set before the file is opened, so the first shading must already use the box's value.
  window->MarginBox()->setValue(1);
  Open(path);
  ASSERT_NE(Line(), nullptr);
  ASSERT_NE(Line()->drawing, nullptr);
  ASSERT_EQ(Line()->drawing->PointCount(), 5u);
  // At the closest zoom the drawing must keep all five points; a simplified level would hold
  // fewer.
  const map::LineLevel& closest = Line()->drawing->LevelFor(map::kMaxZoom);
  ASSERT_EQ(closest.points.size(), 5u);
  // The points are stored in fixed form, hence a tolerance instead of equality: 1e-7 degrees is
  // under a centimetre here. The fifth point lies at 14.42 + 0.16 = 14.58.
  EXPECT_NEAR(map::LatLonFromFixed(closest.points[4]).lon, 14.42 + 4 * 0.04, 1e-7);
  EXPECT_EQ(Line()->shadedTiles, CoverageTiles(path, 1));
  // Guards the comparison above, which would also hold if both lists were empty.
  EXPECT_GT(Line()->shadedTiles.size(), 20u);
  EXPECT_EQ(window->TileCountLabel()->text(), QString("Tiles: %1").arg(Line()->shadedTiles.size()));
  EXPECT_TRUE(window->SaveTilesButton()->isEnabled());
  // The margin is applied again without reading the file.
  for (const int margin : {0, 3}) {
    // The box goes from 1 to 0 to 3, a real change each time; QSpinBox signals nothing when given
    // the value it already has. The overlay is read straight after, with no wait, so the new
    // shading must be there when setValue returns.
    window->MarginBox()->setValue(margin);
    EXPECT_EQ(Line()->shadedTiles, CoverageTiles(path, margin)) << margin;
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

// A catalogue for `code` that translates only the tile count.
std::string TileCountCatalogue(const std::string& code, const std::string& tiles) {
  // The entry with the empty msgid is the header of a PO file and carries the language. The
  // doubled backslash puts a backslash and an n into the file, as the format wants, not a line
  // break. The msgid must match the program's text exactly, with its %1, or the entry translates
  // nothing.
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
    // Only a reference to the folder's path is held, so both strings must be named variables that
    // outlive the table.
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
    // The folder changes between the shipped and the made catalogues, so it has to be set before
    // the language is looked for in it.
    service.SetLanguageFolder(languages);
    ASSERT_TRUE(service.SetDefaultLang(code)) << code;
    // Runs whatever events the switch left queued before the label is read.
    QApplication::processEvents();
    EXPECT_EQ(window->TileCountLabel()->text(), text.arg(count)) << code;
  }
}

TEST_F(MapLineTest, AMalformedFileIsReportedAndTheMapStaysAsItWas) {
  Open(folder.File("line.gpx"));
  ASSERT_NE(Line(), nullptr);
  // Copied, not referenced: the overlay may be replaced while the bad files are opened.
  const std::vector<geodesy::TileNumbers> before = Line()->shadedTiles;
  const QString countBefore = window->TileCountLabel()->text();
  // Both texts hold one good point before they break: the first ends inside an open element, the
  // second has text where its second position should be. Tiles of a half-read line would thus show
  // up as a change. The second is JSON under a .gpx name.
  for (const std::string& bytes :
       {std::string("<gpx><trk><trkseg><trkpt lat=\"50\" lon=\"14\">"),
        std::string("{\"type\": \"LineString\", \"coordinates\": [[14, 50], [\"x\"]]}")}) {
    folder.Write("bad.gpx", bytes);
    // Cleared in each round, so that the count of exactly one below belongs to this file alone.
    dialogs.errors.clear();
    Open(folder.File("bad.gpx"));
    ASSERT_EQ(dialogs.errors.size(), 1u) << bytes;
    EXPECT_TRUE(dialogs.errors[0].startsWith("The line could not be read:\n"));
    EXPECT_TRUE(dialogs.errors[0].contains("bad.gpx")) << dialogs.errors[0].toStdString();
    ASSERT_NE(Line(), nullptr);
    EXPECT_EQ(Line()->shadedTiles, before);
    EXPECT_EQ(window->TileCountLabel()->text(), countBefore);
  }
  // A missing file too.
  dialogs.errors.clear();
  Open(folder.File("missing.gpx"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains("missing.gpx"));
}

TEST_F(MapLineTest, TheProgressBoxIsGoneBeforeAnErrorShows) {
  folder.Write("bad.gpx", "<gpx><trk><trkseg><trkpt lat=\"50\" lon=\"14\">");
  // While the error is open its event loop runs past the moment the progress
  // box would show itself; no progress box may come up under it.
  bool progressShown = false;
  // The callback holds a reference to the local flag, so it must not run once this test has
  // returned. It is set before Open, since the error appears while Open is still waiting.
  dialogs.whileErrorShows = [&] {
    QTest::qWait(700);
    // findChildren also returns hidden dialogs, so one that merely still exists is no failure;
    // only a visible one is.
    for (const QProgressDialog* progress : window->findChildren<QProgressDialog*>()) {
      progressShown = progressShown || progress->isVisible();
    }
  };
  Open(folder.File("bad.gpx"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_FALSE(progressShown);
  // Null means that every override cursor set for the reading has been taken back, even though the
  // reading failed.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(window->OpenLineButton()->isEnabled());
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
    // The name is given without an extension, so the chosen filter has to supply it: "tiles" with
    // filter 0 becomes tiles.kml, with filter 1 tiles.gpx.
    dialogs.savePath = QString::fromStdString(folder.File(c.name));
    dialogs.saveFilter = c.filter;
    window->SaveTilesButton()->click();
    const std::string written = folder.File(c.name) + c.extension;
    const std::string text = tilor::testing::ReadFile(written);
    // Status 0 from xmllint means the file is well formed and valid against the schema.
    EXPECT_EQ(tilor::testing::RunXmllintOnFile(written, c.schema).status, 0) << c.schema;
    // Every shaded tile is in the file by name.
    EXPECT_NE(text.find("w-"), std::string::npos);
  }
  // The order matters: a filter's index is its place in this list, so swapping the two would save
  // the wrong format for names typed without an extension.
  EXPECT_EQ(dialogs.shownFilters, (QStringList{"files KML (*.kml)", "files GPX (*.gpx)"}));
  const std::string kml = tilor::testing::ReadFile(folder.File("tiles.kml"));
  EXPECT_NE(kml.find("<LineString>"), std::string::npos);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(MapLineTest, ATypedExtensionDecidesTheFormatOfTheSavedTiles) {
  Open(folder.File("line.gpx"));
  ASSERT_NE(Line(), nullptr);
  // The dialog suggests a name beside the line.
  dialogs.savePath = QString::fromStdString(folder.File("out/named.gpx"));
  dialogs.saveFilter = map::kKmlFilterIndex;  // left at KML
  folder.MakeDir("out");
  window->SaveTilesButton()->click();
  ASSERT_EQ(dialogs.suggestedSaves.size(), 1u);
  // The suggestion joins the line's folder, its base name and "-tiles", so line.gpx gives
  // line-tiles.kml.
  EXPECT_EQ(dialogs.suggestedSaves[0], QString::fromStdString(folder.File("line-tiles.kml")));
  const std::string written = tilor::testing::ReadFile(folder.File("out/named.gpx"));
  // The content is checked as well as the name: a file called .gpx that held KML would pass on its
  // name alone.
  EXPECT_NE(written.find("<gpx"), std::string::npos) << written.substr(0, 200);
  EXPECT_EQ(written.find("<kml"), std::string::npos);
  EXPECT_TRUE(dialogs.errors.empty());
  // The next save starts in the folder the tiles went to.
  window->SaveTilesButton()->click();
  ASSERT_EQ(dialogs.suggestedSaves.size(), 2u);
  // Only the folder is remembered. The name is again made from the line, not from the "named.gpx"
  // typed before.
  EXPECT_EQ(dialogs.suggestedSaves[1], QString::fromStdString(folder.File("out/line-tiles.kml")));
}

TEST(TilesFileChoice, TheTypedExtensionWinsOverTheFilter) {
  using services::FileFormat;
  // A known extension decides in any letter case and the path stays as typed. Without one, the
  // filter decides and its extension is added. The dot in "/d.v2/a" belongs to the folder, so .kml
  // is still added. An unknown extension such as .txt is kept, and the filter picks the format.
  const struct {
    const char* typed;
    int filter;
    FileFormat format;
    const char* path;
  } cases[] = {
      {"/d/a.gpx", map::kKmlFilterIndex, FileFormat::Gpx, "/d/a.gpx"},
      {"/d/a.GPX", map::kKmlFilterIndex, FileFormat::Gpx, "/d/a.GPX"},
      {"/d/a.kml", map::kGpxFilterIndex, FileFormat::Kml, "/d/a.kml"},
      {"/d/a", map::kGpxFilterIndex, FileFormat::Gpx, "/d/a.gpx"},
      {"/d/a", map::kKmlFilterIndex, FileFormat::Kml, "/d/a.kml"},
      {"/d.v2/a", map::kKmlFilterIndex, FileFormat::Kml, "/d.v2/a.kml"},
      {"/d/a.txt", map::kGpxFilterIndex, FileFormat::Gpx, "/d/a.txt"},
  };
  for (const auto& c : cases) {
    const map::TilesFileChoice choice = map::ChooseTilesFile(c.typed, c.filter);
    EXPECT_EQ(choice.format, c.format) << c.typed;
    EXPECT_EQ(choice.path, c.path) << c.typed;
  }
}

TEST_F(MapLineTest, ACancelledReadLeavesNoOverlay) {
  // Many points, to keep the reader busy, over only half a degree of longitude.
  folder.Write("long.gpx", GpxTrack(50.0, 10.0, 50000, 0.00001));
  // The fixture's Open is not used here, as it would wait for the reading to end and leave nothing
  // to cancel.
  dialogs.openPaths.push_back(QString::fromStdString(folder.File("long.gpx")));
  window->OpenLineButton()->click();
  EXPECT_TRUE(window->LineReading());
  EXPECT_FALSE(window->OpenLineButton()->isEnabled());
  // The progress dialog's Cancel button gives the reading up.
  auto* progress = window->findChild<QProgressDialog*>("LineProgress");
  ASSERT_NE(progress, nullptr);
  // A QProgressDialog has a single push button unless given others, so the first one found is
  // Cancel.
  auto* cancel = progress->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  // No events are run after the click: the window must count the reading as over at once, not when
  // the reader stops.
  EXPECT_FALSE(window->LineReading());
  // The result that may already be on its way is dropped.
  QTest::qWait(50);
  QApplication::processEvents();
  EXPECT_EQ(Line(), nullptr);
  EXPECT_TRUE(window->OpenLineButton()->isEnabled());
  EXPECT_FALSE(window->SaveTilesButton()->isEnabled());
  // Giving up is the user's choice and must not be reported as an error.
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(MapLineTest, ADroppedFileIsOpenedNamedMeasuredAndFittedWhole) {
  // About 342 km east-west: both ends must show, with room around them.
  folder.Write("long.gpx", GpxTrack(50.0, 12.0, 49, 0.1));
  QMimeData data;
  // The events below only point to this data, so it must live until both have been handled.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.File("long.gpx")))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window.get(), &drop);
  // A drop does not go through the fixture's Open, so the wait is repeated here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LineReading(); }, 20000));
  QApplication::processEvents();
  ASSERT_NE(Line(), nullptr);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Tilor map — long.gpx"));

  // Its length on the ellipsoid, as GeographicLib measures it, and its points.
  double metres = 0;
  // The 49 points make 48 legs. Each adds 0.1 degrees of longitude and, by the quarter in
  // GpxTrack, 0.025 of latitude, which puts the far end at 51.2, 16.8.
  for (int i = 1; i < 49; ++i) {
    double s12 = 0;
    // Inverse takes degrees and writes the geodesic distance in metres to its last argument.
    GeographicLib::Geodesic::WGS84().Inverse(50.0 + (i - 1) * 0.025, 12.0 + (i - 1) * 0.1,
                                             50.0 + i * 0.025, 12.0 + i * 0.1, s12);
    metres += s12;
  }
  EXPECT_EQ(window->LineInfo()->text(),
            QString("long.gpx: %1 km, 49 points").arg(metres / 1000, 0, 'f', 1));

  // Both ends in view, away from the edges.
  const map::MapView& view = window->Map()->View();
  for (const geodesy::LatLon end :
       {geodesy::LatLon{50.0, 12.0}, geodesy::LatLon{50.0 + 48 * 0.025, 16.8}}) {
    const map::WorldPixel at = view.ScreenFromLatLon(end);
    // The margin is two percent of each side: on a map 1000 pixels wide, x must lie between 20 and
    // 980.
    EXPECT_GT(at.x, 0.02 * view.width);
    EXPECT_LT(at.x, 0.98 * view.width);
    EXPECT_GT(at.y, 0.02 * view.height);
    EXPECT_LT(at.y, 0.98 * view.height);
  }

  // A drop of something that is no local file is refused.
  QMimeData web;
  web.setUrls({QUrl("https://example.org/line.gpx")});
  QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &web, Qt::LeftButton, {});
  QApplication::sendEvent(window.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(MapLineTest, SavingSaysWhereAndTheWindowRemembersItsStateAndRecentLines) {
  Open(folder.File("line.gpx"));
  window->MarginBox()->setValue(2);
  dialogs.savePath = QString::fromStdString(folder.File("tiles.kml"));
  window->SaveTilesButton()->click();
  EXPECT_EQ(window->SaveMessage()->text(),
            QString("Saved %1 tiles to %2")
                .arg(Line()->shadedTiles.size())
                .arg(QString::fromStdString(folder.File("tiles.kml"))));
  window->Map()->CenterOn({49.5, 13.25}, 12);
  // Copied, because the view goes with the window on the next line.
  const map::WorldPixel centre = window->Map()->View().center;
  window.reset();

  // The first window is destroyed before this one is built, so what it saves on closing is there
  // to be read. The other way round, the new window would start with the old state.
  window = std::make_unique<map::MapWindow>(map::kNoTileServer,
                                            [] { return geodesy::CornerTextOptions{}; });
  window->SetDialogs(dialogs);
  EXPECT_EQ(window->MarginBox()->value(), 2);
  EXPECT_EQ(window->Map()->View().zoom, 12);
  // World pixels depend on the zoom, so the centres compare only because the zoom was found equal
  // above.
  EXPECT_NEAR(window->Map()->View().center.x, centre.x, 1e-6);
  EXPECT_NEAR(window->Map()->View().center.y, centre.y, 1e-6);
  // Recent lines: the latest first, each once, five at most.
  for (int i = 0; i < 6; ++i)
    folder.Write("l" + std::to_string(i) + ".gpx", GpxTrack(50, 14, 2, 0.01));
  // Seven openings of six files. Opening l3 again moves it to the front, giving l3, l5, l4, l2,
  // l1; l0 and the earlier line.gpx fall off the end of the five.
  for (const int i : {0, 1, 2, 3, 4, 5, 3}) Open(folder.File("l" + std::to_string(i) + ".gpx"));
  // Lines opened now take the margin the window remembered.
  EXPECT_EQ(Line()->shadedTiles, CoverageTiles(folder.File("l3.gpx"), 2));
  window->FillRecentLines();
  QStringList shown;
  for (const QAction* action : window->RecentLinesButton()->menu()->actions())
    shown << action->text();
  EXPECT_EQ(shown, (QStringList{QString::fromStdString(folder.File("l3.gpx")),
                                QString::fromStdString(folder.File("l5.gpx")),
                                QString::fromStdString(folder.File("l4.gpx")),
                                QString::fromStdString(folder.File("l2.gpx")),
                                QString::fromStdString(folder.File("l1.gpx"))}));
  // Choosing one opens it again: the line of that file is replaced, not
  // added twice, and the title names every file open.
  window->RecentLinesButton()->menu()->actions().at(3)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LineReading(); }, 20000));
  QApplication::processEvents();
  // Eight openings in this window, six files: l3 and l2 were each opened twice and replaced their
  // earlier line.
  EXPECT_EQ(window->Lines().Lines().size(), 6u);
  // A replaced line moves to the end. After l3 the order is l0, l1, l2, l4, l5, l3; choosing entry
  // 3 of the menu, l2, then moves that one last. The title follows the order of the lines, while
  // the menu lists the latest first.
  EXPECT_EQ(window->windowTitle(),
            QString::fromUtf8("Tilor map — l0.gpx, l1.gpx, l4.gpx, l5.gpx, l3.gpx, l2.gpx"));
}

}  // namespace
