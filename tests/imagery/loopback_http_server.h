#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of the imagery
// fetcher: each connection answers one request with what the handler says
// (status, headers, body), or holds the connection without answering until
// the server stops. Started by the constructor on a free port, stopped by the
// destructor, which waits for every connection's thread.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tilor::imagery::testing {

struct HttpAnswer {
  int status = 200;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  bool stall = false;       // never answer
  bool omitLength = false;  // no Content-Length: the body ends with the connection
};

class LoopbackHttpServer {
 public:
  // `handler` is called with the request's path and query, from the
  // connections' threads.
  explicit LoopbackHttpServer(std::function<HttpAnswer(const std::string& path)> handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:PORT"
  std::string Address() const;
  // How many requests each path got, and the User-Agent of the last.
  std::map<std::string, int> Hits() const;
  int TotalHits() const;
  std::string LastUserAgent() const;

 private:
  void Accept();
  void Serve(int connection);

  std::function<HttpAnswer(const std::string&)> handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::map<std::string, int> hits_;
  std::string userAgent_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace tilor::imagery::testing
