#pragma once
// What the stream reads of a client's socket from its upgrade on, before Qt's WebSocket
// reader takes any of it: that every frame is masked (see ClientFrames), and when the
// client last sent anything at all (a pong or any other frame), so that a client silent
// past the limit is found.
//
// Qt's HTTP server hands an upgraded socket to its WebSocket server only after the
// dispatcher has answered, cutting every connection the socket had; the watch therefore
// starts on the next turn of the event loop, before the handshake is read. Its reader is
// then the socket's first readyRead slot, ahead of Qt's (a direct slot made with the
// WebSocket). Qt's reader may leave part of a frame in the socket, so the watch keeps
// count of the unread bytes it has already seen: after Qt's reader has run (`adopted`
// connects a slot behind it), those are all that is left in the socket, and at the next
// signal whatever lies beyond them is new.
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>

#include "server/api/http/ClientFrames.h"

namespace server {

class StreamWatch : public QObject {
  Q_OBJECT
 public:
  // Watches `socket` (and is its child) from the next turn of the event loop; `silent` is
  // signalled once nothing has come for `silence`.
  StreamWatch(QTcpSocket* socket, std::chrono::milliseconds silence);

  QTcpSocket* socket() const { return socket_; }
  // Qt's WebSocket now reads the socket: from here on, the watch counts what it leaves.
  void adopted();
  bool unmasked() const { return frames_.unmasked(); }

 signals:
  // A frame came without a mask; nothing after it is read.
  void unmasked_frame();
  void silent();

 private:
  void start();
  // The first readyRead slot: reads what has come since the last time.
  void take_bytes();
  // Behind Qt's reader: all that it left unread has been seen.
  void count_left();
  void read_frames(const QByteArray& bytes);

  QTcpSocket* socket_;
  ClientFrames frames_;
  QTimer silence_;
  qint64 head_ = 0;  // the upgrade request's head, still in the socket until the handshake
  qint64 seen_ = 0;  // the unread frame bytes in the socket already read here
};

}  // namespace server
