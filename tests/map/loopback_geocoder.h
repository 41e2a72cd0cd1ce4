#pragma once
// A place search server on 127.0.0.1 for the map tests: answers each search
// with the JSON list set for its text (an empty list for any other), an HTTP
// 500, text that is no JSON, a body too large for a list (announced, or
// compressed to a few kilobytes and sent in chunks without a length), or not
// at all;
// records each request with its headers and when it arrived.

#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <vector>

class LoopbackGeocoder : public QObject {
 public:
  enum class Answer { kPlaces, kError500, kGarbage, kHugeBody, kStall, kHugeChunkedBody };

  struct Request {
    QString query;  // the searched text, decoded
    QByteArray userAgent;
    QByteArray acceptLanguage;
    qint64 atMs = 0;  // since the server started
  };

  LoopbackGeocoder() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
    clock_.start();
  }
  ~LoopbackGeocoder() override {
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->disconnect(this);
  }

  QString Url() const {
    return QString("http://127.0.0.1:%1/search?q={query}&format=jsonv2&limit=8")
        .arg(server_.serverPort());
  }

  Answer answer = Answer::kPlaces;
  QHash<QString, QByteArray> places;  // the JSON answer for a searched text
  std::vector<Request> requests;
  // Of a chunked answer: all it would be, and how much of it was written.
  static constexpr qint64 kChunkedAnswerBytes = qint64{256} * 1024 * 1024;
  static constexpr qsizetype kChunkBytes = 64 * 1024;
  qint64 chunkedBytesSent = 0;

 private:
  void Accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  void Read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    qsizetype end;
    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
      const QList<QByteArray> lines = buffer.left(end).split('\n');
      buffer.remove(0, end + 4);
      Request request;
      const QUrl url(QString::fromLatin1(lines.value(0).split(' ').value(1)));
      request.query = QUrlQuery(url).queryItemValue("q", QUrl::FullyDecoded);
      request.atMs = clock_.elapsed();
      for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).toLower();
        if (name == "user-agent") request.userAgent = line.mid(colon + 1).trimmed();
        if (name == "accept-language") request.acceptLanguage = line.mid(colon + 1).trimmed();
      }
      requests.push_back(request);
      Respond(socket, request.query);
    }
  }

  void Respond(QTcpSocket* socket, const QString& query) {
    QByteArray status = "200 OK";
    QByteArray body;
    switch (answer) {
      case Answer::kStall:
        return;
      case Answer::kPlaces:
        body = places.value(query, "[]");
        break;
      case Answer::kError500:
        status = "500 Internal Server Error";
        body = R"({"error":"failed"})";
        break;
      case Answer::kGarbage:
        body = "<html>Service temporarily unavailable</html>";
        break;
      case Answer::kHugeBody:
        body = "[" + QByteArray(2 * 1024 * 1024, ' ') + "]";
        break;
      case Answer::kHugeChunkedBody:
        RespondInChunks(socket);
        return;
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body);
  }

  // No length announced: the size shows only as the chunks arrive. The
  // chunks are written as the client takes them, up to kChunkedAnswerBytes,
  // so that chunkedBytesSent tells how far the client let the answer come.
  void RespondInChunks(QTcpSocket* socket) {
    chunkedBytesSent = 0;
    socket->write(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
        "Connection: close\r\n\r\n");
    const auto more = [this, socket] {
      if (socket->state() != QAbstractSocket::ConnectedState) return;
      if (chunkedBytesSent >= kChunkedAnswerBytes || socket->bytesToWrite() > kChunkBytes) return;
      const QByteArray chunk(kChunkBytes, chunkedBytesSent == 0 ? '[' : ' ');
      socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
      chunkedBytesSent += chunk.size();
      if (chunkedBytesSent >= kChunkedAnswerBytes) socket->write("1\r\n]\r\n0\r\n\r\n");
    };
    connect(socket, &QTcpSocket::bytesWritten, this, more);
    more();
  }

  QTcpServer server_;
  QElapsedTimer clock_;
  QHash<QTcpSocket*, QByteArray> buffers_;
};
