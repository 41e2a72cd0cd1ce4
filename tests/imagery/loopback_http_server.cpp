/*
 * One thread polls the listening socket and starts a further thread for each connection it
 * accepts. That thread reads the request's head, records the path and User-Agent under the mutex,
 * then asks the handler for the answer and writes it. Stopping relies on a shared flag: the
 * polling loops look at it between waits, and stalled connections sleep on a condition variable
 * until it is set.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tilor::imagery::testing {
namespace {

// How often the acceptor looks whether the server is stopping.
constexpr int kPollMs = 50;
// A request's head is read up to this size.
constexpr size_t kMaxHead = 16 * 1024;

// One send may take only part of the bytes, so it repeats from where the last one ended.
// MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE that would
// end the test process; the rest is then dropped.
void SendAll(int socket, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::function<HttpAnswer(const std::string&)> handler)
    : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last, since the thread uses the listener, and a throw with a joinable thread would
  // terminate the process.
  acceptor_ = std::thread([this] { Accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    // Though the flag is atomic, it is set under the mutex: otherwise a stalled connection could
    // miss the notification between testing the flag and falling asleep.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  // The acceptor goes first: once it has ended, nothing adds to connections_, so the loop needs no
  // lock.
  acceptor_.join();
  for (std::thread& connection : connections_) connection.join();
  ::close(listener_);
}

std::string LoopbackHttpServer::Address() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::map<std::string, int> LoopbackHttpServer::Hits() const {
  const std::lock_guard lock(mutex_);
  return hits_;
}

int LoopbackHttpServer::TotalHits() const {
  const std::lock_guard lock(mutex_);
  int total = 0;
  for (const auto& [path, count] : hits_) total += count;
  return total;
}

std::string LoopbackHttpServer::LastUserAgent() const {
  const std::lock_guard lock(mutex_);
  return userAgent_;
}

void LoopbackHttpServer::Accept() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    const std::lock_guard lock(mutex_);
    connections_.emplace_back([this, connection] { Serve(connection); });
  }
}

void LoopbackHttpServer::Serve(int connection) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead && !stopping_) {
    pollfd waiting{connection, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
  }
  // In "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, giving the 6 characters "/a?b=1".
  const size_t space = head.find(' ');
  const size_t end = space == std::string::npos ? space : head.find(' ', space + 1);
  if (end == std::string::npos) {
    ::close(connection);
    return;
  }
  const std::string path = head.substr(space + 1, end - space - 1);
  // Lowering keeps the length, so an offset found here also fits head, where the value keeps its
  // case.
  std::string lower = head;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  {
    const std::lock_guard lock(mutex_);
    ++hits_[path];
    if (const size_t at = lower.find("\r\nuser-agent:"); at != std::string::npos) {
      const size_t start = at + 13;
      std::string value = head.substr(start, head.find("\r\n", start) - start);
      value.erase(0, value.find_first_not_of(' '));
      userAgent_ = value;
    }
  }
  // Called without the mutex, so handlers can run concurrently and may call Hits(), which already
  // counts this request.
  const HttpAnswer answer = handler_(path);
  if (answer.stall) {
    std::unique_lock lock(mutex_);
    stopped_.wait(lock, [&] { return stopping_.load(); });
    ::close(connection);
    return;
  }
  std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " Answer\r\n";
  for (const std::string& header : answer.headers) reply += header + "\r\n";
  if (!answer.omitLength) reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  reply += "Connection: close\r\n\r\n";
  reply += answer.body;
  SendAll(connection, reply);
  ::shutdown(connection, SHUT_WR);
  ::close(connection);
}

}  // namespace tilor::imagery::testing
