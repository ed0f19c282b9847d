#pragma once
// One control link to a unit's port 23: connect, send command lines, and wait for the
// reply that answers them (a reply without its line end counts once the unit is quiet).
// Every wait is a coroutine that goes on when a byte, the link's end or the time-out
// arrives; nothing blocks, so any number of sessions wait at once in one event loop.
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <coroutine>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "links/Task.h"
#include "protocol/control/ReplyFields.h"
#include "protocol/control/ReplyStream.h"

namespace links {

class UnitSession : public QObject {
  Q_OBJECT
 public:
  // `timeout_ms` bounds the connect and each wait for a reply.
  UnitSession(const QString& address, int timeout_ms);
  // The socket closes its link as it goes and reports that; by then the timers its
  // handlers touch are gone, so its signals are cut first.
  ~UnitSession() override;

  // Connects; false with error() set when the unit does not accept within the time-out.
  Task<bool> open();

  // Writes the text and CR LF. False with error() set when the link is gone.
  bool send(const std::string& text);

  // The next reply line that carries the layout's keyword; lines before it are dropped.
  // Nothing, with error() set, when it does not come within the time-out (or `ms`).
  Task<std::optional<std::string>> await_reply(const mosaic::ReplyLayout& layout);
  Task<std::optional<std::string>> await_reply(const mosaic::ReplyLayout& layout, int ms);

  // Every line that arrives until the unit has been quiet for `quiet_ms` (or the
  // time-out has passed), an unended last line included.
  Task<std::vector<std::string>> collect(int quiet_ms);

  // Lets the written bytes go out, then closes the link; true once it is closed.
  Task<bool> close();
  // Drops the link at once; a wait under way ends.
  void abort() { socket_.abort(); }

  bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  // Drops the lines taken in so far: what a unit says while nothing is asked of it, which
  // a link kept open for long must not hoard.
  void drop_lines() { lines_.clear(); }

  const QString& error() const { return error_; }
  // Adds what the caller knows about the failure to error().
  void add_to_error(const QString& text) { error_ += text; }

 signals:
  void changed();  // bytes arrived, or the link's state moved

 private:
  void take_bytes();
  // Text kept without its line end, as a line of its own.
  void take_tail();
  // Awaited: the coroutine goes on once `done()` holds, the link is gone, or `ms` pass,
  // and is told whether `done()` holds.
  class Wait;
  Wait until(std::function<bool()> done, int ms);
  // Ends the wait under way when it is over (`time_up`: its time has passed).
  void wake(bool time_up);

  struct Waiting {
    std::function<bool()> done;
    std::coroutine_handle<> coroutine;
  };

  QString address_;
  int timeout_ms_;
  QTcpSocket socket_;
  mosaic::ReplyStream stream_;
  std::deque<std::string> lines_;
  QString error_;
  std::optional<Waiting> waiting_;
  QTimer limit_;       // ends a wait whose time is up
  QTimer tail_quiet_;  // runs while text without a line end is kept
};

}  // namespace links
