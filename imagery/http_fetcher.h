#pragma once
// Answers of imagery services over HTTP(S), politely: the program's
// User-Agent, at most a few connections at once, every answer kept in a disk
// cache of bounded size (a second ask for the same address is answered from
// the disk, and two threads asking at once cause one request), a deadline
// and a size cap per answer, a server's Retry-After honoured, few redirects,
// each checked before it is followed (never from https to http, never to a
// host that forbids bulk downloads). Safe to use from several threads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tilor::imagery {

struct FetchPolicy {
  std::string userAgent;
  std::string cacheFolder;  // "": nothing kept
  uint64_t cacheCapBytes = 2ULL * 1024 * 1024 * 1024;
  int maxConnections = 2;
  std::chrono::milliseconds deadline{30000};  // per request, connecting included
  size_t maxBodyBytes = 16 * 1024 * 1024;
  long maxRedirects = 3;
  // A server asking to wait longer than this is taken as refusing.
  std::chrono::seconds maxRetryAfter{60};
  int maxRetries = 3;  // after a 429 or 503 with Retry-After
  // Once true, a request under way ends within about a second and a wait for
  // a Retry-After ends at once, with an error; null: never.
  const std::atomic<bool>* cancel = nullptr;
};

// The error of a fetch whose policy's cancel flag was set.
inline constexpr char kFetchCancelled[] = "cancelled";

struct FetchResult {
  long status = 0;  // HTTP status; 0 when no answer came
  std::string body;
  bool fromCache = false;
  std::string error;  // English, when no answer came (timeout, too large, refused redirect)
  bool Ok() const { return status == 200; }
};

// The reason a host must not be asked for tiles in bulk, or nothing:
// OpenStreetMap's own tile servers forbid it.
std::optional<std::string> BulkRefusal(const std::string& url);

// The host of an http(s) address, lower case; "" when it is none.
std::string HostOf(const std::string& url);

class HttpFetcher {
 public:
  explicit HttpFetcher(FetchPolicy policy);
  ~HttpFetcher();
  HttpFetcher(const HttpFetcher&) = delete;
  HttpFetcher& operator=(const HttpFetcher&) = delete;

  // The answer for `url`: 200 and 404 answers come from the cache when kept.
  FetchResult Fetch(const std::string& url);

  uint64_t Requests() const { return requests_; }    // sent to a server
  uint64_t CacheHits() const { return cacheHits_; }  // answered from the disk

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::atomic<uint64_t> requests_{0};
  std::atomic<uint64_t> cacheHits_{0};
};

}  // namespace tilor::imagery
