// Overlays on the map widget land where the view's own mapping puts their
// geographic positions.
#include "map/view/map_widget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "geodesy/tile_corners.h"
#include "map/view/line_drawing.h"
#include "map/view/scale_bar.h"
#include "map/view/tile_source.h"
#include "map_test_environment.h"

using namespace tilor::map;

TEST(MapWidgetOverlays, LinesAndShadedTilesAreDrawnWhereTheirPositionsAre) {
  MapTestEnvironment environment;
  TileSource source(kNoTileServer);
  MapWidget map(source);
  map.resize(400, 300);
  map.show();
  map.CenterOn({47.4, 8.5}, 13);  // below the grid's zoom: only the overlay is drawn
  const QImage before = map.grab().toImage();

  MapOverlay overlay;
  overlay.color = QColor(0, 0, 255);
  overlay.lines = {{{47.39, 8.45}, {47.41, 8.55}}};
  overlay.shadedTiles = {tilor::geodesy::TileNumbers{-9000, 9000}};  // far away: must not show
  map.SetOverlay("line", overlay);
  const QImage after = map.grab().toImage();

  const MapView& view = map.View();
  const WorldPixel middle = view.ScreenFromLatLon({47.40, 8.50});
  // The line is antialiased and its middle lies a fraction of a pixel off the
  // straight screen line: the pixel is mostly, not exactly, the line's blue.
  const QColor onLine = after.pixelColor(int(middle.x), int(middle.y));
  EXPECT_GT(onLine.blue(), 200);
  EXPECT_LT(onLine.red(), 80);
  // Off the line nothing changed.
  EXPECT_EQ(after.pixelColor(int(middle.x), int(middle.y) + 40),
            before.pixelColor(int(middle.x), int(middle.y) + 40));

  // A shaded tile tints its middle; removing the overlay restores the map.
  const tilor::geodesy::CornerResult centre =
      tilor::geodesy::ConvertCorner({-5995, 13000}, 1024, 1024, 0);
  map.CenterOn({double(centre.lat_deg), double(centre.lon_deg)}, 14);
  const QImage plain = map.grab().toImage();
  overlay.lines.clear();
  overlay.shadedTiles = {tilor::geodesy::TileNumbers{-5995, 13000}};
  map.SetOverlay("tiles", overlay);
  map.RemoveOverlay("line");
  const QImage shaded = map.grab().toImage();
  const QPoint mid(map.width() / 2, map.height() / 2);
  EXPECT_LT(shaded.pixelColor(mid).red(), plain.pixelColor(mid).red());
  EXPECT_GT(shaded.pixelColor(mid).blue(), shaded.pixelColor(mid).red());
  map.RemoveOverlay("tiles");
  EXPECT_EQ(map.grab().toImage().pixelColor(mid), plain.pixelColor(mid));
}

TEST(MapWidgetOverlays, APreparedLineIsDrawnWhereItsPointsAreAtEveryZoom) {
  MapTestEnvironment environment;
  TileSource source(kNoTileServer);
  MapWidget map(source);
  map.resize(400, 300);
  map.show();
  // A dense line west to east through the middle of the view.
  std::vector<tilor::geodesy::LatLon> line;
  for (int i = 0; i <= 20000; ++i) line.push_back({47.4, 8.4 + i * 0.00001});
  auto drawing = std::make_shared<LineDrawing>();
  drawing->AddLine(line);
  drawing->Finish();
  MapOverlay overlay;
  overlay.color = QColor(0, 0, 255);
  overlay.drawing = drawing;
  map.SetOverlay("line", overlay);
  for (const int zoom : {5, 9, 13, 17, 19}) {
    map.CenterOn({47.4, 8.5}, zoom);
    const QImage image = map.grab().toImage();
    const WorldPixel on = map.View().ScreenFromLatLon({47.4, 8.5});
    const QColor pixel = image.pixelColor(int(on.x), int(on.y));
    EXPECT_GT(pixel.blue(), 150) << zoom;
    EXPECT_LT(pixel.red(), 120) << zoom;
    // Ten pixels north of it, the map's background.
    EXPECT_GT(image.pixelColor(int(on.x), int(on.y) - 10).red(), 200) << zoom;
  }
}

TEST(ScaleBar, IsARoundLengthThatFitsItsRoom) {
  const struct {
    double metresPerPixel;
    double metres;
    const char* text;
  } cases[] = {{1, 100, "100 m"},     {3, 200, "200 m"},  {0.2, 20, "20 m"},
               {100, 10000, "10 km"}, {40, 2000, "2 km"}, {4.5, 500, "500 m"}};
  for (const auto& c : cases) {
    const ScaleBar bar = RoundScaleBar(c.metresPerPixel, 120);
    EXPECT_EQ(bar.metres, c.metres) << c.metresPerPixel;
    EXPECT_LE(bar.pixels, 120) << c.metresPerPixel;
    EXPECT_DOUBLE_EQ(bar.pixels * c.metresPerPixel, c.metres);
    EXPECT_EQ(ScaleText(bar.metres), c.text);
  }
  // At the equator and zoom 0 a pixel is the equator's length over 256.
  MapView view;
  view.zoom = 0;
  view.center = {128, 128};
  EXPECT_NEAR(MetresPerPixel(view), 40075016.686 / 256, 0.01);
}
