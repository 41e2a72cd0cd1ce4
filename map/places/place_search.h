#pragma once
// Places looked up by name on a search server, the way OpenStreetMap's
// search policy asks: a request only when asked (Go to's Enter), never more
// than one at a time nor more than one a second, the program's User-Agent,
// and every answer kept, so the same question is not asked twice. A server
// that stalls, fails or sends too much costs a message, never the window.

#include <QCache>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

#include "map/places/place_search_reply.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace tilor::map {

// The value of the geocoder setting that turns the search off.
inline constexpr const char* kNoGeocoder = "none";
// The part of a search address the searched text replaces, URL-encoded.
inline constexpr const char* kQueryField = "{query}";
// OpenStreetMap's own search, asked for a short list.
inline constexpr const char* kDefaultGeocoder =
    "https://nominatim.openstreetmap.org/search?q={query}&format=jsonv2&limit=8";

// The shortest time from the end of a request to the start of the next (ms):
// OpenStreetMap's search allows at most one request a second.
inline constexpr int kSearchIntervalMs = 1000;
// A search not answered this long after its request is given up (ms).
inline constexpr int kSearchDeadlineMs = 10000;
// An answer larger than this is refused as soon as its size shows (bytes):
// a list of ten places is a few kB.
inline constexpr qint64 kMaxSearchReplyBytes = 1024 * 1024;
// Answers kept in memory, each a handful of places.
inline constexpr int kCachedSearches = 100;

struct SearchAnswer {
  enum class Failure {
    kNone,
    kUnreachable,  // no connection, no name resolution, a TLS failure
    kTimeout,      // no complete answer within the deadline
    kServerError,  // an HTTP status other than 200 (httpStatus)
    kBadReply,     // not the JSON of a place list, or too large
  };
  QString query;  // as it was searched
  Failure failure = Failure::kNone;
  int httpStatus = 0;
  std::vector<FoundPlace> places;  // the places found, when nothing failed
};

class PlaceSearch : public QObject {
  Q_OBJECT

 public:
  // urlTemplate: an http(s) address with {query}, or kNoGeocoder for a search
  // that asks no one and answers nothing.
  explicit PlaceSearch(const QString& urlTemplate, QObject* parent = nullptr);
  ~PlaceSearch() override;

  bool Enabled() const { return manager_ != nullptr; }
  // The address that searches for query.
  QUrl SearchUrl(const QString& query) const;

  // Searches for query, with names in language (a code such as "de"; empty:
  // the server's choice). An answer kept from before is given at once, before
  // this returns; otherwise the server is asked as soon as the request before
  // has ended and kSearchIntervalMs have passed since. Only the
  // latest search is answered: a search that waits is replaced by a newer
  // one, and the answer to one that runs is kept but not given.
  void Search(const QString& query, const QString& language);

  // No answer is wanted any more: a search that waits is dropped, the answer
  // to one that runs is kept but not given.
  void Forget();

  void SetDeadline(int milliseconds) { deadlineMs_ = milliseconds; }

 signals:
  void Answered(const tilor::map::SearchAnswer& answer);

 private:
  struct Question {
    QString query;
    QString language;
    QString key;  // the cache's key: the query and language as they compare
  };
  enum class Abort { kNone, kTimeout, kTooLarge };

  void AskWhenAllowed();
  void Ask();
  void Finished(QNetworkReply* reply);
  SearchAnswer AnswerOf(QNetworkReply* reply) const;

  QString urlTemplate_;
  QNetworkAccessManager* manager_ = nullptr;
  QTimer* wait_ = nullptr;
  int deadlineMs_ = kSearchDeadlineMs;
  QElapsedTimer sinceLastRequest_;
  std::optional<Question> waiting_;
  QPointer<QNetworkReply> running_;
  Question asked_;  // the question of the running request
  Abort abort_ = Abort::kNone;
  QByteArray body_;    // of the running request's answer, as far as it has come
  QString wantedKey_;  // the latest search, the only one answered
  QCache<QString, std::vector<FoundPlace>> answers_;
};

}  // namespace tilor::map
