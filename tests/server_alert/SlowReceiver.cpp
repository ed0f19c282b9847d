/*
 * A loopback HTTP server that answers each whole request badly, in the way chosen at construction.
 * Each connection's readyRead peeks until the head and its declared body have come. Then answer
 * writes a status line and either starts the shared trickle timer, which writes one byte every 20
 * ms, or begins the huge body, which write_more tops up on every bytesWritten. sent adds up the
 * bytes each link took, and ended turns true at disconnect, which also stops the timer.
 */
#include "SlowReceiver.h"

#include <QTcpSocket>

namespace {

constexpr qint64 kHugeBody = 100 * 1024 * 1024;
constexpr qint64 kChunk = 64 * 1024;

}  // namespace

SlowReceiver::SlowReceiver(Answer how) : answer_(how) {
  // Port 0 lets the system choose a free port, which url reads back.
  server_.listen(QHostAddress::LocalHost, 0);
  trickle_.setInterval(20);
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        ended = true;
        trickle_.stop();
        socket->deleteLater();
      });
      QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 bytes) {
        sent += bytes;
        if (answer_ == Answer::kHugeBody) write_more(socket);
      });
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        const QByteArray request = socket->peek(socket->bytesAvailable());
        const qsizetype head_end = request.indexOf("\r\n\r\n");
        if (head_end < 0) return;
        // The search runs on the lowered request, so the header name's case does not matter; 15 is
        // the length of content-length:, and no header means a body of 0 bytes.
        const qsizetype at = request.toLower().indexOf("content-length:");
        const qsizetype length =
            at < 0
                ? 0
                : request.mid(at + 15, request.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        // Peeking leaves the bytes buffered, so a later readyRead sees the whole request again
        // until it is complete.
        if (request.size() < head_end + 4 + length) return;
        socket->readAll();
        answer(socket);
      });
    }
  });
}

QString SlowReceiver::url() const {
  return QStringLiteral("http://127.0.0.1:%1/hook").arg(server_.serverPort());
}

void SlowReceiver::answer(QTcpSocket* socket) {
  switch (answer_) {
    case Answer::kHeadTrickled:
      socket->write("HTTP/1.1 200 OK\r\nX-Slow: ");
      break;
    case Answer::kBodyTrickled:
      socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
      break;
    case Answer::kHugeBody:
      socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kHugeBody) +
                    "\r\n\r\n");
      left_ = kHugeBody;
      return write_more(socket);
  }
  // With the socket as context, the timer's writes end when the socket is deleted.
  QObject::connect(&trickle_, &QTimer::timeout, socket, [socket] { socket->write("a"); });
  trickle_.start();
}

void SlowReceiver::write_more(QTcpSocket* socket) {
  // At most four chunks, 256 KiB, are kept queued; bytesWritten calls this again as they drain.
  while (left_ > 0 && socket->bytesToWrite() < 4 * kChunk) {
    const qint64 size = std::min(left_, kChunk);
    socket->write(QByteArray(size, 'b'));
    left_ -= size;
  }
}
