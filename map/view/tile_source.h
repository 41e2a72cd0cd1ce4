#pragma once
// The map tiles of a slippy-map server, fetched the way the servers' tile
// policies ask: a User-Agent naming the program, at most two requests (and so
// connections) at once, an HTTP disk cache in the user's cache folder, and
// nothing requested that the view does not need. A server that asks for a
// pause (HTTP 429 or 503 with Retry-After) gets it. Hands back images or
// "failed"; never blocks, and nothing a server sends holds a request slot or
// memory for long.

#include <QCache>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "map/view/web_mercator.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace tilor::map {

inline constexpr int kMaxConnections = 2;
inline constexpr qint64 kDiskCacheBytes = 200LL * 1024 * 1024;
// A tile not complete this long after it was asked for is given up (ms),
// however steadily its bytes trickle in: long enough for a 50 kB tile on a
// slow line, short enough that a stalled server shows its notice soon and
// frees its request slot.
inline constexpr int kRequestDeadlineMs = 15000;
// A tile body larger than this is refused as soon as its size shows (bytes):
// map tiles are tens of kB, a high-resolution one a few hundred.
inline constexpr qint64 kMaxTileBytes = 4LL * 1024 * 1024;
// A tile image wider or higher than this is not decoded (px): tiles are 256
// or 512 px, and a small compressed image can unpack to gigabytes.
inline constexpr int kMaxTileSide = 2048;
// Redirects followed for one tile; each is a request of its own, made in the
// tile's request slot after the previous answer.
inline constexpr int kMaxRedirects = 3;
// The bounds of a pause a server asks for (ms): at least a second, so "retry
// after 0" cannot make a request loop, and at most ten minutes, so the map
// comes back in the same session whatever a server asks. A server that
// answers "429 Too Many Requests" without saying how long is paused as long
// as a failed tile is.
inline constexpr qint64 kShortestPauseMs = 1000;
inline constexpr qint64 kLongestPauseMs = 10 * 60 * 1000;
// Decoded tiles kept in memory (about 256 kB each).
inline constexpr int kMemoryTiles = 400;
// A failed tile is asked for again once it is wanted after this long (ms), so
// a network that comes back is used without reopening the window, and a
// failing server is not asked again at every move of the map.
inline constexpr qint64 kRetryAfterMs = 30000;

class TileSource : public QObject {
  Q_OBJECT

 public:
  // urlTemplate: an address with {z}, {x} and {y}, or kNoTileServer for a
  // source that has nothing and requests nothing.
  explicit TileSource(const QString& urlTemplate, QObject* parent = nullptr);
  ~TileSource() override;

  // Whether the source requests anything at all.
  bool Enabled() const { return enabled_; }

  // The tiles the view needs, most wanted first. Requests for other tiles,
  // queued or running, are cancelled; wanted tiles that are not in memory and
  // have not failed lately are requested, at most kMaxConnections at a time.
  void SetWanted(const std::vector<MapTile>& tiles);

  // The decoded tile, or nullptr when it is not in memory.
  const QImage* Image(const MapTile& tile) const;
  // Whether the last request for the tile failed.
  bool Failed(const MapTile& tile) const;

  // The address of a tile.
  QString TileUrl(const MapTile& tile) const;

  // Whether the server asked for a pause that lasts, and until when (local
  // time); nothing is requested until then.
  bool Paused() const { return pauseEnd_.isValid(); }
  QDateTime PausedUntil() const { return pauseEnd_; }

  void SetRequestDeadline(int milliseconds) { requestDeadlineMs_ = milliseconds; }
  void SetRetryAfter(qint64 milliseconds) { retryAfterMs_ = milliseconds; }
  void SetLongestPause(qint64 milliseconds) { longestPauseMs_ = milliseconds; }

 signals:
  void TileArrived(tilor::map::MapTile tile);
  void TileFailed(tilor::map::MapTile tile);
  // A pause began or ended.
  void PauseChanged();

 private:
  // A tile being fetched: the request under way may be a redirect's.
  struct Fetch {
    MapTile tile;
    int redirects = 0;
    QDeadlineTimer deadline;
  };

  void StartNext();
  void Start(const QUrl& url, const Fetch& fetch);
  void Finished(QNetworkReply* reply);
  void Cancel(QNetworkReply* reply);
  // The next address when the reply is a redirect that may be followed.
  std::optional<QUrl> RedirectTarget(QNetworkReply* reply, const Fetch& fetch) const;
  // The pause the reply asks for (ms), if it asks for one.
  std::optional<qint64> PauseAskedFor(QNetworkReply* reply) const;
  void Pause(qint64 milliseconds);
  void Resume();
  bool Arrived(QNetworkReply* reply, const MapTile& tile);

  bool enabled_ = false;
  QString urlTemplate_;
  QNetworkAccessManager* manager_ = nullptr;
  int requestDeadlineMs_ = kRequestDeadlineMs;
  qint64 retryAfterMs_ = kRetryAfterMs;
  qint64 longestPauseMs_ = kLongestPauseMs;
  std::deque<MapTile> queue_;
  QHash<QNetworkReply*, Fetch> running_;
  QTimer* resume_ = nullptr;
  QDateTime pauseEnd_;
  QCache<quint64, QImage> images_;
  QHash<quint64, QDeadlineTimer> failed_;  // until when a failed tile is not asked again
};

// The value of the tile_server setting that turns requests off.
inline constexpr const char* kNoTileServer = "none";
// The default server.
inline constexpr const char* kDefaultTileServer = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

// A key for a tile: zoom, x and y packed into 64 bits.
quint64 TileKey(const MapTile& tile);

// The User-Agent of every request: "Tilor/" and the version.
QByteArray UserAgent();

// The decoded tile in body, or nothing when it is no image or one wider or
// higher than kMaxTileSide; the size is read from the image's header first,
// so a huge image is refused before it is unpacked.
std::unique_ptr<QImage> DecodeTile(QByteArray body);

// The wait an HTTP Retry-After value asks for (ms) at `now` (UTC): a number
// of seconds or an HTTP date; nothing when the value is neither. Values far
// beyond kLongestPauseMs are cut to just above it.
std::optional<qint64> RetryAfterMs(const QByteArray& value, const QDateTime& now);

}  // namespace tilor::map
