/*
 * Turns the list of wanted tiles into HTTP requests and keeps what comes back. SetWanted rebuilds
 * queue_, StartNext moves tiles from there into running_ while connections are free, and Finished
 * records each result in images_ or failed_, signals it and calls StartNext again. These
 * containers are shared without a lock, so the calls belong on the object's own thread.
 */
#include "map/tile_source.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <algorithm>
#include <memory>

#include "version/version.h"

namespace tilor::map {

quint64 TileKey(const MapTile& tile) {
  // y fills bits 0 to 28, x bits 29 to 57 and zoom the bits from 58 up: zoom 1, x 1, y 0 gives
  // 2^58 + 2^29. Keys are distinct only while x and y stay below 2^29 and zoom below 64.
  return (quint64(quint32(tile.zoom)) << 58) | (quint64(quint32(tile.x)) << 29) |
         quint64(quint32(tile.y));
}

QByteArray UserAgent() {
  return QByteArray("Tilor/") + tilor::kVersion;
}

TileSource::TileSource(const QString& urlTemplate, QObject* parent)
    : QObject(parent),
      enabled_(urlTemplate != kNoTileServer && !urlTemplate.isEmpty()),
      urlTemplate_(urlTemplate),
      images_(kMemoryTiles) {
  // A disabled source leaves manager_ null; SetWanted returns early for the same reason, so
  // StartNext never reaches it.
  if (!enabled_) return;
  manager_ = new QNetworkAccessManager(this);
  auto* cache = new QNetworkDiskCache(manager_);
  cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                           "/tiles");
  cache->setMaximumCacheSize(kDiskCacheBytes);
  manager_->setCache(cache);
}

TileSource::~TileSource() {
  queue_.clear();
  const QList<QNetworkReply*> replies = running_.keys();
  running_.clear();
  for (QNetworkReply* reply : replies) {
    // Disconnected before abort(), which emits finished() at once and would otherwise run Finished
    // on an object being destroyed.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

QString TileSource::TileUrl(const MapTile& tile) const {
  QString url = urlTemplate_;
  url.replace("{z}", QString::number(tile.zoom));
  url.replace("{x}", QString::number(tile.x));
  url.replace("{y}", QString::number(tile.y));
  return url;
}

const QImage* TileSource::Image(const MapTile& tile) const {
  // The cache owns the image and may evict it at a later insert, so callers should not hold the
  // pointer across events.
  return images_.object(TileKey(tile));
}

bool TileSource::Failed(const MapTile& tile) const {
  // An entry stays here after its timer expires, until a retry succeeds, so a tile being retried
  // still counts as failed.
  return failed_.contains(TileKey(tile));
}

void TileSource::SetWanted(const std::vector<MapTile>& tiles) {
  if (!enabled_) return;
  QSet<quint64> wanted;
  for (const MapTile& tile : tiles) wanted.insert(TileKey(tile));

  // Running requests for tiles that left the view are cancelled.
  const QList<QNetworkReply*> replies = running_.keys();
  for (QNetworkReply* reply : replies) {
    if (!wanted.contains(TileKey(running_.value(reply)))) {
      // Taken out of running_ before abort(), so a cancelled tile is not entered in failed_ and
      // can be requested again at once.
      running_.remove(reply);
      reply->disconnect(this);
      reply->abort();
      reply->deleteLater();
    }
  }
  QSet<quint64> runningKeys;
  for (const MapTile& tile : std::as_const(running_)) runningKeys.insert(TileKey(tile));

  // Rebuilt from nothing in the caller's order, which is what makes the first tiles the first
  // requested.
  queue_.clear();
  for (const MapTile& tile : tiles) {
    const quint64 key = TileKey(tile);
    const auto failed = failed_.constFind(key);
    if (failed != failed_.cend() && !failed->hasExpired()) continue;
    if (images_.contains(key) || runningKeys.contains(key)) continue;
    queue_.push_back(tile);
  }
  StartNext();
}

void TileSource::StartNext() {
  while (running_.size() < kMaxConnections && !queue_.empty()) {
    const MapTile tile = queue_.front();
    queue_.pop_front();
    QNetworkRequest request{QUrl(TileUrl(tile))};
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    // The default cache control, PreferNetwork, answers from the disk cache
    // while the server's caching headers say the copy is fresh, and asks the
    // server (conditionally) once it is stale.
    request.setTransferTimeout(transferTimeoutMs_);
    QNetworkReply* reply = manager_->get(request);
    running_.insert(reply, tile);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
  }
}

void TileSource::Finished(QNetworkReply* reply) {
  reply->deleteLater();
  const auto found = running_.find(reply);
  if (found == running_.end()) return;
  const MapTile tile = found.value();
  running_.erase(found);

  auto image = std::make_unique<QImage>();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Status 0 means the reply carried no HTTP status. The body is decoded only after the error and
  // status checks pass.
  const bool ok = reply->error() == QNetworkReply::NoError && (status == 0 || status == 200) &&
                  image->loadFromData(reply->readAll()) && !image->isNull();
  if (ok) {
    failed_.remove(TileKey(tile));
    // The cache takes ownership; each image has the default cost of 1, so its limit counts tiles.
    images_.insert(TileKey(tile), image.release());
    emit TileArrived(tile);
  } else {
    failed_.insert(TileKey(tile), QDeadlineTimer(retryAfterMs_));
    emit TileFailed(tile);
  }
  // Comes after the signal: if a slot called SetWanted and filled the connections, the loop simply
  // finds no room.
  StartNext();
}

}  // namespace tilor::map
