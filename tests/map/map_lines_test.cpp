// Several lines in the map window, and railways from OSM data: each line
// added in a colour of its own, the tiles they need counted once and saved
// together, a line removed; an OSM file's railways listed for the user, the
// chosen one drawn with its stations, its figures under the mouse and its
// profile from a synthetic elevation model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "fake_map_dialogs.h"
#include "i18n/qt_text.h"
#include "i18n/translation_service.h"
#include "map/lines/line_loading.h"
#include "map/lines/open_lines_panel.h"
#include "map/lines/profile_strip.h"
#include "map/lines/railway_choice_dialog.h"
#include "map/map_window.h"
#include "map/terrain/elevation_setting.h"
#include "map/view/tile_source.h"
#include "map_test_environment.h"
#include "osm/railway_file.h"
#include "osm_test_map.h"
#include "services/terrain_service.h"
#include "support/test_files.h"
#include "terrain/synthetic_dem.h"
#include "tracks/tile_coverage.h"
#include "tracks/track_file.h"

using namespace tilor;

namespace {

using osm::testing::At;
using osm::testing::TestMap;

// A GPX track from (lat, lon) `count` points east, `step` degrees apart;
// named when `name` is given.
std::string Gpx(double lat, double lon, int count, double step, const std::string& name = "") {
  std::string gpx = "<gpx version=\"1.1\"><trk>";
  if (!name.empty()) gpx += "<name>" + name + "</name>";
  gpx += "<trkseg>";
  for (int i = 0; i < count; ++i) {
    gpx += "<trkpt lat=\"" + std::to_string(lat) + "\" lon=\"" + std::to_string(lon + i * step) +
           "\"/>";
  }
  return gpx + "</trkseg></trk></gpx>";
}

std::vector<geodesy::TileNumbers> Tiles(const std::string& path, int margin) {
  tracks::TileCoverage coverage;
  tracks::ReadTrackFile(path, coverage);
  return coverage.Result(margin).tiles;
}

// The railway scene: route 100 "010 Praha - Brno" of two ways, 1 km straight
// east and then a quarter circle of radius kRadius, with the stations Alpha
// at its start and Beta at the end of the straight; and the line "020 Other"
// 3 km north, no route.
constexpr double kRadius = 500;  // m
constexpr double kStraight = 1000;

TestMap RailwayScene() {
  TestMap scene;
  std::vector<int64_t> straight;
  for (int i = 0; i <= 20; ++i) {
    scene.AddNode(1 + i, i * kStraight / 20, 0);
    straight.push_back(1 + i);
  }
  std::vector<int64_t> curve{21};
  for (int degree = 1; degree <= 90; ++degree) {
    const double angle = degree * std::numbers::pi / 180;
    scene.AddNode(100 + degree, kStraight + kRadius * std::sin(angle),
                  kRadius * (1 - std::cos(angle)));
    curve.push_back(100 + degree);
  }
  scene.AddNode(300, 0, 3000);
  scene.AddNode(301, 2000, 3000);
  scene.AddNode(500, 0, 30, {{"railway", "station"}, {"name", "Alpha"}});
  scene.AddNode(501, kStraight, 30, {{"railway", "halt"}, {"name", "Beta"}});
  const osm::testing::Tags line{{"railway", "rail"}, {"ref", "010"}, {"name", "Praha - Brno"}};
  scene.ways.push_back({10, straight, line});
  scene.ways.push_back({11, curve, line});
  scene.ways.push_back({20, {300, 301}, {{"railway", "rail"}, {"ref", "020"}, {"name", "Other"}}});
  scene.relations.push_back(
      {100,
       {10, 11},
       {{"type", "route"}, {"route", "train"}, {"ref", "010"}, {"name", "Praha - Brno"}}});
  return scene;
}

class MapLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::TranslationService::Instance().Reset();
    window = std::make_unique<map::MapWindow>(map::kNoTileServer,
                                              [] { return geodesy::CornerTextOptions{}; });
    window->SetDialogs(dialogs);
    window->resize(1000, 700);
    window->show();
  }
  void TearDown() override {
    window.reset();
    i18n::TranslationService::Instance().Reset();
  }

  // Waits for the reading (and the reading of a chosen railway) to end.
  void WaitForReading() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LineReading(); }, 20000));
    QApplication::processEvents();
  }
  void Open(const std::string& path) {
    dialogs.openPaths.push_back(QString::fromStdString(path));
    window->OpenLineButton()->click();
    WaitForReading();
  }
  const map::MapOverlay* Overlay(const map::OpenLine& line) const {
    return window->Map()->Overlay(map::LineOverlayName(line.id));
  }
  // What the window says with the mouse over `position`: the status line,
  // then the railway's figures beside the mouse where they show.
  QString StatusAt(const geodesy::LatLon& position) {
    const map::WorldPixel at = window->Map()->View().ScreenFromLatLon({position.lat, position.lon});
    QTest::mouseMove(window->Map(), QPoint(int(std::lround(at.x)), int(std::lround(at.y))));
    QString said = window->StatusLine()->text();
    if (window->RailFigures()->isVisible()) said += "   " + window->RailFigures()->text();
    return said;
  }

  MapTestEnvironment environment;
  tilor::testing::TemporaryFolder folder;
  FakeMapDialogs dialogs;
  std::unique_ptr<map::MapWindow> window;
};

TEST_F(MapLinesTest, LinesAddUpTheirTilesCountOnceAndARemovedLineTakesItsOwn) {
  // Two tracks 0.03 degrees apart: with a margin their tiles overlap.
  folder.Write("a.gpx", Gpx(50.00, 14.40, 6, 0.02, "Praha west"));
  folder.Write("b.gpx", Gpx(50.03, 14.44, 6, 0.02));
  window->MarginBox()->setValue(2);
  Open(folder.File("a.gpx"));
  Open(folder.File("b.gpx"));
  const std::vector<geodesy::TileNumbers> a = Tiles(folder.File("a.gpx"), 2);
  const std::vector<geodesy::TileNumbers> b = Tiles(folder.File("b.gpx"), 2);
  std::vector<geodesy::TileNumbers> both;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  ASSERT_LT(both.size(), a.size() + b.size()) << "the scene's lines must share tiles";

  ASSERT_EQ(window->Lines().Lines().size(), 2u);
  const map::OpenLine first = window->Lines().Lines()[0];
  const map::OpenLine second = window->Lines().Lines()[1];
  EXPECT_NE(first.color, second.color);
  ASSERT_NE(Overlay(first), nullptr);
  ASSERT_NE(Overlay(second), nullptr);
  EXPECT_EQ(Overlay(first)->shadedTiles, a);
  EXPECT_EQ(Overlay(second)->shadedTiles, b);
  EXPECT_EQ(Overlay(first)->color, first.color);
  EXPECT_EQ(window->Lines().Tiles(), both);
  EXPECT_EQ(window->TileCountLabel()->text(), QString("Tiles: %1").arg(both.size()));
  // Each named as the file names it, else by the file's name; the title
  // names the files.
  const QStringList rows = window->LinesPanel()->Texts();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith("Praha west: ")) << rows[0].toStdString();
  EXPECT_TRUE(rows[1].startsWith("b.gpx: ")) << rows[1].toStdString();
  EXPECT_TRUE(rows[1].endsWith(" km, 6 points")) << rows[1].toStdString();
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Tilor map — a.gpx, b.gpx"));

  // Saved together: every line and the tiles of both, each once.
  dialogs.savePath = QString::fromStdString(folder.File("both.kml"));
  window->SaveTilesButton()->click();
  const std::string kml = tilor::testing::ReadFile(folder.File("both.kml"));
  const auto count = [&](const std::string& what) {
    size_t found = 0;
    for (size_t at = kml.find(what); at != std::string::npos; at = kml.find(what, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("<LineString>"), 2u);
  EXPECT_EQ(count("<Polygon>"), both.size());
  EXPECT_NE(kml.find("Praha west, b.gpx"), std::string::npos);
  EXPECT_EQ(window->SaveMessage()->text().section(' ', 1, 1), QString::number(both.size()));

  // The first removed by its button: its tiles go, those it shared stay.
  window->LinesPanel()->ClickRemove(0);
  QApplication::processEvents();
  ASSERT_EQ(window->Lines().Lines().size(), 1u);
  EXPECT_EQ(Overlay(first), nullptr);
  EXPECT_EQ(window->Lines().Tiles(), b);
  EXPECT_EQ(window->TileCountLabel()->text(), QString("Tiles: %1").arg(b.size()));
  EXPECT_EQ(window->LinesPanel()->Texts().size(), 1);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Tilor map — b.gpx"));
  // The margin applies to what is left.
  window->MarginBox()->setValue(0);
  EXPECT_EQ(window->Lines().Tiles(), Tiles(folder.File("b.gpx"), 0));
  window->LinesPanel()->ClickRemove(0);
  QApplication::processEvents();
  EXPECT_TRUE(window->Lines().Empty());
  EXPECT_TRUE(window->TileCountLabel()->text().isEmpty());
  EXPECT_FALSE(window->SaveTilesButton()->isEnabled());
  EXPECT_EQ(window->windowTitle(), "Tilor map");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(MapLinesTest, ADroppedFileIsAddedBesideTheOpenOne) {
  folder.Write("a.gpx", Gpx(50.00, 14.40, 3, 0.02));
  folder.Write("dropped.geojson",
               R"({"type": "Feature", "properties": {"name": "Dropped line"},)"
               R"( "geometry": {"type": "LineString", "coordinates": [[15, 49], [15.1, 49]]}})");
  Open(folder.File("a.gpx"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.File("dropped.geojson")))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window.get(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(window.get(), &drop);
  WaitForReading();
  ASSERT_EQ(window->Lines().Lines().size(), 2u);
  EXPECT_EQ(window->Lines().Lines()[1].name, "Dropped line");
  EXPECT_TRUE(window->LineInfo()->text().startsWith("Dropped line: "));
}

TEST(RailwayChoiceDialogTest, ListsTheRailwaysAsTheCommandLineDoesAndGivesTheChoice) {
  const std::vector<osm::RailwayEntry> entries = {
      {100, "010", "Praha - Brno", 1785.4, 1, 2},
      {0, "020", "Other", 2000, 3, 0},
      {7, "R2", "R2: Feldkirch => Buchs", 9877, 1, 0, 2260, 2150}};
  map::RailwayChoiceDialog dialog("scene.osm", entries);
  QTreeWidget* list = dialog.List();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // Beside the length, what the listing of the command line says too: gaps,
  // pieces, and the members missing from a route the file holds in part.
  EXPECT_EQ(list->topLevelItem(0)->text(4), i18n::Q(i18n::rsRailwayGaps).arg(2));
  EXPECT_EQ(list->topLevelItem(1)->text(4), i18n::Q(i18n::rsRailwayPieces).arg(3));
  EXPECT_TRUE(
      list->topLevelItem(2)->text(4).contains(i18n::Q(i18n::rsRailwayInPart).arg(2150).arg(2260)))
      << list->topLevelItem(2)->text(4).toStdString();
  const QStringList first{list->topLevelItem(0)->text(0), list->topLevelItem(0)->text(1),
                          list->topLevelItem(0)->text(2), list->topLevelItem(0)->text(3)};
  EXPECT_EQ(first, (QStringList{"100", "010", "Praha - Brno", "1.785 km"}));
  EXPECT_EQ(list->topLevelItem(1)->text(0), "");
  EXPECT_EQ(dialog.Chosen(), std::optional<size_t>(0));
  list->setCurrentItem(list->topLevelItem(1));
  EXPECT_EQ(dialog.Chosen(), std::optional<size_t>(1));
  dialog.AllBox()->setChecked(true);
  EXPECT_EQ(dialog.Chosen(), std::nullopt);
  EXPECT_FALSE(list->isEnabled());
}

// The railway of an OSM file, from the listing to the figures under the mouse.
class MapRailwayTest : public MapLinesTest {
 protected:
  void SetUp() override {
    MapLinesTest::SetUp();
    RailwayScene().Write(folder.File("scene.osm.pbf"));
  }
  // Opens the scene and chooses the railway at `choice` of its listing.
  void OpenRailway(std::optional<size_t> choice) {
    dialogs.railwayChoices.push_back(choice);
    Open(folder.File("scene.osm.pbf"));
    WaitForReading();
  }
};

TEST_F(MapRailwayTest, TheChosenRouteIsDrawnWithItsStationsAndTheOthersAreListed) {
  OpenRailway(0);
  ASSERT_EQ(dialogs.railwayLists.size(), 1u);
  EXPECT_EQ(dialogs.railwayFiles, QStringList{"scene.osm.pbf"});
  // The listing of the command line's railways.
  const osm::RailwayData data =
      osm::ReadRailwayFile(folder.File("scene.osm.pbf"), osm::RailwayFilter({}));
  const std::vector<osm::RailwayEntry> listed = osm::ListRailways(data, {});
  const std::vector<osm::RailwayEntry>& shown = dialogs.railwayLists[0];
  ASSERT_EQ(shown.size(), listed.size());
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].relation, 100);
  EXPECT_EQ(shown[0].ref, "010");
  EXPECT_NEAR(shown[0].length, kStraight + kRadius * std::numbers::pi / 2, 2);
  EXPECT_EQ(shown[2].name, "Other");

  ASSERT_EQ(window->Lines().Lines().size(), 1u);
  const map::OpenLine& line = window->Lines().Lines()[0];
  EXPECT_EQ(line.name, "010 Praha - Brno");
  ASSERT_NE(Overlay(line), nullptr);
  // The route's 111 nodes, ways joined at their shared node.
  EXPECT_EQ(Overlay(line)->drawing->PointCount(), 111u);
  ASSERT_EQ(Overlay(line)->labels.size(), 2u);
  EXPECT_EQ(Overlay(line)->labels[0].text, "Alpha");
  EXPECT_EQ(Overlay(line)->labels[1].text, "Beta");
  EXPECT_NEAR(Overlay(line)->labels[1].position.lon, At(kStraight, 30).lon, 1e-7);
  EXPECT_FALSE(Overlay(line)->shadedTiles.empty());
  EXPECT_TRUE(dialogs.errors.empty());

  // Another railway of the same file is a line of its own; all of them one more.
  OpenRailway(2);
  OpenRailway(std::nullopt);
  ASSERT_EQ(window->Lines().Lines().size(), 3u);
  EXPECT_EQ(window->Lines().Lines()[1].name, "020 Other");
  EXPECT_EQ(window->Lines().Lines()[2].name, "scene.osm.pbf");
  EXPECT_EQ(window->Lines().Lines()[2].line->railway.size(), 2u);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Tilor map — scene.osm.pbf"));
}

TEST_F(MapRailwayTest, HoveringTheLineShowsItsChainageRadiusAndGradient) {
  OpenRailway(0);
  window->Map()->CenterOn({At(kStraight, 0).lat, At(kStraight, 0).lon}, 15);
  const QRegularExpression figures(
      QString::fromUtf8("km (\\d+\\.\\d+) · radius (\\d+ m|∞ \\(straight\\)) · gradient (.+)$"));
  // Halfway along the curve: the circle's radius, and no heights yet.
  const double angle = std::numbers::pi / 4;
  QRegularExpressionMatch match = figures.match(
      StatusAt(At(kStraight + kRadius * std::sin(angle), kRadius * (1 - std::cos(angle)))));
  ASSERT_TRUE(match.hasMatch()) << window->StatusLine()->text().toStdString();
  EXPECT_NEAR(match.captured(1).toDouble(), (kStraight + kRadius * angle) / 1000, 0.005);
  ASSERT_TRUE(match.captured(2).endsWith(" m"));
  EXPECT_NEAR(match.captured(2).chopped(2).toDouble(), kRadius, kRadius / 50);
  EXPECT_EQ(match.captured(3), "no heights");
  // On the straight, beside it within reach, and away from it.
  match = figures.match(StatusAt(At(300, 0)));
  ASSERT_TRUE(match.hasMatch());
  EXPECT_NEAR(match.captured(1).toDouble(), 0.3, 0.005);
  EXPECT_EQ(match.captured(2), QString::fromUtf8("∞ (straight)"));
  EXPECT_TRUE(figures.match(StatusAt(At(300, 10))).hasMatch());  // 10 m: about 3 px at zoom 15
  EXPECT_FALSE(figures.match(StatusAt(At(300, 200))).hasMatch());
}

// Ground that rises to the east: 1000 m a degree of longitude, about 14 per
// mille at latitude 50.
double EastwardRise(double /*lat*/, double lon) {
  return 300 + 1000 * (lon - osm::testing::kOrigin.lon);
}

TEST_F(MapRailwayTest, TheProfileStripShowsTheHeightsOfTheElevationFiles) {
  OpenRailway(0);
  map::ProfileStrip* strip = window->ProfileView();
  EXPECT_FALSE(strip->isVisible()) << "no heights yet";
  // Files that hold no height of the line leave the strip hidden.
  terrain::testing::WriteGeographicTiff(folder.File("far.tif"), {10, 10, 10.1, 10.1}, 1200,
                                        EastwardRise);
  window->SetTerrain(std::make_shared<const services::TerrainService>(
      std::vector<std::string>{folder.File("far.tif")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->Computing(); }, 20000));
  QApplication::processEvents();
  EXPECT_FALSE(strip->isVisible());

  terrain::testing::WriteGeographicTiff(folder.File("dem/ground.tif"), {49.98, 14.48, 50.03, 14.56},
                                        1200, EastwardRise);
  window->SetTerrain(std::make_shared<const services::TerrainService>(
      std::vector<std::string>{folder.File("dem")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isVisible(); }, 20000));
  ASSERT_NE(strip->Profile(), nullptr);
  for (const osm::ProfilePoint& point : strip->Profile()->points) {
    ASSERT_TRUE(point.height.has_value()) << point.chainage;
    EXPECT_NEAR(*point.height, EastwardRise(point.point.lat, point.point.lon), 0.05);
  }
  // The gradient under the mouse on the straight, rising east.
  window->Map()->CenterOn({At(kStraight, 0).lat, At(kStraight, 0).lon}, 15);
  const double rise = 1000 * (At(600, 0).lon - At(500, 0).lon) / 100 * 1000;  // per mille
  const QString status = StatusAt(At(500, 0));
  const QRegularExpression gradient(QString::fromUtf8("gradient (-?\\d+\\.\\d) ‰$"));
  const QRegularExpressionMatch match = gradient.match(status);
  ASSERT_TRUE(match.hasMatch()) << status.toStdString();
  EXPECT_NEAR(match.captured(1).toDouble(), rise, 0.15);
  // Without elevation files the strip hides again.
  window->SetTerrain(nullptr);
  EXPECT_FALSE(strip->isVisible());
}

// The chainage of the profile point nearest to `position`, in km.
double KmNearest(const osm::RailProfile& profile, const geodesy::LatLon& position) {
  const double east = std::cos(position.lat * std::numbers::pi / 180);
  const auto apart = [&](const osm::ProfilePoint& point) {
    return std::hypot(point.point.lat - position.lat, (point.point.lon - position.lon) * east);
  };
  return std::min_element(profile.points.begin(), profile.points.end(),
                          [&](const auto& a, const auto& b) { return apart(a) < apart(b); })
             ->chainage /
         1000;
}

TEST_F(MapRailwayTest, EveryLineOfAllRailwaysGetsHeightsAndTheStatusCountsTheStripsChainage) {
  terrain::testing::WriteGeographicTiff(folder.File("dem/ground.tif"), {49.98, 14.48, 50.03, 14.56},
                                        1200, EastwardRise);
  window->SetTerrain(std::make_shared<const services::TerrainService>(
      std::vector<std::string>{folder.File("dem")}));
  map::ProfileStrip* strip = window->ProfileView();
  const auto profiled = [&] { return !strip->Computing() && strip->isVisible(); };
  const QRegularExpression figures(QString::fromUtf8(
      "km (\\d+\\.\\d+) · radius (\\d+ m|∞ \\(straight\\)) · gradient (-?\\d+\\.\\d) ‰$"));
  // Every railway of the file: each of its lines has its heights, not only
  // the one the strip shows first.
  OpenRailway(std::nullopt);
  const std::vector<map::RailwayFigures>& all = window->Lines().Lines()[0].line->railway;
  ASSERT_EQ(all.size(), 2u);
  ASSERT_TRUE(QTest::qWaitFor(profiled, 20000));
  ASSERT_EQ(strip->Profiles().size(), all.size());
  window->Map()->CenterOn({At(300, 0).lat, At(300, 0).lon}, 15);
  for (size_t i = 0; i < all.size(); ++i) {
    const geodesy::LatLon& on = all[i].line.points[all[i].line.points.size() / 3];
    window->Map()->CenterOn({on.lat, on.lon}, 15);
    EXPECT_TRUE(figures.match(StatusAt(on)).hasMatch()) << i << ": " << StatusAt(on).toStdString();
  }
  // The strip's choice of line: the other one shown, and counted under the mouse.
  QComboBox* choice = strip->LineChoice();
  ASSERT_TRUE(choice->isVisible());
  ASSERT_EQ(choice->count(), 2);
  for (int i = 0; i < choice->count(); ++i) {
    EXPECT_TRUE(choice->itemText(i).startsWith(QString::fromStdString(all[size_t(i)].line.ref)))
        << choice->itemText(i).toStdString();
  }
  choice->setCurrentIndex(1);
  emit choice->activated(1);
  EXPECT_EQ(strip->Shown(), 1u);
  EXPECT_EQ(strip->Railway(), &all[1].line);
  const geodesy::LatLon& other = all[1].line.points[all[1].line.points.size() / 3];
  window->Map()->CenterOn({other.lat, other.lon}, 15);
  const QRegularExpressionMatch onOther = figures.match(StatusAt(other));
  ASSERT_TRUE(onOther.hasMatch());
  EXPECT_NEAR(onOther.captured(1).toDouble(), KmNearest(*strip->Profile(), other), 0.03);
  ASSERT_TRUE(strip->Cursor().has_value());

  // The same track again, from its other end: where the lines run together,
  // the figures count the chainage of the line the strip shows.
  TestMap back = RailwayScene();
  back.relations.clear();
  back.ways.resize(1);
  back.ways[0].nodes.clear();
  for (int64_t node = 190; node > 100; --node) back.ways[0].nodes.push_back(node);
  for (int64_t node = 21; node >= 1; --node) back.ways[0].nodes.push_back(node);
  back.Write(folder.File("back.osm"));
  dialogs.railwayChoices.push_back(0);
  Open(folder.File("back.osm"));
  ASSERT_EQ(window->Lines().Lines().size(), 2u);
  ASSERT_TRUE(QTest::qWaitFor(profiled, 20000));
  ASSERT_EQ(strip->Railway(), &window->Lines().Lines()[1].line->railway[0].line);
  window->Map()->CenterOn({At(500, 0).lat, At(500, 0).lon}, 15);
  const double expected = KmNearest(*strip->Profile(), At(500, 0));
  EXPECT_NEAR(expected, (kStraight + kRadius * std::numbers::pi / 2 - 500) / 1000, 0.03);
  const QRegularExpressionMatch match = figures.match(StatusAt(At(500, 0)));
  ASSERT_TRUE(match.hasMatch()) << window->StatusLine()->text().toStdString();
  EXPECT_NEAR(match.captured(1).toDouble(), expected, 0.03);
  // The strip marks the same place, until the mouse leaves the map.
  ASSERT_TRUE(strip->Cursor().has_value());
  EXPECT_NEAR(*strip->Cursor() / 1000, match.captured(1).toDouble(), 0.0015);
  StatusAt(At(300, 0));
  EXPECT_NEAR(*strip->Cursor() / 1000, expected + 0.2, 0.03);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window->Map(), &leave);
  EXPECT_FALSE(strip->Cursor().has_value());
  // The other way round: the mouse on the strip marks its place on the map.
  const QPoint onStrip(strip->width() * 2 / 3, strip->height() / 2);
  QTest::mouseMove(strip, onStrip);
  ASSERT_TRUE(strip->Cursor().has_value());
  const map::MapOverlay* place = window->Map()->Overlay(map::kProfilePlaceOverlay);
  ASSERT_NE(place, nullptr);
  ASSERT_EQ(place->labels.size(), 1u);
  EXPECT_EQ(place->labels[0].text,
            QString("km %1").arg(QString::number(*strip->Cursor() / 1000, 'f', 3)));
  EXPECT_NEAR(KmNearest(*strip->Profile(), place->labels[0].position), *strip->Cursor() / 1000,
              0.03);
  QApplication::sendEvent(strip, &leave);
  EXPECT_EQ(window->Map()->Overlay(map::kProfilePlaceOverlay), nullptr);
}

TEST_F(MapRailwayTest, TheRailwaysFiguresShowWholeBesideTheMouseInEveryLanguage) {
  // The window as narrow as many screens hold, a GPX track open beside the
  // railway so that the status line's end holds the line summary.
  folder.Write("track.gpx", Gpx(50.0, 14.49, 30, 0.001, "A track with a rather long name"));
  OpenRailway(0);
  Open(folder.File("track.gpx"));
  window->resize(1000, 700);
  QApplication::processEvents();
  window->Map()->CenterOn({At(kStraight, 0).lat, At(kStraight, 0).lon}, 15);
  auto& translation = i18n::TranslationService::Instance();
  translation.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  translation.SetCatalogueName("Tilor");
  for (const char* language : {"en", "de", "ru"}) {
    ASSERT_TRUE(translation.SetDefaultLang(language));
    QApplication::processEvents();
    // In the middle of the map, and near its bottom right corner, where a
    // note beside the pointer would run off the map.
    for (const int fromCorner : {0, 12}) {
      const geodesy::LatLon place = At(300, 0);
      map::MapWidget* map = window->Map();
      map->CenterOn({place.lat, place.lon}, 15);
      if (fromCorner > 0) {
        map->CenterOn(map->View().LatLonAt(fromCorner, fromCorner), 15);
      }
      StatusAt(place);
      const QLabel* figures = window->RailFigures();
      ASSERT_TRUE(figures->isVisible()) << language;
      const QString text = figures->text();
      EXPECT_TRUE(text.contains(QString::fromUtf8("‰")) || text.contains(" · ")) << language;
      EXPECT_GE(figures->contentsRect().width(), figures->fontMetrics().horizontalAdvance(text))
          << language << ": " << text.toStdString();
      EXPECT_TRUE(window->Map()->rect().contains(figures->geometry()))
          << language << ": " << text.toStdString();
      // Clear of the pointer, which stays on the map beneath.
      const map::WorldPixel pointer =
          window->Map()->View().ScreenFromLatLon({place.lat, place.lon});
      EXPECT_FALSE(figures->geometry().contains(int(pointer.x), int(pointer.y)));
    }
  }
  // Away from the railway, and off the map, the note is gone.
  StatusAt(At(300, 300));
  EXPECT_FALSE(window->RailFigures()->isVisible());
  StatusAt(At(300, 0));
  ASSERT_TRUE(window->RailFigures()->isVisible());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window->Map(), &leave);
  EXPECT_FALSE(window->RailFigures()->isVisible());
}

TEST_F(MapRailwayTest, OpenLineFitsTheWholeRailwayAboveItsProfileStrip) {
  window->resize(1000, 700);
  QApplication::processEvents();
  // A railway due north, long enough to fill nearly all of the map's height
  // at some zoom before the profile strip takes its part of it.
  const int mapHeight = window->Map()->height();
  constexpr int kZoom = 14;
  const double pixelsPerMetre = map::WorldPixels(kZoom) / (2 * std::numbers::pi * 6378137 *
                                                           std::cos(50 * std::numbers::pi / 180));
  const double length = 0.88 * mapHeight / pixelsPerMetre;
  TestMap north;
  std::vector<int64_t> nodes;
  for (int i = 0; i <= 20; ++i) {
    north.AddNode(1 + i, 0, length * i / 20);
    nodes.push_back(1 + i);
  }
  north.ways.push_back({1, nodes, {{"railway", "rail"}, {"name", "North"}}});
  north.Write(folder.File("north.osm"));
  terrain::testing::WriteGeographicTiff(folder.File("dem/ground.tif"), {49.98, 14.48, 50.06, 14.52},
                                        1200, EastwardRise);
  window->SetTerrain(std::make_shared<const services::TerrainService>(
      std::vector<std::string>{folder.File("dem")}));
  dialogs.railwayChoices.push_back(0);
  Open(folder.File("north.osm"));
  ASSERT_EQ(window->Lines().Lines().size(), 1u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->ProfileView()->isVisible(); }, 20000));
  QApplication::processEvents();
  ASSERT_LT(window->Map()->height(), mapHeight);
  // Both ends in view over the map that is left.
  for (const double y : {0.0, length}) {
    const map::WorldPixel end =
        window->Map()->View().ScreenFromLatLon({At(0, y).lat, At(0, y).lon});
    EXPECT_TRUE(window->Map()->rect().contains(int(end.x), int(end.y)))
        << y << " m: " << end.y << " of " << window->Map()->height();
  }
}

TEST_F(MapRailwayTest, RecentLinesOpensTheRailwayChosenLastWithoutAsking) {
  // The line of no route, then every railway of the file: each remembered.
  for (const std::optional<size_t> choice : {std::optional<size_t>(2), std::optional<size_t>()}) {
    OpenRailway(choice);
    const size_t asked = dialogs.railwayLists.size();
    const QString name = window->Lines().Lines().back().name;
    const size_t lines = window->Lines().Lines().back().line->railway.size();
    window->FillRecentLines();
    const QList<QAction*> recent = window->RecentLinesButton()->menu()->actions();
    ASSERT_FALSE(recent.isEmpty());
    recent[0]->trigger();
    WaitForReading();
    WaitForReading();
    EXPECT_EQ(dialogs.railwayLists.size(), asked) << "asked again";
    EXPECT_EQ(window->Lines().Lines().back().name, name);
    EXPECT_EQ(window->Lines().Lines().back().line->railway.size(), lines);
  }
  // Open line… asks again.
  OpenRailway(0);
  EXPECT_EQ(window->Lines().Lines().back().name, "010 Praha - Brno");
  EXPECT_EQ(dialogs.railwayLists.size(), 3u);
}

TEST_F(MapRailwayTest, AFileWithoutRailwaysOrAChoiceGivenUpAddsNothing) {
  TestMap empty;
  empty.AddNode(1, 0, 0);
  empty.AddNode(2, 100, 0);
  empty.ways.push_back({1, {1, 2}, {{"highway", "primary"}}});
  empty.Write(folder.File("roads.osm"));
  Open(folder.File("roads.osm"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0],
            QString("The line could not be read:\n%1: The file holds no railway line.")
                .arg(QString::fromStdString(folder.File("roads.osm"))));
  EXPECT_TRUE(dialogs.railwayLists.empty());
  // The listing cancelled: nothing added, nothing said.
  Open(folder.File("scene.osm.pbf"));
  EXPECT_EQ(dialogs.railwayLists.size(), 1u);
  EXPECT_TRUE(window->Lines().Empty());
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

// A "railway" of nodes half the world apart (a file's error) is drawn, but
// gets no profile: a point every 25 m of its 60,000 km would be billions.
TEST_F(MapRailwayTest, ALineLongerThanAnyRailwayIsDrawnWithoutAProfile) {
  TestMap zigzag;
  std::vector<int64_t> nodes;
  for (int64_t id = 1; id <= 4; ++id) {
    zigzag.nodes.push_back({id, {0.0, id % 2 == 0 ? 179.0 : 0.0}, {}});
    nodes.push_back(id);
  }
  zigzag.ways = {{1, nodes, {{"railway", "rail"}}}};
  zigzag.Write(folder.File("zigzag.osm.pbf"));
  dialogs.railwayChoices.push_back(0);
  Open(folder.File("zigzag.osm.pbf"));
  WaitForReading();
  ASSERT_EQ(window->Lines().Lines().size(), 1u);
  const map::OpenLine& line = window->Lines().Lines()[0];
  ASSERT_EQ(line.line->railway.size(), 1u);
  EXPECT_GT(line.line->railway[0].line.length, osm::kLongestRailway);
  EXPECT_TRUE(line.line->railway[0].profile.points.empty());
  EXPECT_EQ(Overlay(line)->drawing->PointCount(), 4u);
}

TEST(ElevationSettingTest, PathsAreSeparatedBySemicolonsWhateverTheyHold) {
  tilor::testing::TemporaryFolder folder;
  QSettings settings(QString::fromStdString(folder.File("t.conf")), QSettings::IniFormat);
  EXPECT_TRUE(map::ElevationPaths(settings).isEmpty());
  settings.setValue(map::kElevationKey, " /srtm ;/data/a,b.tif;; ");
  EXPECT_EQ(map::ElevationPaths(settings), (QStringList{"/srtm", "/data/a,b.tif"}));
  settings.sync();
  // Read back from the file, where the comma made a list of the value.
  const QSettings reread(QString::fromStdString(folder.File("t.conf")), QSettings::IniFormat);
  EXPECT_EQ(map::ElevationPaths(reread), (QStringList{"/srtm", "/data/a,b.tif"}));
}

}  // namespace
