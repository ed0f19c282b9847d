#include "server/api/http/StreamWatch.h"

namespace server {

namespace {

constexpr char kEndOfHead[] = "\r\n\r\n";

}  // namespace

StreamWatch::StreamWatch(QTcpSocket* socket, std::chrono::milliseconds silence)
    : QObject(socket), socket_(socket) {
  silence_.setSingleShot(true);
  silence_.setInterval(silence);
  connect(&silence_, &QTimer::timeout, this, &StreamWatch::silent);
  QMetaObject::invokeMethod(this, &StreamWatch::start, Qt::QueuedConnection);
}

void StreamWatch::start() {
  // Qt's parser has read the whole head, then put it back for the WebSocket server, which
  // takes up to the first blank line as the handshake: the frames begin after it.
  const qint64 available = socket_->bytesAvailable();
  const QByteArray bytes = socket_->peek(available);
  const qsizetype end = bytes.indexOf(kEndOfHead);
  if (end < 0) return socket_->abort();  // a head whose lines end in a bare LF
  head_ = end + qsizetype(sizeof kEndOfHead) - 1;
  seen_ = available - head_;
  connect(socket_, &QTcpSocket::readyRead, this, &StreamWatch::take_bytes);
  silence_.start();
  read_frames(bytes.mid(head_));
}

void StreamWatch::adopted() {
  connect(socket_, &QTcpSocket::readyRead, this, &StreamWatch::count_left);
  count_left();
}

void StreamWatch::take_bytes() {
  const qint64 available = socket_->bytesAvailable();
  // Before the WebSocket is made, only the handshake takes bytes: the head, at once, just
  // before the WebSocket signals what follows it (with nothing new).
  if (head_ > 0 && available < head_ + seen_) head_ = 0;
  const qint64 fresh = available - head_ - seen_;
  if (fresh <= 0) return;
  silence_.start();
  seen_ += fresh;
  read_frames(socket_->peek(available).right(fresh));
}

void StreamWatch::count_left() {
  head_ = 0;
  seen_ = socket_->bytesAvailable();
}

void StreamWatch::read_frames(const QByteArray& bytes) {
  if (frames_.unmasked()) return;
  if (frames_.take(std::string_view(bytes.constData(), std::size_t(bytes.size())))) return;
  disconnect(socket_, &QTcpSocket::readyRead, this, nullptr);
  emit unmasked_frame();
}

}  // namespace server
