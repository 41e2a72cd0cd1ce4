// The map's notation for positions: chosen in the place menu, used by the
// status line and Copy position, and kept in the settings.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "geodesy/grid_reference.h"
#include "map/map_window.h"
#include "map/view/position_notation.h"
#include "map_window_fixture.h"

namespace tilor {
namespace {

QAction* ActionNamed(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

TEST_F(MapWindowTest, TheChosenGridNotationWritesStatusAndCopiedPositionAndIsKept) {
  Calculate(-5560, 14854);
  map::MapWindow* map = OpenMap();
  const QPoint at = MiddleOnScreen(map->Map()->View(), -5560, 14854);
  QTest::mouseMove(map->Map(), at);
  const geodesy::LatLon place = map->Map()->View().LatLonAt(at.x(), at.y());

  struct Case {
    const char* name;
    map::PositionNotation notation;
    std::string expected;
  };
  for (const Case& c :
       {Case{"MGRS", map::PositionNotation::kMgrs, geodesy::MgrsText(place.lat, place.lon, true)},
        Case{"UTM", map::PositionNotation::kUtm, geodesy::UtmText(place.lat, place.lon)}}) {
    QMenu* menu = map->ShowPlaceMenu(at);
    auto* notations = menu->findChild<QMenu*>("PositionNotationMenu");
    ASSERT_NE(notations, nullptr);
    QAction* choice = ActionNamed(notations, c.name);
    ASSERT_NE(choice, nullptr) << c.name;
    choice->trigger();
    menu->close();
    // The mouse back over the place once the menu is gone (the popup's grab
    // keeps synthetic moves from the map offscreen).
    emit map->Map()->PointerMoved(place);
    const QString expected = QString::fromStdString(c.expected);
    EXPECT_TRUE(map->StatusLine()->text().contains("   " + expected))
        << map->StatusLine()->text().toStdString() << " / " << c.expected;
    EXPECT_EQ(map::LoadPositionNotation(*map::OpenTilorSettings()), c.notation);
    // Copy position writes what the status shows; the new menu checks the choice.
    QMenu* again = map->ShowPlaceMenu(at);
    EXPECT_TRUE(ActionNamed(again->findChild<QMenu*>("PositionNotationMenu"), c.name)->isChecked());
    again->actions().at(0)->trigger();
    again->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
  }
}

TEST(PositionNotationSetting, UnknownValuesReadAsDegrees) {
  MapTestEnvironment environment;
  const auto settings = map::OpenTilorSettings();
  for (const auto notation : {map::PositionNotation::kMgrs, map::PositionNotation::kUtm,
                              map::PositionNotation::kDegrees}) {
    map::SavePositionNotation(*settings, notation);
    EXPECT_EQ(map::LoadPositionNotation(*settings), notation);
  }
  settings->setValue(map::kPositionNotationKey, "gars");
  EXPECT_EQ(map::LoadPositionNotation(*settings), map::PositionNotation::kDegrees);
}

}  // namespace
}  // namespace tilor
