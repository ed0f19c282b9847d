// The stream's bounds over real sockets: a removed token's streams closed by the sweep
// whichever way they were admitted, a client that answers no ping, one that stops
// reading, and frames without a mask.
#include <gtest/gtest.h>

#include <QWebSocket>
#include <chrono>

#include "ApiFixture.h"
#include "EventPump.h"
#include "RawStream.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

class StreamBounds : public ApiTest {
 protected:
  QUrl url(const QByteArray& query = {}) const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/stream").arg(port) + query);
  }
};

// --- A removed token -------------------------------------------------------------------

enum class Admitted { kByQuery, kByBearer, kBySession };

struct RevocationCase {
  const char* name;
  Admitted way;
  bool made_again;  // a token of the same name added after the removal
  const char* reason;
};

void PrintTo(const RevocationCase& c, std::ostream* os) { *os << c.name; }

// The sweep looks for removed tokens every 200 ms rather than every 30 s.
class Revocation : public StreamBounds, public ::testing::WithParamInterface<RevocationCase> {
 protected:
  Revocation() { session_token_check = 200ms; }
  // The stream opened as `way` says with `token`.
  bool open_as(QWebSocket& socket, Admitted way, const QByteArray& token) {
    if (way == Admitted::kByQuery)
      return connect_stream(socket, QNetworkRequest(url("?token=" + token)));
    QNetworkRequest request(url());
    if (way == Admitted::kByBearer) {
      request.setRawHeader("Authorization", "Bearer " + token);
    } else {
      const QByteArray origin = base().toLatin1();
      const QByteArray set = call("POST", "/api/v1/session", R"({"token": ")" + token + R"("})", {},
                                  {{"Origin", origin}})
                                 .header("Set-Cookie");
      request.setRawHeader("Cookie", set.left(set.indexOf(';')));
      request.setRawHeader("Origin", origin);
    }
    return connect_stream(socket, request);
  }
};

TEST_P(Revocation, ClosesTheRemovedTokensStreamsOnly) {
  const RevocationCase& c = GetParam();
  QWebSocket removed, kept;
  ASSERT_TRUE(open_as(removed, c.way, kAdmin));
  ASSERT_TRUE(open_as(kept, c.way, kReader));
  store.tokens.erase(kAdmin);
  if (c.made_again)
    store.tokens["admin-token-made-again"] = {"admin", false,
                                              QDateTime::currentDateTimeUtc().addSecs(1)};
  EXPECT_TRUE(stream_closed(removed));
  EXPECT_EQ(removed.closeReason(), c.reason);
  EXPECT_EQ(kept.state(), QAbstractSocket::ConnectedState);
}

INSTANTIATE_TEST_SUITE_P(Api, Revocation,
                         ::testing::Values(RevocationCase{"ByQuery", Admitted::kByQuery, false,
                                                          "the stream's token was removed"},
                                           RevocationCase{"ByQueryMadeAgain", Admitted::kByQuery,
                                                          true, "the stream's token was removed"},
                                           RevocationCase{"ByBearer", Admitted::kByBearer, false,
                                                          "the stream's token was removed"},
                                           RevocationCase{"BySession", Admitted::kBySession, false,
                                                          "the session's token was removed"}),
                         [](const ::testing::TestParamInfo<RevocationCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Pings -----------------------------------------------------------------------------

class Pings : public StreamBounds {
 protected:
  Pings() {
    stream_limits.ping_every = 100ms;
    stream_limits.silence = 500ms;
  }
};

TEST_F(Pings, AClientThatAnswersNoPingIsClosedAndOneThatAnswersStays) {
  QWebSocket answering;  // Qt's client answers each ping
  ASSERT_TRUE(connect_stream(answering, QNetworkRequest(url("?token=" + kAdmin))));
  RawStream silent;
  ASSERT_TRUE(silent.open(port, "?token=" + kAdmin, {}));
  EXPECT_EQ(silent.next({kPingFrame}).opcode, kPingFrame);
  const RawStream::Frame close = silent.next({kCloseFrame});
  EXPECT_EQ(close.close_code(), 1001);
  EXPECT_EQ(close.payload.mid(2), "no answer to pings");
  EXPECT_EQ(answering.state(), QAbstractSocket::ConnectedState);
}

// --- A client that stops reading -------------------------------------------------------

TEST_F(StreamBounds, AClientThatStopsReadingIsClosedWith1008AndMayComeBack) {
  QWebSocket reader;
  int read = 0;
  QObject::connect(&reader, &QWebSocket::textMessageReceived, [&] { ++read; });
  ASSERT_TRUE(connect_stream(reader, QNetworkRequest(url("?token=" + kAdmin))));
  RawStream stalled;
  ASSERT_TRUE(stalled.open(port, "?token=" + kAdmin, {}, {}, 4096));

  // Changes of 64 KiB each, until the server gives the stalled client up: it takes what
  // the kernel's buffers hold, then 1 MiB of its own, never the 64 MiB sent to the reader.
  UnitState unit = unit_number(1);
  unit.error = QString(64 * 1024, 'x');
  const auto given_up = [&] {
    for (const QTcpSocket* socket : server->findChildren<QTcpSocket*>())
      if (!socket->isOpen()) return true;
    return false;
  };
  int sent = 0;
  while (sent < 1024 && !given_up()) {
    fleet.change(unit);
    ++sent;
    ASSERT_TRUE(pump_until([&] { return read == sent + 1; }));  // after the snapshot
  }
  EXPECT_LT(sent, 256) << "the stalled client was given up after " << sent << " changes";
  EXPECT_EQ(reader.state(), QAbstractSocket::ConnectedState);

  stalled.read_on();
  const RawStream::Frame close = stalled.next({kCloseFrame});
  EXPECT_EQ(close.close_code(), 1008);
  EXPECT_EQ(close.payload.mid(2), "the stream fell too far behind: open it again for a snapshot");

  RawStream again;
  ASSERT_TRUE(again.open(port, "?token=" + kAdmin, {}));
  EXPECT_TRUE(again.next({kTextFrame}).payload.startsWith(R"({"type":"snapshot")"));
}

// --- Frames without a mask -------------------------------------------------------------

const QByteArray kPing = client_frame(kPingFrame, "hi");
const QByteArray kUnmaskedPing = client_frame(kPingFrame, "hi", false);
const QByteArray kLongText = client_frame(kTextFrame, QByteArray(300, 'p'));

struct FramesCase {
  const char* name;
  QByteArray with_upgrade;        // sent in the upgrade's own write
  std::vector<QByteArray> later;  // each written on its own once the stream is open
  int close_code;                 // 0: the stream answers the ping and stays open
};

void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }

class Frames : public StreamBounds, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(Frames, AFrameWithoutAMaskClosesTheStreamWith1002) {
  const FramesCase& c = GetParam();
  RawStream stream;
  ASSERT_TRUE(stream.open(port, "?token=" + kAdmin, {}, c.with_upgrade));
  for (const QByteArray& piece : c.later) {
    stream.send(piece);
    pump_for(30);  // most often its own arrival at the server
  }
  if (c.close_code == 0) {
    const RawStream::Frame answer = stream.next({kPongFrame, kCloseFrame});
    EXPECT_EQ(answer.opcode, kPongFrame);
    EXPECT_EQ(answer.payload, "hi");
  } else {
    // A ping read with the handshake is answered before the stream is set up.
    const RawStream::Frame close = stream.next({kCloseFrame});
    EXPECT_EQ(close.close_code(), c.close_code);
    EXPECT_EQ(close.payload.mid(2), "a client's frame must be masked");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Api, Frames,
    ::testing::Values(
        FramesCase{"AMaskedPing", {}, {kPing}, 0},
        FramesCase{"AnUnmaskedPing", {}, {kUnmaskedPing}, 1002},
        FramesCase{"AMaskedPingWithTheUpgrade", kPing, {}, 0},
        FramesCase{"AnUnmaskedPingWithTheUpgrade", kUnmaskedPing, {}, 1002},
        FramesCase{"AMaskedPingInPieces", {}, {kPing.left(1), kPing.mid(1, 3), kPing.mid(4)}, 0},
        // Qt's reader leaves a frame whose payload has not all come in the socket.
        FramesCase{"AMaskedPingAfterALongFrameInPieces",
                   {},
                   {kLongText.left(100), kLongText.mid(100) + kPing},
                   0},
        FramesCase{"AnUnmaskedPingAfterALongFrameInPieces",
                   kLongText.left(10),
                   {kLongText.mid(10, 200), kLongText.mid(210) + kUnmaskedPing},
                   1002}),
    [](const ::testing::TestParamInfo<FramesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace server_test
