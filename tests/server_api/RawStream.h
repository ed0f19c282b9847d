#pragma once
// A stream client written by hand on a plain TCP link, for what Qt's own client never
// does: send a frame without a mask, stay silent when pinged, stop reading. It reads the
// server's frames itself (a server's frames carry no mask).
#include <QByteArray>
#include <QTcpSocket>

namespace server_test {

// A frame as a client sends it, with a mask (or without one, when `masked` is false).
QByteArray client_frame(int opcode, const QByteArray& payload, bool masked = true);

inline constexpr int kTextFrame = 0x1;
inline constexpr int kCloseFrame = 0x8;
inline constexpr int kPingFrame = 0x9;
inline constexpr int kPongFrame = 0xA;

class RawStream {
 public:
  struct Frame {
    int opcode = -1;  // -1: the link ended first
    QByteArray payload;
    int close_code() const;  // of a close frame
  };

  // Sends the upgrade of the stream on `port` with `headers` (whole lines) and the query
  // `query`, and `after` in the same write; true once the server has answered 101. With
  // `read_buffer` above 0 the client takes no more than that from the link until
  // `read_on`: the server's messages pile up in the kernel's buffers, then in its own.
  bool open(quint16 port, const QByteArray& query, const QByteArray& headers,
            const QByteArray& after = {}, qint64 read_buffer = 0);
  void send(const QByteArray& bytes) { socket_.write(bytes); }
  // The next frame of one of `opcodes` (any, when empty), the others skipped.
  Frame next(std::initializer_list<int> opcodes = {});
  // Reads all that comes again, after `open`'s `read_buffer`.
  void read_on() { socket_.setReadBufferSize(0); }
  // Bytes of frames read so far.
  qint64 received() const { return received_; }

 private:
  // The first whole frame in what has been read, taken from it.
  bool take_frame(Frame& frame);

  QTcpSocket socket_;
  QByteArray read_;
  qint64 received_ = 0;
};

}  // namespace server_test
