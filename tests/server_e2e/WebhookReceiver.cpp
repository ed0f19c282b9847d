/*
 * Listens on a loopback port the system picks and handles each connection in take, which runs on
 * every readyRead until one whole request has come; that request is then answered and the
 * connection closed.
 */
#include "WebhookReceiver.h"

#include <QJsonDocument>
#include <QTcpSocket>

namespace {
// A request larger than 1 MiB aborts the connection.
constexpr qsizetype kMaxRequest = 1 << 20;
}

WebhookReceiver::WebhookReceiver() {
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { take(socket); });
    }
  });
}

QString WebhookReceiver::url() const {
  return QStringLiteral("http://127.0.0.1:%1/hook").arg(server_.serverPort());
}

// Reads on until the head and the Content-Length's body have come.
void WebhookReceiver::take(QTcpSocket* socket) {
  if (socket->bytesAvailable() > kMaxRequest) return socket->abort();
  // peek leaves the bytes in the socket, so a partial request is read again in full at the next
  // readyRead.
  const QByteArray request = socket->peek(kMaxRequest);
  const qsizetype head_end = request.indexOf("\r\n\r\n");
  if (head_end < 0) return;
  qsizetype length = 0;
  for (const QByteArray& line : request.left(head_end).split('\n'))
    if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
  if (request.size() < head_end + 4 + length) return;
  // Drained so the request is not handled a second time.
  socket->readAll();
  if (refuse > 0) {
    --refuse;
    ++refused;
    socket->write(
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  } else {
    bodies.push_back(QJsonDocument::fromJson(request.mid(head_end + 4, length)).object());
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  }
  socket->disconnectFromHost();
}
