// The tile source and the map widget against a tile server on the loopback
// address: what is requested, how often, how many at once, what a failing or
// misbehaving server leaves on the screen, and what it cannot do to the map.
#include "map/view/tile_source.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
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
const tilor::geodesy::LatLon kPlace{15.68, 10.63};
constexpr int kZoom = 12;

class TileSourceTest : public ::testing::Test {
 protected:
  std::unique_ptr<MapWindow> OpenMap(const QString& server) {
    auto map =
        std::make_unique<MapWindow>(server, [] { return tilor::geodesy::CornerTextOptions{}; });
    map->show();
    map->Map()->CenterOn(kPlace, kZoom);
    return map;
  }

  static bool AllTilesShown(const MapWindow& map) {
    for (const MapTile& tile : TilesInView(map.Map()->View())) {
      if (!map.Source().Image(tile)) return false;
    }
    return true;
  }

  static bool AllTilesFailed(const MapWindow& map) {
    for (const MapTile& tile : TilesInView(map.Map()->View())) {
      if (!map.Source().Failed(tile)) return false;
    }
    return true;
  }

  // A new start: nothing cached, nothing counted.
  void Reset(LoopbackTileServer::Answer answer) {
    QDir(environment.CacheFolder()).removeRecursively();
    server.answer = answer;
    server.requests.clear();
    server.maxOpenRequests = 0;
    server.bodyBytesSent = 0;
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
    map->Source().SetRequestDeadline(300);
    map->Map()->CenterOn({-20, -50 - 10.0 * int(answer)}, kZoom);  // tiles not tried before
    EXPECT_TRUE(QTest::qWaitFor([&] { return map->Map()->NoticeShown(); }, kWaitMs)) << int(answer);
    // Picking still works while the server fails.
    QSignalSpy picked(map.get(), &MapWindow::TilePicked);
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

using Answer = LoopbackTileServer::Answer;

TEST_F(TileSourceTest, ADrippingServerIsGivenUpAtTheDeadlineAndFreesTheSlots) {
  server.answer = Answer::kDrip;
  server.dripIntervalMs = 50;  // a byte far more often than any idle timeout
  const auto map = OpenMap(server.UrlTemplate());
  map->Source().SetRequestDeadline(800);
  map->Map()->CenterOn({-20, -30}, kZoom);
  EXPECT_TRUE(QTest::qWaitFor([&] { return map->Map()->NoticeShown(); }, kWaitMs));
  // The two slots went on to further tiles.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests.size() > 2; }, kWaitMs));
  EXPECT_GT(server.bodyBytesSent, 0);
}

TEST_F(TileSourceTest, ABodyTooLargeForATileIsRefusedAsSoonAsItShows) {
  struct Case {
    Answer answer;
    bool announced;
    const char* what;
  };
  const Case cases[] = {
      {Answer::kHugeBody, true, "200 MB announced"},
      {Answer::kHugeBody, false, "200 MB without a length"},
  };
  double longitude = -60;
  for (const Case& c : cases) {
    Reset(c.answer);
    server.announceLength = c.announced;
    const auto map = OpenMap(server.UrlTemplate());
    map->Map()->CenterOn({-20, longitude += 10}, kZoom);
    EXPECT_TRUE(QTest::qWaitFor([&] { return map->Map()->NoticeShown(); }, kWaitMs)) << c.what;
    // By the first refusal at most a few blocks beyond the limit went out
    // for each request, far from the whole body.
    EXPECT_LT(server.bodyBytesSent, 16 * kMaxTileBytes) << c.what;
  }
}

TEST_F(TileSourceTest, AFewRedirectsAreFollowedWithinTheRequestSlots) {
  struct Case {
    Answer answer;
    int hops;
    bool shown;
  };
  const Case cases[] = {
      {Answer::kRedirect, kMaxRedirects, true},
      {Answer::kRedirect, kMaxRedirects + 1, false},
      {Answer::kRedirectLoop, 0, false},
  };
  double longitude = -60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hops);
    Reset(c.answer);
    server.redirectHops = c.hops;
    const auto map = OpenMap(server.UrlTemplate());
    map->Map()->CenterOn({-20, longitude += 10}, kZoom);
    const std::size_t tiles = TilesInView(map->Map()->View()).size();
    if (c.shown) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return AllTilesShown(*map); }, kWaitMs));
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return AllTilesFailed(*map); }, kWaitMs));
      EXPECT_TRUE(map->Map()->NoticeShown());
    }
    // Every request of a tile, the first and each redirect, in one of the two slots.
    EXPECT_LE(server.requests.size(), tiles * (kMaxRedirects + 1));
    EXPECT_LE(server.maxOpenRequests, kMaxConnections);
    const std::size_t asked = server.requests.size();
    QTest::qWait(200);
    EXPECT_EQ(server.requests.size(), asked);
  }
}

TEST_F(TileSourceTest, AServerThatAsksForAPauseGetsItUpToTheLongestPause) {
  double longitude = -60;
  for (const int status : {429, 503}) {
    SCOPED_TRACE(status);
    Reset(Answer::kPause);
    server.pauseStatus = status;
    server.retryAfter = "120";
    const auto map = OpenMap(server.UrlTemplate());
    map->Source().SetLongestPause(3000);
    map->Map()->CenterOn({-20, longitude += 10}, kZoom);
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->Source().Paused(); }, kWaitMs));
    // The notice names the end of the pause: three seconds, not the two
    // minutes asked for.
    const QDateTime end = map->Source().PausedUntil();
    EXPECT_LE(QDateTime::currentDateTime().msecsTo(end), 3000);
    EXPECT_EQ(map->Map()->SourceNotice(),
              QString("The tile server asked for a pause: no tiles are requested until %1.")
                  .arg(end.time().toString("HH:mm:ss")));
    // Nothing is asked during the pause.
    const std::size_t asked = server.requests.size();
    EXPECT_LE(asked, std::size_t(kMaxConnections));
    QTest::qWait(1000);
    EXPECT_EQ(server.requests.size(), asked);
    // After it, the server is asked again and the notice goes.
    server.answer = Answer::kPng;
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllTilesShown(*map); }, kWaitMs));
    EXPECT_TRUE(map->Map()->SourceNotice().isEmpty());
    EXPECT_FALSE(map->Map()->NoticeShown());
  }
}

TEST(TileDecoding, AnImageLargerThanATileIsNotUnpacked) {
  const auto png = [](int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  };
  const std::unique_ptr<QImage> largest = DecodeTile(png(kMaxTileSide));
  ASSERT_NE(largest, nullptr);
  EXPECT_EQ(largest->size(), QSize(kMaxTileSide, kMaxTileSide));
  EXPECT_EQ(DecodeTile(png(kMaxTileSide + 1)), nullptr);
  EXPECT_EQ(DecodeTile("\x89PNG this is no image"), nullptr);
}

TEST(RetryAfter, SecondsOrAnHttpDate) {
  const QDateTime now(QDate(2026, 12, 16), QTime(20, 0), Qt::UTC);
  const std::pair<const char*, std::optional<qint64>> cases[] = {
      {"120", 120000},
      {" 7 ", 7000},
      {"0", 0},
      {"Wed, 16 Dec 2026 20:02:00 GMT", 120000},
      {"Wed, 16 Dec 2026 19:00:00 GMT", 0},  // already past
      {"86400000000000", kLongestPauseMs + 1000},
      {"-5", std::nullopt},
      {"soon", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(RetryAfterMs(value, now), expected) << value;
  }
}

TEST(TileSourceTls, HttpsIsAvailable) {
  // The default server is HTTPS: Qt's TLS backend must be installed.
  EXPECT_TRUE(QSslSocket::supportsSsl());
  EXPECT_TRUE(QString(kDefaultTileServer).startsWith("https://"));
}
