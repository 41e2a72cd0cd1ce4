#include "map/view/tile_source.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "version/version.h"

namespace tilor::map {

namespace {

constexpr int kHttpOk = 200;
constexpr int kHttpTooManyRequests = 429;
constexpr int kHttpUnavailable = 503;
constexpr int kMsPerSecond = 1000;

int HttpStatus(QNetworkReply* reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsWebScheme(const QUrl& url) {
  return url.scheme() == "http" || url.scheme() == "https";
}

}  // namespace

quint64 TileKey(const MapTile& tile) {
  return (quint64(quint32(tile.zoom)) << 58) | (quint64(quint32(tile.x)) << 29) |
         quint64(quint32(tile.y));
}

QByteArray UserAgent() {
  return QByteArray(tilor::kUserAgent);
}

std::unique_ptr<QImage> DecodeTile(QByteArray body) {
  QBuffer buffer(&body);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const auto tooLarge = [](const QSize& size) {
    return size.width() > kMaxTileSide || size.height() > kMaxTileSide;
  };
  if (tooLarge(reader.size())) return nullptr;
  auto image = std::make_unique<QImage>();
  if (!reader.read(image.get()) || image->isNull() || tooLarge(image->size())) return nullptr;
  return image;
}

std::optional<qint64> RetryAfterMs(const QByteArray& value, const QDateTime& now) {
  const QByteArray text = value.trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool isNumber = false;
  const qint64 seconds = text.toLongLong(&isNumber);
  if (isNumber) {
    if (seconds < 0) return std::nullopt;
    // Bounded before multiplying: a huge number must not overflow.
    return std::min(seconds, kLongestPauseMs / kMsPerSecond + 1) * kMsPerSecond;
  }
  // An HTTP date ends in "GMT", which Qt's reader of such dates does not take.
  QString date = QString::fromLatin1(text);
  if (date.endsWith(" GMT")) date = date.chopped(3) + "+0000";
  const QDateTime when = QDateTime::fromString(date, Qt::RFC2822Date);
  if (!when.isValid()) return std::nullopt;
  return std::max<qint64>(0, now.msecsTo(when));
}

TileSource::TileSource(const QString& urlTemplate, QObject* parent)
    : QObject(parent),
      enabled_(urlTemplate != kNoTileServer && !urlTemplate.isEmpty()),
      urlTemplate_(urlTemplate),
      images_(kMemoryTiles) {
  if (!enabled_) return;
  manager_ = new QNetworkAccessManager(this);
  auto* cache = new QNetworkDiskCache(manager_);
  cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                           "/tiles");
  cache->setMaximumCacheSize(kDiskCacheBytes);
  manager_->setCache(cache);
  resume_ = new QTimer(this);
  resume_->setSingleShot(true);
  connect(resume_, &QTimer::timeout, this, &TileSource::Resume);
}

TileSource::~TileSource() {
  queue_.clear();
  const QList<QNetworkReply*> replies = running_.keys();
  for (QNetworkReply* reply : replies) Cancel(reply);
}

QString TileSource::TileUrl(const MapTile& tile) const {
  QString url = urlTemplate_;
  url.replace("{z}", QString::number(tile.zoom));
  url.replace("{x}", QString::number(tile.x));
  url.replace("{y}", QString::number(tile.y));
  return url;
}

const QImage* TileSource::Image(const MapTile& tile) const {
  return images_.object(TileKey(tile));
}

bool TileSource::Failed(const MapTile& tile) const {
  return failed_.contains(TileKey(tile));
}

void TileSource::SetWanted(const std::vector<MapTile>& tiles) {
  if (!enabled_) return;
  QSet<quint64> wanted;
  for (const MapTile& tile : tiles) wanted.insert(TileKey(tile));

  // Running requests for tiles that left the view are cancelled.
  const QList<QNetworkReply*> replies = running_.keys();
  for (QNetworkReply* reply : replies) {
    if (!wanted.contains(TileKey(running_.value(reply).tile))) Cancel(reply);
  }
  QSet<quint64> runningKeys;
  for (const Fetch& fetch : std::as_const(running_)) runningKeys.insert(TileKey(fetch.tile));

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
  while (!Paused() && running_.size() < kMaxConnections && !queue_.empty()) {
    const MapTile tile = queue_.front();
    queue_.pop_front();
    Start(QUrl(TileUrl(tile)), {tile, 0, QDeadlineTimer(requestDeadlineMs_)});
  }
}

void TileSource::Start(const QUrl& url, const Fetch& fetch) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
  // Redirects are followed here, one request at a time in the tile's slot,
  // not by the network layer, which would follow dozens.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  // The default cache control, PreferNetwork, answers from the disk cache
  // while the server's caching headers say the copy is fresh, and asks the
  // server (conditionally) once it is stale.
  QNetworkReply* reply = manager_->get(request);
  running_.insert(reply, fetch);
  connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
  // A body too large for a tile is refused as soon as its announced length or
  // the bytes received show it, before it fills the memory.
  const auto refuseLarge = [reply](qint64 received, qint64 total) {
    if (received > kMaxTileBytes || total > kMaxTileBytes) reply->abort();
  };
  connect(reply, &QNetworkReply::metaDataChanged, this, [reply, refuseLarge] {
    refuseLarge(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
  });
  connect(reply, &QNetworkReply::downloadProgress, this, refuseLarge);
  // The deadline is for the whole tile, redirects included: a server that
  // drips its bytes cannot hold the slot by sending one now and then.
  QTimer::singleShot(std::max<qint64>(0, fetch.deadline.remainingTime()), reply,
                     [reply] { reply->abort(); });
}

void TileSource::Cancel(QNetworkReply* reply) {
  running_.remove(reply);
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

void TileSource::Finished(QNetworkReply* reply) {
  reply->deleteLater();
  const auto found = running_.find(reply);
  if (found == running_.end()) return;
  Fetch fetch = found.value();
  running_.erase(found);

  if (const std::optional<QUrl> target = RedirectTarget(reply, fetch)) {
    ++fetch.redirects;
    Start(*target, fetch);
    return;
  }
  if (const std::optional<qint64> pause = PauseAskedFor(reply)) {
    // Not a failure of the tile: it is asked for again after the pause.
    queue_.push_front(fetch.tile);
    Pause(*pause);
    return;
  }
  if (Arrived(reply, fetch.tile)) {
    emit TileArrived(fetch.tile);
  } else {
    failed_.insert(TileKey(fetch.tile), QDeadlineTimer(retryAfterMs_));
    emit TileFailed(fetch.tile);
  }
  StartNext();
}

bool TileSource::Arrived(QNetworkReply* reply, const MapTile& tile) {
  const int status = HttpStatus(reply);
  if (reply->error() != QNetworkReply::NoError || (status != 0 && status != kHttpOk)) return false;
  std::unique_ptr<QImage> image = DecodeTile(reply->readAll());
  if (!image) return false;
  failed_.remove(TileKey(tile));
  images_.insert(TileKey(tile), image.release());
  return true;
}

std::optional<QUrl> TileSource::RedirectTarget(QNetworkReply* reply, const Fetch& fetch) const {
  if (!IsRedirectStatus(HttpStatus(reply)) || fetch.redirects >= kMaxRedirects) return std::nullopt;
  if (fetch.deadline.hasExpired()) return std::nullopt;
  const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
  if (!location.isValid()) return std::nullopt;
  const QUrl target = reply->url().resolved(location);
  // Only to the web, and never from an encrypted address to a plain one.
  if (!IsWebScheme(target) || target.host().isEmpty()) return std::nullopt;
  if (reply->url().scheme() == "https" && target.scheme() != "https") return std::nullopt;
  return target;
}

std::optional<qint64> TileSource::PauseAskedFor(QNetworkReply* reply) const {
  const int status = HttpStatus(reply);
  if (status != kHttpTooManyRequests && status != kHttpUnavailable) return std::nullopt;
  const std::optional<qint64> asked =
      RetryAfterMs(reply->rawHeader("Retry-After"), QDateTime::currentDateTimeUtc());
  if (asked) return asked;
  // "Too many requests" is a request to slow down even without a time; an
  // unavailable server that names none is an ordinary failure.
  if (status == kHttpTooManyRequests) return retryAfterMs_;
  return std::nullopt;
}

void TileSource::Pause(qint64 milliseconds) {
  const qint64 pause = std::min(std::max(milliseconds, kShortestPauseMs), longestPauseMs_);
  const QDateTime end = QDateTime::currentDateTime().addMSecs(pause);
  if (Paused() && pauseEnd_ >= end) return;  // a longer pause is already running
  pauseEnd_ = end;
  resume_->start(std::chrono::milliseconds(pause));
  emit PauseChanged();
}

void TileSource::Resume() {
  pauseEnd_ = QDateTime();
  emit PauseChanged();
  StartNext();
}

}  // namespace tilor::map
