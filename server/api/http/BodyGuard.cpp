/*
 * Watches each admitted socket ahead of Qt's HTTP reader. take_bytes() peeks at the arriving bytes
 * to find the head and count the body, and request_done() and answered() move the phase from one
 * request to the next. One single-shot timer enforces each phase's deadline. A refusal writes a
 * raw answer, drops what else comes in and closes after a drain time.
 */
#include "server/api/http/BodyGuard.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "server/api/http/Reply.h"

namespace server {

namespace {

// How long a closed or refused client may go on sending (dropped), or leave its answer
// unread, before its link is cut.
constexpr std::chrono::milliseconds kDrain{5000};

// An answer written on the socket itself, for a request Qt's server never sees whole.
QByteArray raw_answer(int status, const QByteArray& reason, const QString& message) {
  const QByteArray body =
      QJsonDocument(QJsonObject{{"error", message}}).toJson(QJsonDocument::Compact);
  // Built by hand, as Qt's server never sees this request; "Connection: close" matches the closing
  // that follows.
  QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
  for (const auto& [name, value] : security_headers()) answer += name + ": " + value + "\r\n";
  return answer +
         "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

QString seconds(std::chrono::milliseconds time) {
  // Seconds with a fraction, e.g. 2500 ms gives "2.5".
  return QString::number(double(time.count()) / 1000);
}

}  // namespace

BodyGuard::BodyGuard(QTcpSocket* socket, std::shared_ptr<ConnectionLimits> limits,
                     std::function<void(int)> refused)
    : QObject(socket),
      socket_(socket),
      limits_(std::move(limits)),
      address_(socket->peerAddress().toString()),
      refused_(std::move(refused)) {
  // Connected before Qt's HTTP server connects its own reader, so this one runs first.
  connect(socket, &QTcpSocket::readyRead, this, &BodyGuard::take_bytes);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &BodyGuard::wake);
  set_deadline(limits_->rules().head_time);
}

// The guard is the socket's child, so it goes with the socket, and this release answers the admit
// that created it.
BodyGuard::~BodyGuard() { limits_->release(address_); }

bool BodyGuard::admit(QTcpSocket* socket, std::shared_ptr<ConnectionLimits> limits,
                      std::function<void(int)> refused) {
  switch (limits->admit(socket->peerAddress().toString())) {
    case ConnectionLimits::Admission::Admitted:
      new BodyGuard(socket, std::move(limits), std::move(refused));
      return true;
    case ConnectionLimits::Admission::OverAddress:
      socket->abort();
      socket->deleteLater();
      return false;
    case ConnectionLimits::Admission::OverTotal:
      // Over the total, the 503 is written and the socket freed once the client disconnects, or
      // cut after the drain time if it never does.
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QTimer::singleShot(kDrain, socket, [socket] {
        socket->abort();
        socket->deleteLater();
      });
      socket->write(raw_answer(503, "Service Unavailable",
                               QStringLiteral("the server holds %1 connections: try again later")
                                   .arg(limits->rules().total)));
      socket->disconnectFromHost();
      return false;
  }
  return false;
}

BodyGuard* BodyGuard::of(QTcpSocket* socket) {
  return socket->findChild<BodyGuard*>(QString(), Qt::FindDirectChildrenOnly);
}

RequestHead BodyGuard::request_done() {
  const RequestHead head = scanned_;
  received_ = 0;
  head_.clear();
  head_size_ = -1;
  scanned_ = {};
  // Closing and HandedOver are left as they are: a refusal or a handover already decided the
  // connection's end.
  if (phase_ == Phase::Head || phase_ == Phase::Body) {
    phase_ = Phase::Idle;
    clear_deadline();
  }
  // Requests read back to back may owe several answers; rest() starts the idle time only once each
  // one is written.
  ++owed_;
  return head;
}

void BodyGuard::answered(bool close) {
  owed_ = std::max(0, owed_ - 1);
  if (phase_ == Phase::Closing || phase_ == Phase::HandedOver) return;
  if (!close) return rest();
  drop_input();
  end_connection();
}

void BodyGuard::hand_over() {
  phase_ = Phase::HandedOver;
  clear_deadline();
  timer_.stop();
  disconnect(socket_, nullptr, this, nullptr);
}

void BodyGuard::rest() {
  if (phase_ == Phase::Idle && owed_ == 0) set_deadline(limits_->rules().idle_time);
}

void BodyGuard::take_bytes() {
  if (phase_ == Phase::Idle) {
    phase_ = Phase::Head;
    set_deadline(limits_->rules().head_time);
  } else if (phase_ == Phase::Body) {
    set_deadline(limits_->rules().body_silence);
  }
  // Qt's reader takes every byte at each signal, so what is there now arrived since.
  const qint64 fresh = socket_->bytesAvailable();
  received_ += fresh;
  if (head_size_ < 0) {
    // Peeks rather than reads, so Qt's reader still gets every byte; at most kMaxHead + 4 bytes a
    // signal, so head_ goes just past the limit before the 431.
    const QByteArray bytes = socket_->peek(std::min(fresh, kMaxHead + 4));
    head_.append(bytes.constData(), std::size_t(bytes.size()));
    const std::optional<RequestHead> head = scan_head(head_);
    if (!head) {
      if (qint64(head_.size()) > kMaxHead)
        refuse(431, "Request Header Fields Too Large",
               QStringLiteral("the request's head is over 64 KiB"));
      return;
    }
    scanned_ = *head;
    // With head_size_ no longer negative, later signals skip the scan and only count body bytes.
    head_size_ = qint64(head->size);
    head_.clear();
    phase_ = Phase::Body;
    set_deadline(limits_->rules().body_silence);
    if (head->content_length && *head->content_length > std::uint64_t(kMaxBody)) {
      refuse(413, "Payload Too Large", QStringLiteral("the body is over 1 MiB"));
      return;
    }
  }
  // Counts what came after the head, so a chunked or undeclared body is caught too: a 200-byte
  // head with 1,048,777 bytes received is 1,048,577 body bytes, one over, and answered 413.
  if (received_ - head_size_ > kMaxBody)
    refuse(413, "Payload Too Large", QStringLiteral("the body is over 1 MiB"));
}

void BodyGuard::set_deadline(std::chrono::milliseconds limit) {
  const Clock::time_point now = Clock::now();
  deadline_ = now + limit;
  // The timer restarts only for a nearer deadline; a later one is met when the running timer wakes
  // and sleeps again.
  if (!timer_.isActive() || deadline_ < wakes_at_) sleep_from(now);
}

void BodyGuard::sleep_from(Clock::time_point now) {
  const ConnectionRules& rules = limits_->rules();
  // With a 10 s head time and a 30 s body silence, an idle deadline 120 s away is slept in steps
  // of at most 10 s.
  const Clock::duration longest = std::min(rules.head_time, rules.body_silence);
  const Clock::duration sleep = std::min(deadline_ - now, longest);
  wakes_at_ = now + sleep;
  timer_.start(
      std::max(std::chrono::milliseconds(1), std::chrono::ceil<std::chrono::milliseconds>(sleep)));
}

void BodyGuard::wake() {
  const Clock::time_point now = Clock::now();
  if (now < deadline_) return sleep_from(now);
  time_out();
}

void BodyGuard::time_out() {
  // A client too slow is not waited for: its link closes once the answer is sent.
  switch (phase_) {
    case Phase::Head:
      refuse(408, "Request Timeout",
             QStringLiteral("the request's head did not come whole within %1 s")
                 .arg(seconds(limits_->rules().head_time)));
      return end_connection();
    case Phase::Body:
      refuse(408, "Request Timeout",
             QStringLiteral("the request's body brought no byte for %1 s")
                 .arg(seconds(limits_->rules().body_silence)));
      return end_connection();
    case Phase::Idle:
      return end_connection();
    case Phase::Closing:
      // The drain time ran out with the client still connected, so the link is cut.
      return socket_->abort();
    case Phase::HandedOver:
      return;
  }
}

void BodyGuard::refuse(int status, const QByteArray& reason, const QString& message) {
  refused_(status);
  // The rest of the request is dropped until the client, having read the answer, closes,
  // or the drain time is up.
  drop_input();
  phase_ = Phase::Closing;
  set_deadline(kDrain);
  // Once the phase is Closing, answered() leaves the connection alone; the timer now runs only the
  // drain time.
  socket_->write(raw_answer(status, reason, message));
}

void BodyGuard::drop_input() {
  // Every readyRead slot is disconnected, Qt's reader and the guard's own included, so the server
  // never sees the rest of the request.
  disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
  socket_->skip(socket_->bytesAvailable());
  connect(socket_, &QTcpSocket::readyRead, this,
          [this] { socket_->skip(socket_->bytesAvailable()); });
}

void BodyGuard::end_connection() {
  phase_ = Phase::Closing;
  // The drain deadline makes time_out() abort the socket if the close has not finished by then.
  set_deadline(kDrain);
  socket_->disconnectFromHost();
}

}  // namespace server
