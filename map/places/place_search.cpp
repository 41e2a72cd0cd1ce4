#include "map/places/place_search.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

#include "map/view/tile_source.h"

namespace tilor::map {

namespace {

constexpr int kHttpOk = 200;

// The cache's key: blanks and letter case do not make another question.
QString KeyOf(const QString& query, const QString& language) {
  return language + '\n' + query.simplified().toCaseFolded();
}

}  // namespace

PlaceSearch::PlaceSearch(const QString& urlTemplate, QObject* parent)
    : QObject(parent), urlTemplate_(urlTemplate), answers_(kCachedSearches) {
  if (urlTemplate.isEmpty() || urlTemplate == kNoGeocoder) return;
  manager_ = new QNetworkAccessManager(this);
  wait_ = new QTimer(this);
  wait_->setSingleShot(true);
  // A coarse timer may fire a little early; the interval is checked again.
  wait_->setTimerType(Qt::PreciseTimer);
  connect(wait_, &QTimer::timeout, this, &PlaceSearch::AskWhenAllowed);
}

PlaceSearch::~PlaceSearch() {
  // The reply goes with the manager; it must not report to a search half gone.
  if (running_) {
    running_->disconnect(this);
    running_->abort();
  }
}

QUrl PlaceSearch::SearchUrl(const QString& query) const {
  QString url = urlTemplate_;
  url.replace(kQueryField, QString::fromLatin1(QUrl::toPercentEncoding(query.simplified())));
  return QUrl(url, QUrl::StrictMode);
}

void PlaceSearch::Search(const QString& query, const QString& language) {
  if (!Enabled()) return;
  const QString key = KeyOf(query, language);
  wantedKey_ = key;
  waiting_.reset();
  if (const std::vector<FoundPlace>* places = answers_.object(key)) {
    emit Answered({query, SearchAnswer::Failure::kNone, 0, *places});
    return;
  }
  // Asked already: its answer is the one wanted now.
  if (running_ && asked_.key == key) return;
  waiting_ = Question{query, language, key};
  AskWhenAllowed();
}

void PlaceSearch::Forget() {
  wantedKey_.clear();
  waiting_.reset();
}

void PlaceSearch::AskWhenAllowed() {
  if (running_ || !waiting_) return;  // the running request's end asks again
  const qint64 since =
      sinceLastRequest_.isValid() ? sinceLastRequest_.elapsed() : kSearchIntervalMs;
  if (since >= kSearchIntervalMs) {
    Ask();
  } else if (!wait_->isActive()) {
    wait_->start(static_cast<int>(kSearchIntervalMs - since));
  }
}

void PlaceSearch::Ask() {
  if (running_ || !waiting_) return;
  asked_ = *std::exchange(waiting_, std::nullopt);
  abort_ = Abort::kNone;
  body_.clear();
  QNetworkRequest request(SearchUrl(asked_.query));
  request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
  if (!asked_.language.isEmpty()) request.setRawHeader("Accept-Language", asked_.language.toUtf8());
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  QNetworkReply* reply = manager_->get(request);
  running_ = reply;
  // Qt reads no further ahead than this, so that the bytes of an answer too
  // large are refused as they come instead of gathered in the background.
  reply->setReadBufferSize(kMaxSearchReplyBytes + 1);
  connect(reply, &QNetworkReply::finished, this, [this, reply] { Finished(reply); });
  // A body too large for a list of places is refused as soon as its announced
  // length or the bytes received show it.
  const auto refuseLarge = [this, reply](qint64 received, qint64 total) {
    if (received <= kMaxSearchReplyBytes && total <= kMaxSearchReplyBytes) return;
    abort_ = Abort::kTooLarge;
    reply->abort();
  };
  connect(reply, &QNetworkReply::metaDataChanged, this, [reply, refuseLarge] {
    refuseLarge(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
  });
  connect(reply, &QNetworkReply::downloadProgress, this, refuseLarge);
  // The bytes are taken and counted as they arrive, whatever the transfer
  // encoding: a chunked answer announces no length, and the progress signal
  // may trail behind what the reply already holds.
  connect(reply, &QNetworkReply::readyRead, this, [this, reply, refuseLarge] {
    if (reply != running_ || abort_ != Abort::kNone) return;
    body_ += reply->read(kMaxSearchReplyBytes + 1 - body_.size());
    if (reply->bytesAvailable() > 0 || body_.size() > kMaxSearchReplyBytes) {
      refuseLarge(kMaxSearchReplyBytes + 1, 0);
    }
  });
  // However slowly the bytes come, the whole answer has one deadline.
  QTimer::singleShot(deadlineMs_, reply, [this, reply] {
    if (abort_ == Abort::kNone) abort_ = Abort::kTimeout;
    reply->abort();
  });
}

SearchAnswer PlaceSearch::AnswerOf(QNetworkReply* reply) const {
  SearchAnswer answer{asked_.query, SearchAnswer::Failure::kNone, 0, {}};
  answer.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (abort_ == Abort::kTimeout) {
    answer.failure = SearchAnswer::Failure::kTimeout;
  } else if (abort_ == Abort::kTooLarge) {
    answer.failure = SearchAnswer::Failure::kBadReply;
  } else if (answer.httpStatus != 0 && answer.httpStatus != kHttpOk) {
    answer.failure = SearchAnswer::Failure::kServerError;
  } else if (reply->error() != QNetworkReply::NoError) {
    answer.failure = SearchAnswer::Failure::kUnreachable;
  } else if (std::optional<std::vector<FoundPlace>> places =
                 ReadPlaceSearchReply((body_ + reply->readAll()).toStdString())) {
    answer.places = std::move(*places);
  } else {
    answer.failure = SearchAnswer::Failure::kBadReply;
  }
  return answer;
}

void PlaceSearch::Finished(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply != running_) return;
  running_ = nullptr;
  // The interval counts from the end of a request, so requests reach the
  // server a second apart however long the first took to set out.
  sinceLastRequest_.start();
  SearchAnswer answer = AnswerOf(reply);
  // Found or not, an answer is kept; a failure is not, so the next Enter asks again.
  if (answer.failure == SearchAnswer::Failure::kNone) {
    answers_.insert(asked_.key, new std::vector<FoundPlace>(answer.places));
  }
  if (asked_.key == wantedKey_) emit Answered(answer);
  AskWhenAllowed();
}

}  // namespace tilor::map
