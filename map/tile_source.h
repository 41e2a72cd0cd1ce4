#pragma once
// The map tiles of a slippy-map server, fetched the way the servers' tile
// policies ask: a User-Agent naming the program, at most two requests (and so
// connections) at once, an HTTP disk cache in the user's cache folder, and
// nothing requested that the view does not need. Hands back images or
// "failed"; never blocks.

#include <QCache>
#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <deque>
#include <vector>

#include "map/web_mercator.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace tilor::map {

inline constexpr int kMaxConnections = 2;
inline constexpr qint64 kDiskCacheBytes = 200LL * 1024 * 1024;
// A server that sends nothing for this long is given up (ms); long enough for
// a slow line, short enough that a stalled server shows its notice soon.
inline constexpr int kDefaultTransferTimeoutMs = 15000;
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

  void SetTransferTimeout(int milliseconds) { transferTimeoutMs_ = milliseconds; }
  void SetRetryAfter(qint64 milliseconds) { retryAfterMs_ = milliseconds; }

 signals:
  void TileArrived(tilor::map::MapTile tile);
  void TileFailed(tilor::map::MapTile tile);

 private:
  void StartNext();
  void Finished(QNetworkReply* reply);

  bool enabled_ = false;
  QString urlTemplate_;
  QNetworkAccessManager* manager_ = nullptr;
  int transferTimeoutMs_ = kDefaultTransferTimeoutMs;
  qint64 retryAfterMs_ = kRetryAfterMs;
  std::deque<MapTile> queue_;
  QHash<QNetworkReply*, MapTile> running_;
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

}  // namespace tilor::map
