/*
 * Fetches answers over HTTP with libcurl and keeps those of status 200 and 404 as files in a
 * folder. Fetch refuses forbidden hosts, waits while another thread asks for the same address,
 * looks in the cache and then claims the address in inFlight. Perform follows redirects, one
 * PerformOnce per address, and Fetch repeats that whole chain when a server names an acceptable
 * wait. The answer goes to Keep before the claim is dropped, so that waiting threads can find it
 * on disk. One mutex guards the claims, another the cache's byte count.
 */
#include "imagery/http_fetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <semaphore>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace tilor::imagery {
namespace {

namespace fs = std::filesystem;

// The first line of every cache file: a file that does not start with it is
// not one of ours and is never read as an answer.
constexpr std::string_view kCacheMagic = "TILOR-IMAGERY-CACHE-1\n";
constexpr std::string_view kCacheExtension = ".answer";
// A full cache is trimmed to this share of its cap, so that it is not
// trimmed again at the next answer.
constexpr double kCacheTrimShare = 0.9;
// Connecting alone never takes longer than this, whatever the deadline.
constexpr long kConnectTimeoutMs = 10000;
// More connections than this are never opened, whatever the policy says.
constexpr std::ptrdiff_t kConnectionLimit = 16;
constexpr long kTooManyRequests = 429;
constexpr long kUnavailable = 503;
constexpr long kNotFound = 404;
constexpr long kOk = 200;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The name is the hash as 16 hex digits, leading zeros kept. When two addresses share a name, the
// later answer replaces the earlier, and ReadCache tells them apart by the address in the file.
std::string CacheName(const std::string& url) {
  // FNV-1a: the name need only spread addresses; the file holds the address.
  uint64_t hash = 14695981039346656037ULL;
  // Unsigned, so that a byte above 127 is not sign-extended over the upper bits of the hash.
  for (const unsigned char c : url) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  char name[17];
  static constexpr char kHex[] = "0123456789abcdef";
  // Filled from the right, lowest four bits first: a hash of 0x1f gives fourteen zeros and then
  // "1f".
  for (int k = 15; k >= 0; --k) {
    name[k] = kHex[hash & 0xf];
    hash >>= 4;
  }
  name[16] = '\0';
  return std::string(name) + std::string(kCacheExtension);
}

// Several threads may make their first request together; call_once makes the others wait until the
// global set-up is done.
void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string body;
  size_t cap = 0;
  bool tooLarge = false;
  std::optional<long> retryAfterSeconds;
};

// Gets the body in pieces. Returning less than the piece's size makes libcurl report a mere write
// error, so tooLarge tells PerformOnce the real cause. A body of exactly cap bytes still passes.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->cap) {
    transfer->tooLarge = true;
    return 0;  // aborts the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

// Retry-After holds either seconds or an HTTP date; both become seconds from now. A value that is
// neither leaves the field unset. The full byte count is returned for every header, as a smaller
// one would end the transfer.
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  const std::string line(data, bytes);
  const size_t colon = line.find(':');
  if (colon != std::string::npos && Lower(line.substr(0, colon)) == "retry-after") {
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    // For a blank value find_last_not_of gives npos, and npos + 1 is 0, so the whole string is
    // erased.
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    if (!value.empty() &&
        std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); })) {
      // Nine digits fit even a 32-bit long. A longer number could make std::stol throw, so it
      // becomes 999999999.
      transfer->retryAfterSeconds = value.size() > 9 ? 999999999L : std::stol(value);
    } else if (const time_t when = curl_getdate(value.c_str(), nullptr); when >= 0) {
      // A date already past means a wait of 0.
      transfer->retryAfterSeconds = std::max<long>(0, static_cast<long>(when - time(nullptr)));
    }
  }
  return bytes;
}

// Called by libcurl while a request lasts, at least about once a second.
int StopWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;  // 1 aborts
}

}  // namespace

std::string HostOf(const std::string& url) {
  const std::string lower = Lower(url);
  size_t start = 0;
  if (lower.starts_with("https://")) {
    start = 8;
  } else if (lower.starts_with("http://")) {
    start = 7;
  } else {
    return "";
  }
  size_t end = lower.find_first_of("/?#", start);
  std::string authority = lower.substr(start, end == std::string::npos ? end : end - start);
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  // An IPv6 address has colons of its own, so it must return before the port is cut. Without a
  // closing bracket npos + 1 is 0, and the host is empty.
  if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);
  // The port goes first because trailing dots stand before it: "host.:443" becomes "host." and
  // then "host". With its dot left on, the name would not match in BulkRefusal.
  if (const size_t colon = authority.find(':'); colon != std::string::npos) authority.resize(colon);
  while (!authority.empty() && authority.back() == '.') authority.pop_back();
  return authority;
}

std::optional<std::string> BulkRefusal(const std::string& url) {
  constexpr std::string_view kForbidden = "openstreetmap.org";
  const std::string host = HostOf(url);
  // The added dot limits the match to subdomains; a host that merely ends in the same letters is
  // not refused. An address that is not http(s) has an empty host and gets no refusal here.
  if (host != kForbidden && !host.ends_with("." + std::string(kForbidden))) return std::nullopt;
  return host +
         " is refused: OpenStreetMap's own tile servers forbid downloading tiles in bulk "
         "(their tile usage policy). Use an imagery or map service whose terms allow it, "
         "or tiles you render yourself (an MBTiles file, or a tile server of your own)";
}

struct HttpFetcher::Impl {
  // Must stay declared before connections, whose starting count is read from it.
  FetchPolicy policy;
  std::counting_semaphore<kConnectionLimit> connections;
  // Guards inFlight, and is the mutex that done waits with.
  std::mutex mutex;
  std::condition_variable done;
  std::set<std::string> inFlight;
  std::mutex cacheMutex;
  // An estimate, guarded by cacheMutex: Keep adds every file it writes, even one that replaces
  // another, until Trim sets it to the measured total.
  uint64_t cacheBytes = 0;

  // At least one slot is needed, since with none the first acquire would wait forever.
  explicit Impl(FetchPolicy p)
      : policy(std::move(p)),
        connections(std::clamp<std::ptrdiff_t>(policy.maxConnections, 1, kConnectionLimit)) {
    if (policy.cacheFolder.empty()) return;
    std::error_code error;
    // A folder that does not exist sets error, so the loop is skipped and the count stays 0.
    for (fs::directory_iterator it(policy.cacheFolder, error), end; !error && it != end;
         it.increment(error)) {
      std::error_code sizeError;
      if (it->path().extension() == kCacheExtension) {
        const uintmax_t size = it->file_size(sizeError);
        if (!sizeError) cacheBytes += size;
      }
    }
  }

  std::optional<FetchResult> ReadCache(const std::string& url);
  void Keep(const std::string& url, const FetchResult& result);
  void Trim();
  FetchResult Perform(const std::string& url, std::atomic<uint64_t>& requests);
  FetchResult PerformOnce(const std::string& url, std::string& redirect);
  // Sleeps for `wait`; false when the fetch was cancelled meanwhile.
  bool WaitUnlessCancelled(std::chrono::seconds wait) const;
};

bool HttpFetcher::Impl::WaitUnlessCancelled(std::chrono::seconds wait) const {
  // Looked at this often while waiting.
  constexpr std::chrono::milliseconds kStep{100};
  const auto until = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < until) {
    if (policy.cancel != nullptr && policy.cancel->load()) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        kStep, until - std::chrono::steady_clock::now()));
  }
  // Catches a cancel during the last step, and one already set when the wait is 0.
  return policy.cancel == nullptr || !policy.cancel->load();
}

// Reads what Keep writes: the magic line, the status, the address, then the body to the end of the
// file. A file that does not match counts as not kept, so the server is asked.
std::optional<FetchResult> HttpFetcher::Impl::ReadCache(const std::string& url) {
  if (policy.cacheFolder.empty()) return std::nullopt;
  std::ifstream in(fs::path(policy.cacheFolder) / CacheName(url), std::ios::binary);
  if (!in) return std::nullopt;
  std::string magic(kCacheMagic.size(), '\0');
  std::string status;
  std::string keptUrl;
  if (!in.read(magic.data(), static_cast<std::streamsize>(magic.size())) || magic != kCacheMagic ||
      !std::getline(in, status) || !std::getline(in, keptUrl) || keptUrl != url) {
    return std::nullopt;
  }
  FetchResult result;
  result.status = status == "200" ? kOk : status == "404" ? kNotFound : 0;
  if (result.status == 0) return std::nullopt;
  std::ostringstream body;
  // An empty body sets the failbit of the string stream only; str() then gives the empty body that
  // was kept.
  body << in.rdbuf();
  result.body = body.str();
  // The file may have been kept under a larger cap than the present policy's.
  if (result.body.size() > policy.maxBodyBytes) return std::nullopt;
  result.fromCache = true;
  return result;
}

void HttpFetcher::Impl::Keep(const std::string& url, const FetchResult& result) {
  if (policy.cacheFolder.empty() || (result.status != kOk && result.status != kNotFound)) return;
  // Written beside and renamed, so that a reader never sees half an answer.
  const fs::path path = fs::path(policy.cacheFolder) / CacheName(url);
  std::error_code folderError;
  // An error here is not reported: the file then fails to open, and the answer is returned without
  // being kept.
  fs::create_directories(policy.cacheFolder, folderError);
  std::ostringstream suffix;
  // Threads whose addresses share a cache name thus write separate files. The extension is now
  // ".part-" and the id, which the constructor and Trim do not count.
  suffix << ".part-" << std::this_thread::get_id();
  const fs::path part = path.string() + suffix.str();
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << kCacheMagic << result.status << '\n' << url << '\n' << result.body;
    if (!out) {
      std::error_code ignored;
      fs::remove(part, ignored);
      return;
    }
  }
  std::error_code error;
  fs::rename(part, path, error);
  if (error) {
    fs::remove(part, error);
    return;
  }
  const std::lock_guard lock(cacheMutex);
  // The 8 more than covers the status and two line ends, 5 bytes in all.
  cacheBytes += result.body.size() + url.size() + kCacheMagic.size() + 8;
  if (cacheBytes > policy.cacheCapBytes) Trim();
}

// Removes the answers kept longest ago until the cache is below its cap.
void HttpFetcher::Impl::Trim() {
  struct Entry {
    fs::file_time_type time;
    uintmax_t size;
    fs::path path;
  };
  std::vector<Entry> entries;
  uint64_t total = 0;
  std::error_code error;
  for (fs::directory_iterator it(policy.cacheFolder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().extension() != kCacheExtension) continue;
    std::error_code entryError;
    const uintmax_t size = it->file_size(entryError);
    const fs::file_time_type time = it->last_write_time(entryError);
    if (entryError) continue;
    entries.push_back({time, size, it->path()});
    total += size;
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.time < b.time; });
  // With the default cap of 2147483648 bytes, trimming stops at 1932735283 or below.
  const auto target =
      static_cast<uint64_t>(static_cast<double>(policy.cacheCapBytes) * kCacheTrimShare);
  for (const Entry& entry : entries) {
    if (total <= target) break;
    std::error_code removeError;
    // A file that cannot be removed stays in the total, and the next oldest is tried.
    if (fs::remove(entry.path, removeError)) total -= entry.size;
  }
  cacheBytes = total;
}

// Redirects are followed here, not by libcurl, so that each new address is
// checked before it is asked: never from https to http, never to a host that
// forbids bulk downloads, and no more than the policy's number of them.
FetchResult HttpFetcher::Impl::Perform(const std::string& url, std::atomic<uint64_t>& requests) {
  std::string current = url;
  // With maxRedirects 3, hops 0 to 2 may be followed and a redirect at hop 3 is refused, so one
  // call sends at most four requests. The deadline starts anew for each.
  for (long hop = 0;; ++hop) {
    std::string next;
    ++requests;
    FetchResult result = PerformOnce(current, next);
    if (next.empty() || result.status < 300 || result.status >= 400) return result;
    // Its status stays 0, so Keep ignores it and Fetch does not retry.
    FetchResult refused;
    if (hop >= policy.maxRedirects) {
      refused.error = "more than " + std::to_string(policy.maxRedirects) + " redirects";
      return refused;
    }
    // Compared with the address just asked, not the first one, so a chain that went from http to
    // https cannot go back.
    if (Lower(current).starts_with("https://") && !Lower(next).starts_with("https://")) {
      refused.error = "a redirect from https to another protocol is refused: " + next;
      return refused;
    }
    if (std::optional<std::string> refusal = BulkRefusal(next)) {
      refused.error = "a redirect to " + *refusal;
      return refused;
    }
    current = std::move(next);
  }
}

FetchResult HttpFetcher::Impl::PerformOnce(const std::string& url, std::string& redirect) {
  InitCurl();
  FetchResult result;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    result.error = "no HTTP client";
    return result;
  }
  Transfer transfer;
  transfer.cap = policy.maxBodyBytes;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_USERAGENT, policy.userAgent.c_str());
  // Without this libcurl may use signals for timeouts, which does not work in a program with
  // several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(policy.deadline.count()));
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   std::min<long>(kConnectTimeoutMs, static_cast<long>(policy.deadline.count())));
  // Ends a transfer early when the server states its size; WriteBody counts the bytes that really
  // arrive.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(policy.maxBodyBytes));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  if (policy.cancel != nullptr) {
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, StopWhenCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, policy.cancel);
    // libcurl calls the progress function only when NOPROGRESS is 0.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  }
  const CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) {
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      result.error = "the answer is larger than " +
                     std::to_string(policy.maxBodyBytes / (1024 * 1024)) + " MB";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
      result.error = kFetchCancelled;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      result.error =
          "no complete answer within " + std::to_string(policy.deadline.count() / 1000) + " s";
    } else {
      result.error = curl_easy_strerror(code);
    }
    // The status is still 0 here, even if the server had begun to answer.
    return result;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
  char* location = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
      location != nullptr) {
    // Copied, because the string belongs to the handle and goes with it.
    redirect = location;
  }
  result.body = std::move(transfer.body);
  if (transfer.retryAfterSeconds &&
      (result.status == kTooManyRequests || result.status == kUnavailable)) {
    // A message to Fetch, not a text for users: Fetch reads the seconds back and either retries or
    // writes another error.
    result.error = "retry-after:" + std::to_string(*transfer.retryAfterSeconds);
  }
  return result;
}

HttpFetcher::HttpFetcher(FetchPolicy policy) : impl_(std::make_unique<Impl>(std::move(policy))) {}

// Defined here because destroying impl_ needs the complete Impl.
HttpFetcher::~HttpFetcher() = default;

FetchResult HttpFetcher::Fetch(const std::string& url) {
  if (std::optional<std::string> refusal = BulkRefusal(url)) {
    FetchResult result;
    result.error = *refusal;
    return result;
  }
  {
    // Held from the cache look to the insert, so that two threads cannot both miss and both ask.
    std::unique_lock lock(impl_->mutex);
    // A thread that wakes looks in the cache again; if the answer was not kept, it claims the
    // address and asks for itself.
    impl_->done.wait(lock, [&] { return !impl_->inFlight.contains(url); });
    if (std::optional<FetchResult> kept = impl_->ReadCache(url)) {
      ++cacheHits_;
      return std::move(*kept);
    }
    impl_->inFlight.insert(url);
  }
  FetchResult result;
  for (int attempt = 0;; ++attempt) {
    impl_->connections.acquire();
    result = impl_->Perform(url, requests_);
    // Released before any wait, so that a sleeping fetch does not hold a connection from others.
    impl_->connections.release();
    constexpr std::string_view kRetryAfter = "retry-after:";
    if (!result.error.starts_with(kRetryAfter)) break;
    const long seconds = std::stol(result.error.substr(kRetryAfter.size()));
    // With the defaults, attempts 0 to 3 make four tries at most, and a wait of 61 s is refused at
    // once.
    if (attempt >= impl_->policy.maxRetries || seconds > impl_->policy.maxRetryAfter.count()) {
      result.error = "the server asks to wait " + std::to_string(seconds) + " s";
      break;
    }
    if (!impl_->WaitUnlessCancelled(std::chrono::seconds(seconds))) {
      result.error = kFetchCancelled;
      break;
    }
  }
  // A 429 or 503 without a readable Retry-After ends here too, after one attempt.
  if (result.status != 0 && result.status != kOk && result.status != kNotFound &&
      result.error.empty()) {
    result.error = "the server answered " + std::to_string(result.status);
  }
  impl_->Keep(url, result);
  {
    const std::lock_guard lock(impl_->mutex);
    impl_->inFlight.erase(url);
  }
  // Waiters for different addresses share this condition, so waking just one could pick a thread
  // that must go on waiting.
  impl_->done.notify_all();
  return result;
}

}  // namespace tilor::imagery
