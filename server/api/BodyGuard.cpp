#include "server/api/BodyGuard.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include "server/api/Reply.h"
#include "server/api/RequestHead.h"

namespace server {

namespace {

// How long a refused client may go on sending (dropped) before its link is cut.
constexpr int kDrainMs = 5000;

}  // namespace

BodyGuard::BodyGuard(QTcpSocket* socket, std::function<void(int)> refused)
    : QObject(socket), socket_(socket), refused_(std::move(refused)) {
  // Connected before Qt's HTTP server connects its own reader, so this one runs first.
  connect(socket, &QTcpSocket::readyRead, this, &BodyGuard::take_bytes);
}

void BodyGuard::watch(QTcpSocket* socket, std::function<void(int)> refused) {
  new BodyGuard(socket, std::move(refused));
}

BodyGuard* BodyGuard::of(QTcpSocket* socket) {
  return socket->findChild<BodyGuard*>(QString(), Qt::FindDirectChildrenOnly);
}

void BodyGuard::request_done() {
  received_ = 0;
  head_.clear();
  head_size_ = -1;
}

void BodyGuard::take_bytes() {
  // Qt's reader takes every byte at each signal, so what is there now arrived since.
  const qint64 fresh = socket_->bytesAvailable();
  received_ += fresh;
  if (head_size_ < 0) {
    const QByteArray bytes = socket_->peek(std::min(fresh, kMaxHead + 4));
    head_.append(bytes.constData(), std::size_t(bytes.size()));
    const std::optional<RequestHead> head = scan_head(head_);
    if (!head) {
      if (qint64(head_.size()) > kMaxHead)
        refuse(431, "Request Header Fields Too Large",
               QStringLiteral("the request's head is over 64 KiB"));
      return;
    }
    head_size_ = qint64(head->size);
    head_.clear();
    if (head->content_length && *head->content_length > std::uint64_t(kMaxBody)) {
      refuse(413, "Payload Too Large", QStringLiteral("the body is over 1 MiB"));
      return;
    }
  }
  if (received_ - head_size_ > kMaxBody)
    refuse(413, "Payload Too Large", QStringLiteral("the body is over 1 MiB"));
}

void BodyGuard::refuse(int status, const QByteArray& reason, const QString& message) {
  refused_(status);
  // Qt's reader gets no more bytes; the rest of the request is read and dropped until
  // the client, having read the answer, closes, or the drain time is up.
  disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
  socket_->skip(socket_->bytesAvailable());
  connect(socket_, &QTcpSocket::readyRead, this,
          [this] { socket_->skip(socket_->bytesAvailable()); });
  QTimer::singleShot(kDrainMs, this, [this] { socket_->abort(); });
  const QByteArray body =
      QJsonDocument(QJsonObject{{"error", message}}).toJson(QJsonDocument::Compact);
  QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
  for (const auto& [name, value] : security_headers()) answer += name + ": " + value + "\r\n";
  answer += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
  socket_->write(answer);
}

}  // namespace server
