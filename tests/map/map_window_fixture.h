#pragma once
// The main window with its map window opened by Ctrl+M, on a loopback tile
// server, with settings in a temporary folder.

#include <QApplication>
#include <QTest>

#include "geodesy/tile_corners.h"
#include "loopback_tile_server.h"
#include "main_window_fixture.h"
#include "map/map_window.h"
#include "map/places/geocoder_setting.h"
#include "map/places/place_search.h"
#include "map/view/map_settings.h"
#include "map_test_environment.h"

class MapWindowTest : public MainWindowFixture<> {
 protected:
  void SetUp() override {
    tilor::map::OpenTilorSettings()->setValue(tilor::map::kTileServerKey, server.UrlTemplate());
    // Go to never asks a search server outside the machine.
    tilor::map::OpenTilorSettings()->setValue(tilor::map::kGeocoderKey, tilor::map::kNoGeocoder);
    MainWindowFixture::SetUp();
  }

  tilor::map::MapWindow* OpenMap() {
    // The map library linked into this test, not the module: the test looks
    // into the window's own classes.
    window->UseMapWindowFrom(&tilor::map::OpenMapWindow);
    QApplication::setActiveWindow(window.get());
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_M));
    return qobject_cast<tilor::map::MapWindow*>(window->MapWindow());
  }

  MapTestEnvironment environment;  // first: the settings are in place before the window
  LoopbackTileServer server;
};

// The window pixel that shows the middle of a tile, by the corner conversion
// and the map's own geographic-to-pixel mapping.
inline QPoint MiddleOnScreen(const tilor::map::MapView& view, int32_t tileX, int32_t tileZ) {
  const tilor::geodesy::CornerResult middle =
      tilor::geodesy::ConvertCorner({tileX, tileZ}, 1024, 1024, 0);
  const tilor::map::WorldPixel pixel = view.ScreenFromLatLon(
      {static_cast<double>(middle.lat_deg), static_cast<double>(middle.lon_deg)});
  return QPoint(static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y)));
}
