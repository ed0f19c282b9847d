#pragma once
// The first of the dispatcher's checks, made on the socket before Qt's parser buffers a
// request; Qt's HTTP server reads a whole request into memory before it hands it on, and
// holds a connection for as long as the client likes, so these checks cannot wait for the
// dispatcher's turn. A body over 1 MiB (declared, or sent chunked) or a head over 64 KiB
// is answered 413 or 431 at once and the rest of the request is read and dropped, never
// kept. A head that has not come whole within the head time, or a body that brings no byte
// for the body's silence time, is answered 408 and its connection closed; a connection
// with no request under way and no answer owed is closed after the idle time, and one whose
// request said so ("Connection: close", HTTP/1.0) once its answer is sent. Each connection
// is counted against the ConnectionLimits from its acceptance to its end; one over them is
// closed (over its address's share) or answered 503 (over the total) before Qt sees it.
// A connection handed over to the WebSocket server is left to it: no timer here ends it.
// Each phase sets its deadline; the guard's one timer wakes it no later than that, and
// never sleeps past the shorter of the head and body times, so that the deadlines a kept
// connection's requests set one after another (each later than the last wake-up) leave the
// timer as it is: a request costs no timer call, and a wake-up before the deadline only
// sleeps again.
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#if QT_CONFIG(ssl)
#include <QSslServer>
#endif

#include "server/api/http/ConnectionLimits.h"
#include "server/api/http/RequestHead.h"

namespace server {

inline constexpr qint64 kMaxBody = 1024 * 1024;
inline constexpr qint64 kMaxHead = 64 * 1024;

class BodyGuard : public QObject {
  Q_OBJECT
 public:
  // Counts the connection and watches it from now on, when the limits let it in; else
  // closes it (answered 503 when over the total) and false. `refused` learns each status
  // the guard answers.
  static bool admit(QTcpSocket* socket, std::shared_ptr<ConnectionLimits> limits,
                    std::function<void(int)> refused);
  // The guard of a socket, when it has one.
  static BodyGuard* of(QTcpSocket* socket);
  ~BodyGuard() override;

  // The request under way has been read whole and goes to the dispatcher, which owes it an
  // answer; its head. The next bytes begin a new one.
  RequestHead request_done();
  // An answer owed has been written; with `close`, the connection ends once it is sent.
  void answered(bool close);
  // The connection has become a WebSocket: its own pings and limits take over.
  void hand_over();

 private:
  BodyGuard(QTcpSocket* socket, std::shared_ptr<ConnectionLimits> limits,
            std::function<void(int)> refused);
  void take_bytes();
  // The phase's time limit runs from now.
  void set_deadline(std::chrono::milliseconds limit);
  // No time limit: an answer is owed, the connection waits for the server.
  void clear_deadline() { deadline_ = Clock::time_point::max(); }
  void sleep_from(std::chrono::steady_clock::time_point now);
  void wake();
  void time_out();
  // Waits the idle time when nothing is under way or owed.
  void rest();
  void refuse(int status, const QByteArray& reason, const QString& message);
  // Qt's reader gets no more bytes: what else the client sends is read and dropped.
  void drop_input();
  // Closes once what was written is sent; cut after a drain time if the client reads none.
  void end_connection();

  enum class Phase { Idle, Head, Body, Closing, HandedOver };
  using Clock = std::chrono::steady_clock;

  QTcpSocket* socket_;
  std::shared_ptr<ConnectionLimits> limits_;
  QString address_;
  std::function<void(int)> refused_;
  Phase phase_ = Phase::Head;  // a new connection has the head time to send its first head
  int owed_ = 0;               // answers owed to requests read whole
  qint64 received_ = 0;        // of the request under way
  std::string head_;           // its head, until the blank line has come
  RequestHead scanned_;        // once it has come
  qint64 head_size_ = -1;
  QTimer timer_;  // wakes the guard at or before the deadline
  Clock::time_point deadline_ = Clock::time_point::max();  // the phase's time limit
  Clock::time_point wakes_at_{};                           // when the timer is due
};

// A listening server whose every connection is admitted and watched by a BodyGuard before
// Qt's HTTP server reads from it; the connections refused never reach Qt.
template <typename Base>
class GuardedServer : public Base {
 public:
  GuardedServer(std::shared_ptr<ConnectionLimits> limits, std::function<void(int)> refused,
                QObject* parent = nullptr)
      : Base(parent), limits_(std::move(limits)), refused_(std::move(refused)) {}
  QTcpSocket* nextPendingConnection() override {
    while (QTcpSocket* socket = Base::nextPendingConnection()) {
      if (!BodyGuard::admit(socket, limits_, refused_)) continue;
      // An answer goes out as it is written: with Nagle's wait, a body written after its
      // head sat until the client's delayed acknowledgement, 40 ms on a kept connection.
      socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
      return socket;
    }
    return nullptr;
  }

 private:
  std::shared_ptr<ConnectionLimits> limits_;
  std::function<void(int)> refused_;
};

}  // namespace server
