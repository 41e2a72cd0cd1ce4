#pragma once
// A tile server on 127.0.0.1 for the map tests: answers every GET with a
// generated PNG (cacheable for a day), an HTTP 500, a broken image, or not at
// all, after an optional delay; records each request and how many
// connections and requests were open at once.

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
  enum class Answer { kPng, kError500, kBrokenImage, kStall };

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
      QTimer::singleShot(delayMs, this, [this, socket = QPointer<QTcpSocket>(socket)] {
        if (socket) Respond(socket);
      });
    }
  }

  void Respond(QTcpSocket* socket) {
    --openRequests;
    --pending_[socket];
    QByteArray body;
    QByteArray status = "200 OK";
    if (answer == Answer::kPng) {
      QImage image(256, 256, QImage::Format_RGB32);
      image.fill(QColor(170, 211, 223));
      QBuffer buffer(&body);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
    } else if (answer == Answer::kBrokenImage) {
      body = "\x89PNG this is no image";
    } else {
      status = "500 Internal Server Error";
      body = "failed";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: " +
                  QByteArray::number(body.size()) +
                  "\r\nCache-Control: max-age=86400\r\nConnection: keep-alive\r\n\r\n" + body);
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QHash<QTcpSocket*, int> pending_;
};
