// The tile source and the map widget against a tile server on the loopback
// address: what is requested, how often, how many at once, and what a
// failing server leaves on the screen.
#include "map/tile_source.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSslSocket>
#include <QTest>

#include "loopback_tile_server.h"
#include "map/map_window.h"
#include "map_test_environment.h"
#include "version/version.h"

using namespace tilor::map;

namespace {

constexpr int kWaitMs = 10000;  // generous for a loaded machine; passing tests return at once
const LatLon kPlace{15.68, 10.63};
constexpr int kZoom = 12;

class TileSourceTest : public ::testing::Test {
 protected:
  std::unique_ptr<TFMap> OpenMap(const QString& server) {
    auto map = std::make_unique<TFMap>(server, [] { return tilor::geodesy::CornerTextOptions{}; });
    map->show();
    map->Map()->CenterOn(kPlace, kZoom);
    return map;
  }

  static bool AllTilesShown(const TFMap& map) {
    for (const MapTile& tile : TilesInView(map.Map()->View())) {
      if (!map.Source().Image(tile)) return false;
    }
    return true;
  }

  MapTestEnvironment environment;
  LoopbackTileServer server;
};

}  // namespace

TEST_F(TileSourceTest, RequestsCarryTheUserAgentAndOnlyTheView) {
  const auto map = OpenMap(server.UrlTemplate());
  ASSERT_TRUE(QTest::qWaitFor([&] { return AllTilesShown(*map); }, kWaitMs));
  const std::vector<MapTile> view = TilesInView(map->Map()->View());
  ASSERT_FALSE(server.requests.empty());
  for (const auto& request : server.requests) {
    EXPECT_EQ(request.userAgent, UserAgent());
    EXPECT_TRUE(std::any_of(view.begin(), view.end(), [&](const MapTile& tile) {
      return QUrl(map->Source().TileUrl(tile)).path().toUtf8() == request.path;
    })) << request.path.toStdString();
  }
  EXPECT_EQ(UserAgent(), QByteArray("Tilor/") + tilor::kVersion);
  EXPECT_FALSE(map->Map()->NoticeShown());
}

TEST_F(TileSourceTest, ASecondVisitComesFromTheDiskCache) {
  {
    const auto first = OpenMap(server.UrlTemplate());
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllTilesShown(*first); }, kWaitMs));
  }
  const std::size_t requested = server.requests.size();
  const auto second = OpenMap(server.UrlTemplate());
  ASSERT_TRUE(QTest::qWaitFor([&] { return AllTilesShown(*second); }, kWaitMs));
  EXPECT_EQ(server.requests.size(), requested);
  EXPECT_TRUE(QDir(environment.CacheFolder()).exists());
}

TEST_F(TileSourceTest, AtMostTwoConnectionsAtOnce) {
  server.delayMs = 30;  // requests overlap, so more connections would be used if allowed
  const auto map = OpenMap(server.UrlTemplate());
  ASSERT_GT(TilesInView(map->Map()->View()).size(), 6u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return AllTilesShown(*map); }, kWaitMs));
  EXPECT_LE(server.maxOpenConnections, kMaxConnections);
  EXPECT_EQ(server.maxOpenRequests, kMaxConnections);
}

TEST_F(TileSourceTest, TilesThatLeftTheViewAreNotFetched) {
  server.answer = LoopbackTileServer::Answer::kStall;
  const auto map = OpenMap(server.UrlTemplate());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() >= 2; }, kWaitMs));
  // Far away: the two stalled requests are cancelled and only the new view
  // is asked for.
  server.answer = LoopbackTileServer::Answer::kPng;
  map->Map()->CenterOn({-41.3, 174.8}, kZoom);
  ASSERT_TRUE(QTest::qWaitFor([&] { return AllTilesShown(*map); }, kWaitMs));
  const std::vector<MapTile> view = TilesInView(map->Map()->View());
  for (std::size_t i = 2; i < server.requests.size(); ++i) {
    EXPECT_TRUE(std::any_of(view.begin(), view.end(), [&](const MapTile& tile) {
      return QUrl(map->Source().TileUrl(tile)).path().toUtf8() == server.requests[i].path;
    })) << server.requests[i].path.toStdString();
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.openRequests == 0; }, kWaitMs));
}

TEST_F(TileSourceTest, AFailingServerShowsTheNoticeAndTheMapStillAnswers) {
  for (const auto answer :
       {LoopbackTileServer::Answer::kStall, LoopbackTileServer::Answer::kError500,
        LoopbackTileServer::Answer::kBrokenImage}) {
    server.answer = answer;
    QDir(environment.CacheFolder()).removeRecursively();
    const auto map = OpenMap(server.UrlTemplate());
    map->Source().SetTransferTimeout(300);
    map->Map()->CenterOn({-20, -50 - 10.0 * int(answer)}, kZoom);  // tiles not tried before
    EXPECT_TRUE(QTest::qWaitFor([&] { return map->Map()->NoticeShown(); }, kWaitMs)) << int(answer);
    // Picking still works while the server fails.
    QSignalSpy picked(map.get(), &TFMap::TilePicked);
    QTest::mouseClick(map->Map(), Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(picked.count(), 1) << int(answer);
  }
}

TEST_F(TileSourceTest, FailedTilesAreAskedForAgainLater) {
  server.answer = LoopbackTileServer::Answer::kError500;
  const auto map = OpenMap(server.UrlTemplate());
  map->Source().SetRetryAfter(1500);  // longer than failing the whole view takes
  map->Map()->CenterOn({-20, -50}, kZoom);
  const std::vector<MapTile> view = TilesInView(map->Map()->View());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return std::all_of(view.begin(), view.end(),
                           [&](const MapTile& tile) { return map->Source().Failed(tile); });
      },
      kWaitMs));
  EXPECT_TRUE(map->Map()->NoticeShown());
  // Wanted again at once: nothing is asked again; after the pause the
  // server, now back, is asked again.
  const std::size_t asked = server.requests.size();
  map->Source().SetWanted(view);
  QTest::qWait(50);
  EXPECT_EQ(server.requests.size(), asked);
  server.answer = LoopbackTileServer::Answer::kPng;
  QTest::qWait(1600);
  map->Source().SetWanted(view);
  EXPECT_TRUE(QTest::qWaitFor([&] { return AllTilesShown(*map); }, kWaitMs));
  EXPECT_FALSE(map->Map()->NoticeShown());
}

TEST_F(TileSourceTest, NoServerMakesNoRequest) {
  const auto map = OpenMap(kNoTileServer);
  map->Map()->CenterOn({47.4, 8.5}, 14);
  QTest::keyClick(map->Map(), Qt::Key_Plus);
  map->Map()->grab();  // paints grid and background
  QTest::qWait(200);
  EXPECT_TRUE(server.requests.empty());
  EXPECT_FALSE(map->Map()->NoticeShown());
  EXPECT_EQ(map->Map()->View().zoom, 15);
}

TEST(TileSourceTls, HttpsIsAvailable) {
  // The default server is HTTPS: Qt's TLS backend must be installed.
  EXPECT_TRUE(QSslSocket::supportsSsl());
  EXPECT_TRUE(QString(kDefaultTileServer).startsWith("https://"));
}
