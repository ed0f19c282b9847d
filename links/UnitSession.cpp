/*
 * Wraps one TCP link to the unit's port 23: incoming bytes are split into lines on a queue, and
 * each wait parks one coroutine with its condition. The changed signal calls wake(false) and the
 * limit timer calls wake(true); the resumption is posted to the event loop. waiting_ holds a
 * single wait, so a session runs one flow at a time. An unended reply becomes a line after 250 ms
 * of quiet or when the link closes.
 */
#include "links/UnitSession.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTimer>

namespace links {

namespace {
constexpr quint16 kControlPort = 23;
// How long a unit must be quiet before text without a line end counts as a reply.
constexpr int kTailQuietMs = 250;
}  // namespace

class UnitSession::Wait {
 public:
  Wait(UnitSession& session, std::function<bool()> done, int ms)
      : session_(session), done_(std::move(done)), ms_(ms) {}
  // No suspension when the condition already holds or the link is gone, so a wait never parks
  // where no signal would wake it.
  bool await_ready() const {
    return done_() || session_.socket_.state() == QAbstractSocket::UnconnectedState;
  }
  void await_suspend(std::coroutine_handle<> coroutine) {
    // The limit restarts for each wait, so `ms` counts from this suspension.
    session_.waiting_ = Waiting{done_, coroutine};
    session_.limit_.start(ms_);
  }
  bool await_resume() const { return done_(); }

 private:
  UnitSession& session_;
  std::function<bool()> done_;
  int ms_;
};

UnitSession::UnitSession(const QString& address, int timeout_ms)
    : address_(address), timeout_ms_(timeout_ms) {
  socket_.setProxy(QNetworkProxy::NoProxy);
  connect(&socket_, &QTcpSocket::readyRead, this, &UnitSession::take_bytes);
  connect(&socket_, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::UnconnectedState) take_tail();  // the unit's last words
    emit changed();
  });
  // Each byte arrival or state move checks the parked wait's condition again.
  connect(this, &UnitSession::changed, this, [this] { wake(false); });
  tail_quiet_.setSingleShot(true);
  tail_quiet_.setInterval(kTailQuietMs);
  connect(&tail_quiet_, &QTimer::timeout, this, [this] {
    take_tail();
    emit changed();
  });
  limit_.setSingleShot(true);
  limit_.setTimerType(Qt::PreciseTimer);
  connect(&limit_, &QTimer::timeout, this, [this] { wake(true); });
}

UnitSession::~UnitSession() { socket_.disconnect(this); }

Task<bool> UnitSession::open() {
  socket_.connectToHost(QHostAddress(address_), kControlPort);
  const bool connected = co_await until(
      [this] { return socket_.state() == QAbstractSocket::ConnectedState; }, timeout_ms_);
  if (connected) {
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    co_return true;
  }
  // Still connecting when the limit passes means a time-out (5000 ms reads "within 5 s"); an
  // unconnected socket means the connect itself failed.
  error_ = socket_.state() == QAbstractSocket::UnconnectedState
               ? QStringLiteral("cannot connect to port 23: ") + socket_.errorString()
               : QStringLiteral("no connection on port 23 within %1 s").arg(timeout_ms_ / 1000.0);
  socket_.abort();
  co_return false;
}

bool UnitSession::send(const std::string& text) {
  if (socket_.state() != QAbstractSocket::ConnectedState) {
    error_ = QStringLiteral("the unit closed the link");
    return false;
  }
  socket_.write(QByteArray::fromStdString(text + "\r\n"));
  socket_.flush();  // out now, not at the event loop's next turn
  return true;
}

Task<std::optional<std::string>> UnitSession::await_reply(const mosaic::ReplyLayout& layout) {
  return await_reply(layout, timeout_ms_);
}

Task<std::optional<std::string>> UnitSession::await_reply(const mosaic::ReplyLayout& layout,
                                                          int ms) {
  std::optional<std::string> found;
  // Drops queued lines up to and including the first one with the keyword, so later lines stay
  // queued for the next wait; the check runs again on each wake.
  auto take_match = [&] {
    while (!found && !lines_.empty()) {
      if (mosaic::has_keyword(lines_.front(), layout)) found = lines_.front();
      lines_.pop_front();
    }
    return found.has_value();
  };
  const bool matched = co_await until(take_match, ms);
  if (matched) co_return found;
  error_ =
      socket_.state() == QAbstractSocket::ConnectedState
          ? QStringLiteral("no \"%1\" reply within %2 s")
                .arg(QString::fromLatin1(layout.keyword.data(), qsizetype(layout.keyword.size())))
                .arg(ms / 1000.0)
          : QStringLiteral("the unit closed the link");
  co_return std::nullopt;
}

Task<std::vector<std::string>> UnitSession::collect(int quiet_ms) {
  QTimer quiet;
  quiet.setSingleShot(true);
  bool quiet_over = false;
  // The timer and flag live in the coroutine frame, which stays alive while it is suspended, so
  // capturing them by reference holds until the wait ends.
  connect(&quiet, &QTimer::timeout, this, [&] {
    quiet_over = true;
    wake(false);
  });
  // Every changed signal restarts the quiet timer, so the wait ends only after `quiet_ms` with no
  // bytes or state moves, capped by the session time-out.
  const auto restart = connect(this, &UnitSession::changed, &quiet, [&] { quiet.start(quiet_ms); });
  quiet.start(quiet_ms);
  co_await until([&] { return quiet_over || socket_.state() != QAbstractSocket::ConnectedState; },
                 timeout_ms_);
  disconnect(restart);

  take_tail();
  std::vector<std::string> lines(lines_.begin(), lines_.end());
  lines_.clear();
  co_return lines;
}

Task<bool> UnitSession::close() {
  bool closed = true;
  if (socket_.state() == QAbstractSocket::ConnectedState) {
    socket_.disconnectFromHost();  // after the pending bytes are written
    closed = co_await until([this] { return socket_.state() == QAbstractSocket::UnconnectedState; },
                            timeout_ms_);
  }
  // Runs after a clean close too, so a close that times out still drops the link.
  socket_.abort();
  co_return closed;
}

void UnitSession::take_bytes() {
  const QByteArray bytes = socket_.readAll();
  for (std::string& line :
       stream_.take(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
    lines_.push_back(std::move(line));
  // A reply cut between two reads waits for its rest; a unit that never ends its
  // replies has them taken once it has been quiet for a while.
  if (stream_.has_tail()) {
    // start() restarts the interval, so each new partial chunk pushes the 250 ms deadline back.
    tail_quiet_.start();
  } else {
    tail_quiet_.stop();
  }
  emit changed();
}

void UnitSession::take_tail() {
  tail_quiet_.stop();
  if (auto tail = stream_.flush_tail()) lines_.push_back(std::move(*tail));
}

UnitSession::Wait UnitSession::until(std::function<bool()> done, int ms) {
  return Wait(*this, std::move(done), ms);
}

void UnitSession::wake(bool time_up) {
  if (!waiting_) return;
  // A wake from data or a state change resumes only when the condition holds or the link is gone;
  // a time-up wake always resumes.
  if (!time_up && !waiting_->done() && socket_.state() != QAbstractSocket::UnconnectedState) return;
  const std::coroutine_handle<> coroutine = waiting_->coroutine;
  // Cleared before the resume so that the resumed coroutine can park a new wait.
  waiting_.reset();
  limit_.stop();
  // Not from within the socket's signal: the coroutine may end the session.
  QTimer::singleShot(0, this, [coroutine] { coroutine.resume(); });
}

}  // namespace links
