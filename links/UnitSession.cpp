#include "links/UnitSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTimer>

namespace cli {

namespace {
constexpr quint16 kControlPort = 23;
// How long a unit must be quiet before text without a line end counts as a reply.
constexpr int kTailQuietMs = 250;
}

UnitSession::UnitSession(const QString& address, int timeout_ms) : address_(address), timeout_ms_(timeout_ms) {
  socket_.setProxy(QNetworkProxy::NoProxy);
  connect(&socket_, &QTcpSocket::readyRead, this, &UnitSession::take_bytes);
  connect(&socket_, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::UnconnectedState) take_tail();  // the unit's last words
    emit changed();
  });
  tail_quiet_.setSingleShot(true);
  tail_quiet_.setInterval(kTailQuietMs);
  connect(&tail_quiet_, &QTimer::timeout, this, [this] {
    take_tail();
    emit changed();
  });
  limit_.setSingleShot(true);
  limit_.setTimerType(Qt::PreciseTimer);
}

UnitSession::~UnitSession() { socket_.disconnect(this); }

bool UnitSession::open() {
  socket_.connectToHost(QHostAddress(address_), kControlPort);
  const bool connected =
      wait_until([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, timeout_ms_);
  if (connected) {
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
  }
  error_ = socket_.state() == QAbstractSocket::UnconnectedState
               ? QStringLiteral("cannot connect to port 23: ") + socket_.errorString()
               : QStringLiteral("no connection on port 23 within %1 s").arg(timeout_ms_ / 1000.0);
  socket_.abort();
  return false;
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

std::optional<std::string> UnitSession::await_reply(const mosaic::ReplyLayout& layout) {
  return await_reply(layout, timeout_ms_);
}

std::optional<std::string> UnitSession::await_reply(const mosaic::ReplyLayout& layout, int ms) {
  std::optional<std::string> found;
  auto take_match = [&] {
    while (!found && !lines_.empty()) {
      if (mosaic::has_keyword(lines_.front(), layout)) found = lines_.front();
      lines_.pop_front();
    }
    return found.has_value();
  };
  if (wait_until(take_match, ms)) return found;
  error_ =
      socket_.state() == QAbstractSocket::ConnectedState
          ? QStringLiteral("no \"%1\" reply within %2 s")
                .arg(QString::fromLatin1(layout.keyword.data(), qsizetype(layout.keyword.size())))
                .arg(ms / 1000.0)
          : QStringLiteral("the unit closed the link");
  return std::nullopt;
}

std::vector<std::string> UnitSession::collect(int quiet_ms) {
  QEventLoop loop;
  QTimer quiet;
  quiet.setSingleShot(true);
  QTimer limit;
  limit.setSingleShot(true);
  connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(this, &UnitSession::changed, &loop, [&] {
    if (socket_.state() != QAbstractSocket::ConnectedState) loop.quit();
    quiet.start(quiet_ms);
  });
  quiet.start(quiet_ms);
  limit.start(timeout_ms_);
  loop.exec();

  take_tail();
  std::vector<std::string> lines(lines_.begin(), lines_.end());
  lines_.clear();
  return lines;
}

void UnitSession::close() {
  if (socket_.state() == QAbstractSocket::ConnectedState) {
    socket_.disconnectFromHost();  // after the pending bytes are written
    wait_until([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, timeout_ms_);
  }
  socket_.abort();
}

void UnitSession::take_bytes() {
  const QByteArray bytes = socket_.readAll();
  for (std::string& line : stream_.take(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
    lines_.push_back(std::move(line));
  // A reply cut between two reads waits for its rest; a unit that never ends its
  // replies has them taken once it has been quiet for a while.
  if (stream_.has_tail()) {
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

bool UnitSession::wait_until(const std::function<bool()>& done, int ms) {
  // Each pass blocks until the next event; the timer only makes sure a pass comes when
  // the time is up and nothing else happens. No loop is entered and left per reply: its
  // quit() would wake the dispatcher once more for every line.
  const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
  limit_.start(ms);
  while (!done() && socket_.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  limit_.stop();
  return done();
}

}  // namespace cli
