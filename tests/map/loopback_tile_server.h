#pragma once
// A tile server on 127.0.0.1 for the map tests: answers every GET with a
// generated PNG (cacheable for a day), an HTTP 500, a broken image, not at
// all, one byte at a time, a redirect (a chain that ends in a PNG, or a loop),
// a request to pause (429 or 503 with Retry-After) or a huge body, after an optional delay; records
// each request, how many connections and requests were open at once, and the body bytes it sent.

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <vector>

class LoopbackTileServer : public QObject {
 public:
  enum class Answer {
    kPng,
    kError500,
    kBrokenImage,
    kStall,
    kDrip,          // a long body, one byte every dripIntervalMs
    kRedirect,      // redirectHops redirects, then the PNG
    kRedirectLoop,  // a redirect to the same address, for ever
    kPause,         // pauseStatus with Retry-After: retryAfter
    kHugeBody,      // hugeBodyBytes of body, its length announced or not
  };

  struct Request {
    QByteArray path;
    QByteArray userAgent;
  };

  LoopbackTileServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
  }
  ~LoopbackTileServer() override {
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->disconnect(this);
  }

  QString UrlTemplate() const {
    return QString("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server_.serverPort());
  }

  Answer answer = Answer::kPng;
  int delayMs = 0;
  int dripIntervalMs = 100;
  int redirectHops = 0;
  int pauseStatus = 429;
  QByteArray retryAfter = "120";
  qint64 hugeBodyBytes = 200LL * 1024 * 1024;
  bool announceLength = true;
  qint64 bodyBytesSent = 0;

  std::vector<Request> requests;
  int openConnections = 0;
  int maxOpenConnections = 0;
  int openRequests = 0;
  int maxOpenRequests = 0;

 private:
  void Accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      maxOpenConnections = std::max(maxOpenConnections, ++openConnections);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        --openConnections;
        openRequests -= pending_.value(socket, 0);
        pending_.remove(socket);
        socket->deleteLater();
      });
    }
  }

  void Read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    qsizetype end;
    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
      const QByteArray head = buffer.left(end);
      buffer.remove(0, end + 4);
      Request request;
      const QList<QByteArray> lines = head.split('\n');
      request.path = lines.value(0).split(' ').value(1);
      for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("user-agent:")) request.userAgent = line.mid(11).trimmed();
      }
      requests.push_back(request);
      maxOpenRequests = std::max(maxOpenRequests, ++openRequests);
      ++pending_[socket];
      if (answer == Answer::kStall) continue;
      QTimer::singleShot(delayMs, this,
                         [this, socket = QPointer<QTcpSocket>(socket), path = request.path] {
                           if (socket) Respond(socket, path);
                         });
    }
  }

  void Respond(QTcpSocket* socket, const QByteArray& path) {
    --openRequests;
    --pending_[socket];
    Send(socket, answer, path);
  }

  void Send(QTcpSocket* socket, Answer kind, const QByteArray& path) {
    switch (kind) {
      case Answer::kDrip:
        return Drip(socket);
      case Answer::kRedirect:
      case Answer::kRedirectLoop:
        return Redirect(socket, kind, path);
      case Answer::kPause:
        socket->write("HTTP/1.1 " + QByteArray::number(pauseStatus) + " Wait\r\nRetry-After: " +
                      retryAfter + "\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n");
        return;
      case Answer::kHugeBody:
        return SendHugeBody(socket);
      default:
        break;
    }
    QByteArray body;
    QByteArray status = "200 OK";
    if (kind == Answer::kPng) {
      body = Png(256);
    } else if (kind == Answer::kBrokenImage) {
      body = "\x89PNG this is no image";
    } else {
      status = "500 Internal Server Error";
      body = "failed";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: " +
                  QByteArray::number(body.size()) +
                  "\r\nCache-Control: max-age=86400\r\nConnection: keep-alive\r\n\r\n" + body);
  }

  // Made once for each size.
  QByteArray Png(int side) {
    QByteArray& png = pngs_[side];
    if (!png.isEmpty()) return png;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(170, 211, 223));
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
  }

  // Announces a body of 100 kB and sends one byte of it at a time.
  void Drip(QTcpSocket* socket) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [this, socket] {
      socket->write("x");
      ++bodyBytesSent;
    });
    timer->start(dripIntervalMs);
  }

  // To the next hop of the chain (the query counts the hops), or to itself.
  void Redirect(QTcpSocket* socket, Answer kind, const QByteArray& path) {
    const qsizetype query = path.indexOf("?hop=");
    const int hop = query < 0 ? 0 : path.mid(query + 5).toInt();
    QByteArray location = path;
    if (kind == Answer::kRedirect) {
      if (hop >= redirectHops) return Send(socket, Answer::kPng, path);
      location = path.left(query < 0 ? path.size() : query) + "?hop=" + QByteArray::number(hop + 1);
    }
    socket->write("HTTP/1.1 302 Found\r\nLocation: " + location +
                  "\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n");
  }

  // Sends the body in blocks as fast as the client takes them.
  void SendHugeBody(QTcpSocket* socket) {
    socket->write(announceLength
                      ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                            QByteArray::number(hugeBodyBytes) + "\r\n\r\n"
                      : QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                   "Connection: close\r\n\r\n"));
    const auto sendMore = [this, socket] {
      constexpr qint64 kBlock = 64 * 1024;
      while (socket->bytesToWrite() < 4 * kBlock && bodyBytesSent < hugeBodyBytes) {
        socket->write(QByteArray(kBlock, 'x'));
        bodyBytesSent += kBlock;
      }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, sendMore);
    sendMore();
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QHash<QTcpSocket*, int> pending_;
  QHash<int, QByteArray> pngs_;
};
