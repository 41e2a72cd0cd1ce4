// The map window as a route builder uses it beside the main window: a tile
// across a gap of the map, a status line that follows the view and the
// language, and the keys that close the window or go to the Go to field.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>

#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "map/view/position_text.h"
#include "map/view/world_tile_grid.h"
#include "map_window_fixture.h"

using namespace tilor;

namespace {

// A place whose tile lies in the world but has a corner in the interruption
// of the map at 40° W in the north.
geodesy::LatLon PlaceOfAGapTile() {
  for (double lon = -40.2; lon < -39.8; lon += 0.0005) {
    const geodesy::LatLon place{45, lon};
    const geodesy::PointLocation location = geodesy::LocatePoint(place.lat, place.lon);
    if (location.status == geodesy::kConverted &&
        geodesy::PresenceOfTile(location.tile.numbers) == geodesy::TilePresence::kCutByEdge) {
      return place;
    }
  }
  ADD_FAILURE() << "no tile across the interruption found";
  return {};
}

}  // namespace

TEST_F(MapWindowTest, ATileAcrossAGapIsNoticedOnTheMapAndLeavesTheMainWindowAlone) {
  Calculate(-5995, 13000);
  map::MapWindow* map = OpenMap();
  const geodesy::LatLon gap = PlaceOfAGapTile();
  map->GoTo(gap);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(window->SpinEdit1->value(), -5995);
  EXPECT_TRUE(window->CalcIsExportable());
  EXPECT_TRUE(map->GapNotice()->isVisible());
  EXPECT_EQ(map->GapNotice()->text(), "This tile crosses a gap of the map.");
  ASSERT_TRUE(map->Map()->Marker().has_value());
  EXPECT_EQ(map->Map()->Marker()->lon, gap.lon);

  // A click there says the same; a click on a whole tile picks it.
  const map::WorldPixel at = map->Map()->View().ScreenFromLatLon(gap);
  map->GapNotice()->hide();
  QTest::mouseClick(map->Map(), Qt::LeftButton, {}, QPoint(int(at.x), int(at.y)));
  EXPECT_TRUE(map->GapNotice()->isVisible());
  EXPECT_TRUE(dialogs.messages.empty());
  map->ShowTile({-5995, 13000});
  QTest::mouseClick(map->Map(), Qt::LeftButton, {},
                    MiddleOnScreen(map->Map()->View(), -5994, 13000));
  EXPECT_FALSE(map->GapNotice()->isVisible());
  EXPECT_EQ(window->SpinEdit1->value(), -5994);
}

TEST_F(MapWindowTest, TheStatusLineDescribesWhatIsUnderTheMouseNow) {
  Calculate(-5995, 13000);
  map::MapWindow* map = OpenMap();
  const QPoint mouse = MiddleOnScreen(map->Map()->View(), -5995, 13000);
  QTest::mouseMove(map->Map(), mouse);
  ASSERT_TRUE(map->StatusLine()->text().startsWith("X -5995   Z 13000"));
  const auto expectedStart = [&] {
    const geodesy::LatLon place = map->Map()->View().LatLonAt(mouse.x(), mouse.y());
    const geodesy::TileNumbers tile = *map::TileAt(place);
    return QString("X %1   Z %2   ").arg(tile.x).arg(tile.z);
  };
  // Panning with the keys moves the map under a resting mouse.
  map->Map()->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(map->Map(), Qt::Key_Right);
  EXPECT_FALSE(map->StatusLine()->text().startsWith("X -5995   Z 13000"));
  EXPECT_TRUE(map->StatusLine()->text().startsWith(expectedStart()))
      << map->StatusLine()->text().toStdString();
  // Go to moves it too.
  map->GoToField()->setText("50.0872 14.4211");
  QTest::keyClick(map->GoToField(), Qt::Key_Return);
  EXPECT_TRUE(map->StatusLine()->text().startsWith(expectedStart()))
      << map->StatusLine()->text().toStdString();
  // A language switch writes it in the new language's letters (German O for
  // east), once the main window's notation asks for them.
  window->RadioGroup2->SetItemIndex(0);
  auto& service = i18n::TranslationService::Instance();
  service.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  ASSERT_TRUE(service.SetDefaultLang("de"));
  QApplication::processEvents();
  EXPECT_TRUE(map->StatusLine()->text().endsWith("O")) << map->StatusLine()->text().toStdString();
}

TEST_F(MapWindowTest, EscapeAndCtrlWCloseTheMapAndCtrlLGoesToGoTo) {
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence("Ctrl+W")}) {
    map::MapWindow* map = OpenMap();
    ASSERT_TRUE(map->isVisible());
    QApplication::setActiveWindow(map);
    map->Map()->setFocus();
    QTest::keySequence(map, QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(map->GoToField()->hasFocus());
    map->Map()->setFocus();
    QTest::keySequence(map->Map(), keys);
    EXPECT_FALSE(map->isVisible()) << keys.toString().toStdString();
  }
  // In Go to, Escape takes back the text typed, then leaves the field; only
  // then does it close the window. Ctrl+W closes it from the field at once.
  map::MapWindow* map = OpenMap();
  QApplication::setActiveWindow(map);
  QTest::keySequence(map, QKeySequence(Qt::CTRL | Qt::Key_L));
  QTest::keyClicks(map->GoToField(), "50.0872 14.4211");
  QTest::keyClick(map->GoToField(), Qt::Key_Escape);
  EXPECT_TRUE(map->isVisible());
  EXPECT_TRUE(map->GoToField()->text().isEmpty());
  EXPECT_TRUE(map->GoToField()->hasFocus());
  QTest::keyClick(map->GoToField(), Qt::Key_Escape);
  EXPECT_TRUE(map->isVisible());
  EXPECT_FALSE(map->GoToField()->hasFocus());
  QTest::keyClick(map->Map(), Qt::Key_Escape);
  EXPECT_FALSE(map->isVisible());
  map = OpenMap();
  QApplication::setActiveWindow(map);
  QTest::keySequence(map, QKeySequence(Qt::CTRL | Qt::Key_L));
  QTest::keyClicks(map->GoToField(), "Praha");
  QTest::keySequence(map->GoToField(), QKeySequence("Ctrl+W"));
  EXPECT_FALSE(map->isVisible());
}

TEST_F(MapWindowTest, GoToFromFarOutZoomsInToItsTileAndTheStatusFollows) {
  map::MapWindow* map = OpenMap();
  map->Map()->CenterOn({20, 0}, 3);
  // The mouse away from the map: the status line tells of where Go to went.
  const struct {
    int zoomBefore;
    const char* typed;
    geodesy::LatLon place;
  } cases[] = {{3, "47.1 9.52", {47.1, 9.52}},
               {2, "-33.8688 151.2093", {-33.8688, 151.2093}},
               {16, "50.0872 14.4211", {50.0872, 14.4211}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    map->Map()->CenterOn({0, 0}, c.zoomBefore);
    map->GoToField()->setText(c.typed);
    QTest::keyClick(map->GoToField(), Qt::Key_Return);
    const std::optional<geodesy::TileNumbers> tile = map::TileAt(c.place);
    ASSERT_TRUE(tile);
    EXPECT_EQ(map->Map()->PickedTile(), tile);
    // Close enough to see the tile, as a calculated tile is shown; never
    // farther out than the user was.
    EXPECT_EQ(map->Map()->View().zoom, std::max(c.zoomBefore, map->Map()->PickedTileZoom()));
    EXPECT_GE(map->Map()->View().zoom, map::kGridMinZoom);
    const QString status = map->StatusLine()->text();
    EXPECT_TRUE(status.startsWith(QString("X %1   Z %2   ").arg(tile->x).arg(tile->z)))
        << status.toStdString();
    // Each coordinate with the decimals a pixel tells apart, none of them noise.
    const QRegularExpression number("(\\d+)\\.(\\d+)([NSEW])");
    int found = 0;
    for (const QRegularExpressionMatch& m : number.globalMatch(status)) {
      ++found;
      EXPECT_EQ(m.captured(2).size(), map::PositionDecimals(map->Map()->View().zoom))
          << status.toStdString();
      const double value = (m.captured(1) + "." + m.captured(2)).toDouble();
      const double expected = m.captured(3) == "N" || m.captured(3) == "S" ? std::fabs(c.place.lat)
                                                                           : std::fabs(c.place.lon);
      // The middle of the view is the place to within a pixel.
      const double degreesPerPixel = 360.0 / (256 << map->Map()->View().zoom);
      EXPECT_NEAR(value, expected, degreesPerPixel + std::pow(10.0, -m.captured(2).size()));
    }
    EXPECT_EQ(found, 2) << status.toStdString();
  }
}
