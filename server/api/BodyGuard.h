#pragma once
// The first of the dispatcher's checks, made on the socket before Qt's parser buffers a
// request: a body over 1 MiB (declared, or sent chunked) or a head over 64 KiB is
// answered 413 or 431 at once and the rest of the request is read and dropped, never
// kept. Qt's HTTP server reads a whole request into memory before it hands it on, so
// this check cannot wait for the dispatcher's turn.
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>

#if QT_CONFIG(ssl)
#include <QSslServer>
#endif

namespace server {

inline constexpr qint64 kMaxBody = 1024 * 1024;
inline constexpr qint64 kMaxHead = 64 * 1024;

class BodyGuard : public QObject {
  Q_OBJECT
 public:
  // Watches the socket from now on; `refused` learns each status it answers.
  static void watch(QTcpSocket* socket, std::function<void(int)> refused);
  // The guard of a socket, when it has one.
  static BodyGuard* of(QTcpSocket* socket);

  // The request under way has been read whole: the next bytes begin a new one.
  void request_done();

 private:
  BodyGuard(QTcpSocket* socket, std::function<void(int)> refused);
  void take_bytes();
  void refuse(int status, const QByteArray& reason, const QString& message);

  QTcpSocket* socket_;
  std::function<void(int)> refused_;
  qint64 received_ = 0;  // of the request under way
  std::string head_;     // its head, until the blank line has come
  qint64 head_size_ = -1;
};

// A listening server whose every connection is watched by a BodyGuard before Qt's HTTP
// server reads from it.
template <typename Base>
class GuardedServer : public Base {
 public:
  explicit GuardedServer(std::function<void(int)> refused, QObject* parent = nullptr)
      : Base(parent), refused_(std::move(refused)) {}
  QTcpSocket* nextPendingConnection() override {
    QTcpSocket* socket = Base::nextPendingConnection();
    if (socket) BodyGuard::watch(socket, refused_);
    return socket;
  }

 private:
  std::function<void(int)> refused_;
};

}  // namespace server
