// The map window as a route builder uses it beside the main window: a tile
// across a gap of the map, a status line that follows the view and the
// language, and the keys that close the window or go to the Go to field.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "map/world_tile_grid.h"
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
    QTest::keySequence(map->GoToField(), keys);
    EXPECT_FALSE(map->isVisible()) << keys.toString().toStdString();
  }
}
