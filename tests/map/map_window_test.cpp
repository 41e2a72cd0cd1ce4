// The map window with the main window: opening it, picking a tile with a
// click, following Calculate, and remembering its size.
#include "map/map_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QShortcut>
#include <QTest>

#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "i18n/place_messages.h"
#include "i18n/po_catalogue.h"
#include "loopback_tile_server.h"
#include "main_window_fixture.h"
#include "map/view/map_settings.h"
#include "map/view/tile_source.h"
#include "map_test_environment.h"
#include "map_window_fixture.h"

using namespace tilor;

TEST_F(MapWindowTest, CtrlMOpensTheMapOnTheCalculatedTile) {
  Calculate(-5995, 13000);
  map::MapWindow* map = OpenMap();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->isVisible());
  EXPECT_FALSE(map->isModal());
  EXPECT_EQ(map->windowTitle(), "Tilor map");
  EXPECT_EQ(map->size(), QSize(800, 600));
  EXPECT_EQ(map->Map()->PickedTile(), (geodesy::TileNumbers{-5995, 13000}));
  // Centred on the tile: the pixel in the middle of the map lies in it.
  const map::MapView& view = map->Map()->View();
  EXPECT_EQ(map::TileAt(view.LatLonAt(view.width / 2.0, view.height / 2.0)),
            (geodesy::TileNumbers{-5995, 13000}));
  // The button opens the same window again.
  window->BitBtn5->click();
  EXPECT_EQ(window->MapWindow(), map);
  EXPECT_EQ(window->BitBtn5->geometry(), QRect(392, 568, 107, 30));
  // Every request went to the configured server.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty(); }, 10000));
}

TEST_F(MapWindowTest, AClickPicksTheTileTheProjectionPutsThere) {
  Calculate(-5995, 13000);
  window->SpinEdit3->setValue(700);  // a shift that the pick resets
  map::MapWindow* map = OpenMap();
  // Each click goes to a neighbour of the tile picked before.
  int32_t tileX = -5995;
  int32_t tileZ = 13000;
  for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 1}, std::pair{0, -1}}) {
    tileX += dx;
    tileZ += dz;
    const QPoint at = MiddleOnScreen(map->Map()->View(), tileX, tileZ);
    ASSERT_TRUE(map->Map()->rect().contains(at)) << tileX << " " << tileZ;
    // The tile the projection puts under that pixel, computed independently.
    const geodesy::LatLon position = map->Map()->View().LatLonAt(at.x(), at.y());
    const geodesy::PointLocation expected = geodesy::LocatePoint(position.lat, position.lon);
    ASSERT_EQ(expected.tile.numbers.x, tileX);
    ASSERT_EQ(expected.tile.numbers.z, tileZ);

    QTest::mouseClick(map->Map(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window->SpinEdit1->value(), tileX);
    EXPECT_EQ(window->SpinEdit2->value(), tileZ);
    EXPECT_EQ(window->SpinEdit3->value(), 0);
    EXPECT_EQ(window->SpinEdit4->value(), 0);
    EXPECT_TRUE(window->CalcIsExportable());
    const geodesy::CornerResult cornerA = geodesy::ConvertCorner({tileX, tileZ}, 0, 0, 0);
    EXPECT_EQ(window->Corners().a_lat[0], static_cast<double>(cornerA.lat_deg));
    EXPECT_EQ(map->Map()->PickedTile(), (geodesy::TileNumbers{tileX, tileZ}));
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MapWindowTest, APickIsDrawnWhereTheUserClickedWithoutMovingTheMap) {
  Calculate(-5995, 13000);
  map::MapWindow* map = OpenMap();
  // Zoomed out below the tile grid, where Calculate would bring its tile near.
  const geodesy::CornerResult middle = geodesy::ConvertCorner({-5995, 13000}, 1024, 1024, 0);
  map->Map()->CenterOn({static_cast<double>(middle.lat_deg), static_cast<double>(middle.lon_deg)},
                       8);
  const map::MapView before = map->Map()->View();
  const QPoint at = MiddleOnScreen(before, -5985, 13006);
  const std::optional<geodesy::TileNumbers> tile = map::TileAt(before.LatLonAt(at.x(), at.y()));
  ASSERT_TRUE(tile.has_value());

  QTest::mouseClick(map->Map(), Qt::LeftButton, {}, at);
  EXPECT_EQ(map->Map()->PickedTile(), tile);
  EXPECT_EQ(map->Map()->View().zoom, before.zoom);
  EXPECT_EQ(map->Map()->View().center.x, before.center.x);
  EXPECT_EQ(map->Map()->View().center.y, before.center.y);
  EXPECT_EQ(window->SpinEdit1->value(), tile->x);
  EXPECT_EQ(window->SpinEdit2->value(), tile->z);
  EXPECT_TRUE(window->CalcIsExportable());
  // Calculate brings the tile into view, at a zoom where it can be told apart.
  window->BitBtn1->click();
  EXPECT_GT(map->Map()->View().zoom, before.zoom);
}

TEST_F(MapWindowTest, ADragMovesTheMapAndPicksNothing) {
  Calculate(-5995, 13000);
  map::MapWindow* map = OpenMap();
  const map::WorldPixel before = map->Map()->View().center;
  QTest::mousePress(map->Map(), Qt::LeftButton, {}, QPoint(400, 300));
  QTest::mouseMove(map->Map(), QPoint(450, 330));
  QTest::mouseMove(map->Map(), QPoint(500, 360));
  QTest::mouseRelease(map->Map(), Qt::LeftButton, {}, QPoint(500, 360));
  EXPECT_EQ(map->Map()->View().center.x, before.x - 100);
  EXPECT_EQ(map->Map()->View().center.y, before.y - 60);
  EXPECT_EQ(window->SpinEdit1->value(), -5995);
  EXPECT_EQ(window->SpinEdit3->value(), 0);
}

TEST_F(MapWindowTest, TheStatusLineNamesTheTileUnderTheMouse) {
  Calculate(-5995, 13000);
  map::MapWindow* map = OpenMap();
  const QPoint at = MiddleOnScreen(map->Map()->View(), -5995, 13000);
  QTest::mouseMove(map->Map(), at);
  const QString status = map->StatusLine()->text();
  EXPECT_TRUE(status.startsWith("X -5995   Z 13000   ")) << status.toStdString();
  // Decimal point chosen in the main window, English sign letters.
  window->RadioGroup1->SetItemIndex(1);
  QTest::mouseMove(map->Map(), at + QPoint(1, 0));
  EXPECT_TRUE(map->StatusLine()->text().contains(QRegularExpression(R"(\d+\.\d+N, \d+\.\d+E$)")))
      << map->StatusLine()->text().toStdString();
}

TEST_F(MapWindowTest, TheAttributionIsAlwaysVisible) {
  map::OpenTilorSettings()->setValue(map::kTileAttributionKey, "© Loopback Maps");
  map::MapWindow* map = OpenMap();
  const auto* attribution = map->Map()->findChild<QLabel*>("MapAttribution");
  ASSERT_NE(attribution, nullptr);
  for (const QSize size : {QSize(800, 600), QSize(420, 300), QSize(1200, 900)}) {
    map->resize(size);
    QApplication::processEvents();
    EXPECT_TRUE(attribution->isVisible());
    EXPECT_TRUE(map->Map()->rect().contains(attribution->geometry())) << size.width();
  }
  EXPECT_EQ(attribution->text(), QString::fromUtf8("© Loopback Maps"));
}

TEST_F(MapWindowTest, ARefusedTileServerIsSaidOnTheMapWithoutACredit) {
  // A huge value is quoted in part; markup in it is shown as text.
  const QString refused = "javascript:<img src=x>{z}{x}" + QString(100000, 'y');
  map::OpenTilorSettings()->setValue(map::kTileServerKey, refused);
  map::MapWindow* map = OpenMap();
  const QString notice = map->Map()->SourceNotice();
  EXPECT_TRUE(notice.startsWith("The tile server \"javascript:<img src=x>{z}{x}yyy"))
      << notice.toStdString();
  EXPECT_TRUE(
      notice.endsWith(QString::fromUtf8("…\" is not an http(s) address with {z}, {x} and "
                                        "{y}: the map shows no tiles.")))
      << notice.toStdString();
  const auto* shown = map->Map()->findChild<QLabel*>("MapSourceNotice");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->textFormat(), Qt::PlainText);
  EXPECT_TRUE(map->Map()->rect().contains(shown->geometry()));
  EXPECT_FALSE(map->Map()->findChild<QLabel*>("MapAttribution")->isVisible());
  EXPECT_FALSE(map->Source().Enabled());
  // It follows a language switch.
  auto& service = i18n::TranslationService::Instance();
  service.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  ASSERT_TRUE(service.SetDefaultLang("de"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return map->Map()->SourceNotice().startsWith("Der Kachelserver"); }, 5000))
      << map->Map()->SourceNotice().toStdString();
  QTest::qWait(200);
  EXPECT_TRUE(server.requests.empty());
}

TEST_F(MapWindowTest, TheWindowRemembersItsSize) {
  map::MapWindow* map = OpenMap();
  map->resize(640, 480);
  map->close();
  window.reset();  // the map window goes with the main window
  window = std::make_unique<TFApp>(dialogs);
  window->show();
  EXPECT_EQ(OpenMap()->size(), QSize(640, 480));
}

TEST_F(MapWindowTest, TheMapSpeaksTheChosenLanguage) {
  // Every shipped catalogue translates the map's texts.
  const char* ids[] = {"tfapp.bitbtn5.caption", "tfmap.caption", "tfmap.gotolabel.caption",
                       "tfmap.mapattribution.caption", "tfmap.mapnotice.caption"};
  for (const char* code : {"cs", "de", "en", "es", "fr", "pl", "ru"}) {
    const auto catalogue = i18n::PoCatalogue::Load(tilor::testing::ShippedCataloguePath(code));
    ASSERT_TRUE(catalogue) << code;
    for (const char* id : ids) {
      const std::optional<std::string> text = catalogue->FindById(id);
      EXPECT_TRUE(text && !text->empty()) << code << " " << id;
    }
  }
  auto& service = i18n::TranslationService::Instance();
  service.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  ASSERT_TRUE(service.SetDefaultLang("de"));
  EXPECT_EQ(window->BitBtn5->text(), "Karte");
  map::MapWindow* map = OpenMap();
  EXPECT_EQ(map->windowTitle(), "Tilor-Karte");
  EXPECT_EQ(map->Map()->findChild<QLabel*>("MapAttribution")->text(),
            QString::fromUtf8("© OpenStreetMap-Mitwirkende"));
  // A later switch reaches the open map window too.
  ASSERT_TRUE(service.SetDefaultLang("ru"));
  EXPECT_EQ(map->windowTitle(), QString::fromUtf8("Карта Tilor"));
}

TEST_F(MapWindowTest, GoToPicksTheTileOfAPlace) {
  map::MapWindow* map = OpenMap();
  // The corner A of the example tile, written in degrees, minutes and seconds,
  // some 25 m north and 40 m east of it, inside the tile.
  map->GoToField()->setText(QString::fromUtf8("15°40'17.50\"N 10°37'36.00\"E"));
  QTest::keyClick(map->GoToField(), Qt::Key_Return);
  EXPECT_EQ(window->SpinEdit1->value(), -5995);
  EXPECT_EQ(window->SpinEdit2->value(), 13000);
  EXPECT_TRUE(window->CalcIsExportable());
  EXPECT_TRUE(map->GoToMessage()->text().isEmpty());
  EXPECT_EQ(map->Map()->PickedTile(), (geodesy::TileNumbers{-5995, 13000}));

  // A text the reader cannot read: its message beside the field, nothing picked.
  map->GoToField()->setText("95 N 10 E");
  QTest::keyClick(map->GoToField(), Qt::Key_Return);
  EXPECT_EQ(map->GoToMessage()->text().toStdString(),
            i18n::PlaceProblemMessage(geodesy::PlaceProblem::kLatitudeRange));
  EXPECT_EQ(window->SpinEdit1->value(), -5995);
}
