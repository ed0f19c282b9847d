/*
 * Builds client frames by hand and reads the server's frames off a plain TCP socket. open sends
 * the upgrade request and keeps any bytes that follow the 101 head in read_. next then pumps the
 * event loop, appending socket data to read_ and peeling whole frames off its front with
 * take_frame, which also adds their sizes to received_. read_ holds only frame bytes once open has
 * stripped the head, so next is of use only after open has succeeded.
 */
#include "RawStream.h"

#include <QtEndian>
#include <algorithm>

#include "EventPump.h"

namespace server_test {

// The first byte sets FIN with the opcode. A payload under 126 bytes puts its length in the second
// byte; a larger one puts 126 there, then a 16-bit length. For example, a masked 300-byte payload
// gives 0xFE, then 0x01 and 0x2C.
QByteArray client_frame(int opcode, const QByteArray& payload, bool masked) {
  QByteArray frame(1, char(0x80 | opcode));
  const char mask_bit = masked ? char(0x80) : char(0);
  if (payload.size() < 126) {
    frame += char(mask_bit | char(payload.size()));
  } else {
    frame += char(mask_bit | 126);
    frame += char(payload.size() >> 8);
    frame += char(payload.size() & 0xff);
  }
  if (!masked) return frame + payload;
  const char key[4] = {0x11, 0x22, 0x33, 0x44};
  frame.append(key, 4);
  // Byte k is XORed with key byte k mod 4, which is what the server undoes.
  for (qsizetype k = 0; k < payload.size(); ++k) frame += char(payload[k] ^ key[k % 4]);
  return frame;
}

int RawStream::Frame::close_code() const {
  // The close code is the payload's first two bytes, big-endian; -1 stands for a close frame that
  // carries no code.
  return payload.size() < 2 ? -1 : qFromBigEndian<quint16>(payload.constData());
}

bool RawStream::open(quint16 port, const QByteArray& query, const QByteArray& headers,
                     const QByteArray& after, qint64 read_buffer) {
  // In Qt a read buffer size of 0 means no limit, which is open's default.
  socket_.setReadBufferSize(read_buffer);
  socket_.connectToHost(QHostAddress::LocalHost, port);
  if (!pump_until([&] { return socket_.state() == QAbstractSocket::ConnectedState; })) return false;
  socket_.write("GET /api/v1/stream" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
                "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n" +
                after);
  qsizetype head_end = -1;
  pump_until([&] {
    read_ += socket_.readAll();
    head_end = read_.indexOf("\r\n\r\n");
    return head_end >= 0 || socket_.state() == QAbstractSocket::UnconnectedState;
  });
  // open fails if the link closed before a whole head arrived, or if the status is not 101.
  // Removing only the head keeps any frames that came in the same read.
  if (head_end < 0 || !read_.startsWith("HTTP/1.1 101 ")) return false;
  read_.remove(0, head_end + 4);
  return true;
}

RawStream::Frame RawStream::next(std::initializer_list<int> opcodes) {
  Frame frame;
  const auto wanted = [&] {
    return opcodes.size() == 0 ||
           std::find(opcodes.begin(), opcodes.end(), frame.opcode) != opcodes.end();
  };
  pump_until([&] {
    read_ += socket_.readAll();
    // Skipped frames are consumed here, so a later next never sees them again.
    while (take_frame(frame))
      if (wanted()) return true;
    return socket_.state() == QAbstractSocket::UnconnectedState && socket_.bytesAvailable() == 0;
  });
  // If pumping ended on a closed link or a timeout, frame may still hold a skipped opcode, or no
  // opcode at all. Both cases yield an empty Frame whose opcode is -1.
  return wanted() && frame.opcode >= 0 ? frame : Frame{};
}

bool RawStream::take_frame(Frame& frame) {
  if (read_.size() < 2) return false;
  const auto byte = [&](qsizetype at) { return quint64(quint8(read_[at])); };
  // The 7-bit length is the length itself below 126; 126 announces a 16-bit length and 127 a
  // 64-bit one. Each takes further header bytes, and a short read_ waits for them.
  quint64 length = byte(1) & 0x7f;
  qsizetype header = 2;
  if (length == 126) {
    if (read_.size() < 4) return false;
    length = byte(2) << 8 | byte(3);
    header = 4;
  } else if (length == 127) {
    if (read_.size() < 10) return false;
    length = qFromBigEndian<quint64>(read_.constData() + 2);
    header = 10;
  }
  // Qt masks what it answers to a frame read with the handshake, before the server's
  // WebSocket is set up as a server's.
  const bool masked = byte(1) & 0x80;
  const qsizetype key_at = header;
  if (masked) header += 4;
  // Nothing is taken until the header, the key and the whole payload are all in read_.
  if (read_.size() < header || quint64(read_.size() - header) < length) return false;
  frame.opcode = int(byte(0) & 0x0f);
  frame.payload = read_.mid(header, qsizetype(length));
  if (masked)
    for (qsizetype k = 0; k < frame.payload.size(); ++k) frame.payload[k] ^= read_[key_at + k % 4];
  received_ += header + qsizetype(length);
  read_.remove(0, header + qsizetype(length));
  return true;
}

}  // namespace server_test
