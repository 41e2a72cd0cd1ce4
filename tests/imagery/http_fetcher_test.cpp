// The fetcher of tile servers against a loopback server that misbehaves:
// every failure ends within its deadline with a message, waits are honoured,
// answers are capped, and the cache stays within its size.

#include "imagery/http_fetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "loopback_http_server.h"
#include "support/test_files.h"

namespace tilor::imagery {
namespace {

using testing::HttpAnswer;
using testing::LoopbackHttpServer;

// The bounds are small so that the failures below come quickly: a 5000-byte body passes the cap of
// 1000, and a server that stalls is given up after half a second. A test that needs other bounds
// changes the returned copy before it makes its fetcher.
FetchPolicy SmallPolicy(const std::string& cache = "") {
  FetchPolicy policy;
  policy.userAgent = "Tilor/test";
  policy.cacheFolder = cache;
  policy.deadline = std::chrono::milliseconds(500);
  policy.maxBodyBytes = 1000;
  // Lies between the waits the tests send. "Retry-After: 1" is waited out and the request
  // repeated, while "Retry-After: 3600" has to come back as an error after one request.
  policy.maxRetryAfter = std::chrono::seconds(2);
  return policy;
}

TEST(HttpFetcherTest, MisbehavingServersEndInAMessageWithinTheirBounds) {
  // Atomic because Fetch blocks the test's thread, so the handler runs on another.
  std::atomic<int> asked{0};
  LoopbackHttpServer server([&](const std::string& path) -> HttpAnswer {
    const int n = ++asked;
    if (path == "/stall") return {200, {}, "", true};
    if (path == "/error") return {500, {}, "broken"};
    if (path == "/large") return {200, {}, std::string(5000, 'x')};
    // The same 5000 bytes as /large with one more flag set. Both must end with the same words, so
    // the cap may not depend on how the answer is sent.
    if (path == "/large-unknown") return {200, {}, std::string(5000, 'x'), false, true};
    if (path == "/wait-long") return {429, {"Retry-After: 3600"}, ""};
    // The count makes each redirect lead to a new path, so the chain never returns to an address
    // already seen and only the limit on redirects can end it.
    if (path.starts_with("/loop")) return {302, {"Location: /loop" + std::to_string(n)}, ""};
    if (path == "/to-osm") return {301, {"Location: http://tile.openstreetmap.org/1/0/0.png"}, ""};
    return {404, {}, ""};
  });
  HttpFetcher fetcher(SmallPolicy());
  struct Case {
    std::string path;
    long status;  // 0: no answer
    std::string words;
    int requests;  // reaching the server
  };
  // An answer cut off by the deadline or by the size cap counts as none: status 0, although the
  // server said 200. A complete 500 or 429 keeps its status and is not repeated. The loop reaches
  // the server 4 times: the first request and the 3 redirects followed.
  for (const Case& c :
       {Case{"/stall", 0, "within", 1}, Case{"/error", 500, "500", 1},
        Case{"/large", 0, "larger", 1}, Case{"/large-unknown", 0, "larger", 1},
        Case{"/wait-long", 429, "wait 3600", 1}, Case{"/loop", 0, "3 redirects", 4}}) {
    SCOPED_TRACE(c.path);
    // One server serves all the cases and its count keeps growing, so each case looks at the
    // difference.
    const int before = server.TotalHits();
    const FetchResult result = fetcher.Fetch(server.Address() + c.path);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.error.find(c.words), std::string::npos) << result.error;
    EXPECT_EQ(server.TotalHits() - before, c.requests);
  }
}

TEST(HttpFetcherTest, ACancelEndsARequestUnderWayAndAWaitForRetry) {
  LoopbackHttpServer server([](const std::string& path) -> HttpAnswer {
    if (path == "/stall") return {200, {}, "", true};
    // The 50 s asked for lie below the 60 s allowed further down, so the fetcher starts to wait
    // instead of returning the 503 at once.
    return {503, {"Retry-After: 50"}, ""};
  });
  for (const std::string path : {"/stall", "/wait"}) {
    SCOPED_TRACE(path);
    std::atomic<bool> cancel{false};
    FetchPolicy policy = SmallPolicy();
    // Far beyond the cancel, so that only the cancel ends the fetch.
    policy.deadline = std::chrono::seconds(20);
    policy.maxRetryAfter = std::chrono::seconds(60);
    // The policy holds only a pointer. The flag is declared before the fetcher in this scope and
    // so outlives it.
    policy.cancel = &cancel;
    HttpFetcher fetcher(policy);
    const int before = server.TotalHits();
    std::thread canceller([&] {
      // Cancels only once the server has counted the request, so the cancel falls into the stalled
      // answer or the wait and not before the request was sent.
      while (server.TotalHits() == before)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      cancel.store(true);
    });
    const FetchResult result = fetcher.Fetch(server.Address() + path);
    // Joined before anything can leave the scope: destroying a thread that is still joinable ends
    // the program, and the thread uses locals of this loop.
    canceller.join();
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.error, kFetchCancelled);
    // One request in both cases: the cancelled wait must not be followed by the repeat.
    EXPECT_EQ(server.TotalHits() - before, 1);
  }
}

TEST(HttpFetcherTest, RetryAfterIsWaitedForAndTheRequestRepeated) {
  std::atomic<int> asked{0};
  LoopbackHttpServer server([&](const std::string&) -> HttpAnswer {
    // Only the first request is turned away; the repeat gets the tile. The wait of 1 s is longer
    // than the policy's deadline of 500 ms, so success also shows that waiting does not use up the
    // deadline.
    if (++asked == 1) return {429, {"Retry-After: 1"}, ""};
    return {200, {}, "tile"};
  });
  HttpFetcher fetcher(SmallPolicy());
  const FetchResult result = fetcher.Fetch(server.Address() + "/t");
  EXPECT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.body, "tile");
  EXPECT_EQ(asked.load(), 2);
  // The repeat counts as a request of its own, here as on the server.
  EXPECT_EQ(fetcher.Requests(), 2u);
}

TEST(HttpFetcherTest, AnswersAreKeptOnDiskWithinTheCapAndMissingTilesToo) {
  LoopbackHttpServer server([](const std::string& path) -> HttpAnswer {
    if (path == "/missing") return {404, {}, ""};
    // The body repeats the last character of the path, so a cached answer can be told from that of
    // another tile: "/t3" gives 900 times '3'.
    return {200, {}, std::string(900, path.back())};
  });
  tilor::testing::TemporaryFolder cache;
  FetchPolicy policy = SmallPolicy(cache.path() + "/imagery");
  // Twelve bodies of 900 bytes make 10800, more than twice the cap. At most five fit (4500 bytes),
  // so older answers have to go.
  policy.cacheCapBytes = 5000;
  {
    // Lives in its own block, so it is gone before the folder is measured and opened again.
    HttpFetcher fetcher(policy);
    for (int k = 0; k < 12; ++k) {
      EXPECT_TRUE(fetcher.Fetch(server.Address() + "/t" + std::to_string(k)).Ok());
    }
    // The missing tile is asked for last, which makes it the newest entry when room is needed.
    EXPECT_EQ(fetcher.Fetch(server.Address() + "/missing").status, 404);
    EXPECT_EQ(fetcher.Requests(), 13u);
  }
  uint64_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(policy.cacheFolder)) {
    bytes += entry.file_size();
  }
  EXPECT_LE(bytes, policy.cacheCapBytes);
  const int before = server.TotalHits();
  // A new fetcher on the same folder has nothing in memory from the first, so what it answers
  // without a request came from disk.
  HttpFetcher again(policy);
  const FetchResult latest = again.Fetch(server.Address() + "/t11");
  EXPECT_TRUE(latest.fromCache);
  // The last character of "/t11" is '1'.
  EXPECT_EQ(latest.body, std::string(900, '1'));
  EXPECT_TRUE(again.Fetch(server.Address() + "/missing").fromCache);
  EXPECT_EQ(server.TotalHits(), before);
  // The oldest answers made room: asked again, they go to the server.
  EXPECT_FALSE(again.Fetch(server.Address() + "/t0").fromCache);
}

TEST(HttpFetcherTest, OnlyOpenStreetMapsOwnHostsAreRefused) {
  struct Case {
    const char* url;
    bool refused;
  };
  // The host alone decides, whatever its case, a trailing dot, a user name or a port. It matches
  // whole labels from the right: a.tile.openstreetmap.org is refused, while notopenstreetmap.org,
  // openstreetmap.org.example.com and the name inside a path are not.
  for (const Case& c : {Case{"https://tile.openstreetmap.org/{z}/{x}/{y}.png", true},
                        Case{"http://a.tile.openstreetmap.org/1/2/3.png", true},
                        Case{"HTTPS://Tile.OpenStreetMap.ORG./1/2/3.png", true},
                        Case{"https://user@openstreetmap.org:443/x", true},
                        Case{"https://example.com/openstreetmap.org/{z}/{x}/{y}", false},
                        Case{"https://notopenstreetmap.org/{z}/{x}/{y}", false},
                        Case{"https://openstreetmap.org.example.com/{z}/{x}/{y}", false}}) {
    SCOPED_TRACE(c.url);
    const std::optional<std::string> refusal = BulkRefusal(c.url);
    EXPECT_EQ(refusal.has_value(), c.refused);
    if (refusal) {
      EXPECT_NE(refusal->find("forbid"), std::string::npos);
    }
  }
  // Fetch applies the same refusal by itself. The count of 0 shows that it does so before sending
  // anything, so the test needs no network.
  HttpFetcher fetcher(SmallPolicy());
  const FetchResult result = fetcher.Fetch("https://tile.openstreetmap.org/1/0/0.png");
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(fetcher.Requests(), 0u);
}

}  // namespace
}  // namespace tilor::imagery
