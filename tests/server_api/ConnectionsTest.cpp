// The bounds on the API's connections over real TCP on loopback: a client too slow with
// its head or body, or idle between requests, is cut after the time set (shortened here);
// a request that asks for it ends its connection with the answer; one address holds at
// most its share of connections while another's request is still answered, and beyond
// the total a client is answered 503; /metrics counts them. A stream, once upgraded, is
// no longer cut by the HTTP times.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <QWebSocket>
#include <memory>

#include "ApiFixture.h"
#include "EventPump.h"
#include "server/api/http/BodyGuard.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

// A plain TCP link to the server from `source`, an address of the loopback network.
struct Client {
  Client(quint16 port, const QString& source = QStringLiteral("127.0.0.1")) {
    socket.bind(QHostAddress(source));
    socket.connectToHost(QHostAddress::LocalHost, port);
    pump_until([&] { return socket.state() != QAbstractSocket::ConnectingState; });
  }
  // Reads until `done` holds for what has come, or the server has closed the link.
  QByteArray read_until(const std::function<bool(const QByteArray&)>& done) {
    pump_until([&] {
      received += socket.readAll();
      return done(received) || closed();
    });
    return received += socket.readAll();
  }
  // Reads until the server closes the link; what came.
  QByteArray read_to_end() {
    return read_until([](const QByteArray&) { return false; });
  }
  bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }

  QTcpSocket socket;
  QByteArray received;
};

QByteArray get(const QByteArray& target, const QByteArray& extra = {},
               const QByteArray& version = "HTTP/1.1") {
  return "GET " + target + ' ' + version + "\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
         kAdmin + "\r\n" + extra + "\r\n";
}

bool has_answer(const QByteArray& received) {
  const qsizetype end = received.indexOf("\r\n\r\n");
  const qsizetype length = received.toLower().indexOf("content-length: ");
  if (end < 0 || length < 0) return false;
  return received.size() - end - 4 >= received.mid(length + 16, 12).split('\r')[0].toInt();
}

struct SlowCase {
  const char* name;
  QByteArray sent;
  QByteArray answer_starts;  // then the link is closed
};

void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }

// The head, body and idle times shortened to 300 ms.
class ShortTimes : public ApiTest {
 protected:
  ShortTimes() { connection_rules = {1024, 64, 300ms, 300ms, 300ms}; }
};

class SlowClients : public ShortTimes, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowClients, AreCutOnceTheirTimeIsUp) {
  Client client(port);
  client.socket.write(GetParam().sent);
  const QByteArray received = client.read_to_end();
  EXPECT_TRUE(client.closed());
  EXPECT_TRUE(received.startsWith(GetParam().answer_starts)) << received.toStdString();
  EXPECT_TRUE(fleet.calls.isEmpty());
  ASSERT_TRUE(pump_until([&] { return server->findChildren<server::BodyGuard*>().isEmpty(); }));
}

const QByteArray kPost =
    "POST /api/v1/units/02:00:00:00:00:01/settings HTTP/1.1\r\n"
    "Host: 127.0.0.1\r\nAuthorization: Bearer " +
    kAdmin + "\r\nContent-Length: 26\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Api, SlowClients,
    ::testing::Values(SlowCase{"NothingSent", {}, "HTTP/1.1 408 Request Timeout\r\n"},
                      SlowCase{"HalfAHead", "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n",
                               "HTTP/1.1 408 Request Timeout\r\n"},
                      SlowCase{"AShortBody", kPost + R"({"settings": )",
                               "HTTP/1.1 408 Request Timeout\r\n"},
                      SlowCase{"IdleAfterAnAnswer", get("/healthz"), "HTTP/1.1 200 OK\r\n"}),
    [](const ::testing::TestParamInfo<SlowCase>& info) { return std::string(info.param.name); });

TEST_F(ShortTimes, AStreamIsLeftToItsOwnLimitsOnceUpgraded) {
  QWebSocket stream;
  stream.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/stream?token=%2")
                       .arg(port)
                       .arg(QString::fromLatin1(kAdmin))));
  ASSERT_TRUE(pump_until([&] { return stream.state() == QAbstractSocket::ConnectedState; }));
  pump_for(1000);  // past the head, body and idle times
  EXPECT_EQ(stream.state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(server->findChildren<server::BodyGuard*>().size(), 1);  // still counted
}

struct CloseCase {
  const char* name;
  QByteArray sent;
  bool closed;  // else a second request on the link is answered too
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ConnectionEnd : public ApiTest, public ::testing::WithParamInterface<CloseCase> {};

// The idle time (30 s) is past the wait's guard: a link closed here was closed by the rule.
TEST_P(ConnectionEnd, FollowsWhatTheRequestAsks) {
  const CloseCase& c = GetParam();
  Client client(port);
  client.socket.write(c.sent);
  const QByteArray first = client.read_until(has_answer);
  EXPECT_TRUE(first.contains(" 200 OK\r\n")) << first.toStdString();
  EXPECT_EQ(first.contains("Connection: close\r\n"), c.closed);
  if (c.closed) {
    client.read_to_end();
    EXPECT_TRUE(client.closed());
    return;
  }
  client.received.clear();
  client.socket.write(get("/healthz"));
  EXPECT_TRUE(client.read_until(has_answer).startsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_FALSE(client.closed());
}

INSTANTIATE_TEST_SUITE_P(
    Api, ConnectionEnd,
    ::testing::Values(CloseCase{"ConnectionClose", get("/api/v1/units", "Connection: close\r\n"),
                                true},
                      CloseCase{"CloseAmongOthers",
                                get("/api/v1/units", "Connection: keep-alive, Close\r\n"), true},
                      CloseCase{"Http10", get("/api/v1/units", {}, "HTTP/1.0"), true},
                      CloseCase{"Http11KeepsItOpen", get("/api/v1/units"), false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

class ConnectionLimit : public ApiTest {
 protected:
  ConnectionLimit() { connection_rules.total = 5, connection_rules.per_address = 3; }
  // Waits until the server has taken `count` connections.
  bool held(int count) {
    return pump_until(
        [&] { return server->findChildren<server::BodyGuard*>().size() == qsizetype(count); });
  }
};

TEST_F(ConnectionLimit, OneAddressGetsItsShareAndTheRestAreAnswered503) {
  std::vector<std::unique_ptr<Client>> held_open;
  for (int n = 1; n <= 3; ++n) {
    held_open.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(held(n));
  }
  Client over_share(port);
  EXPECT_TRUE(over_share.read_to_end().isEmpty());
  EXPECT_TRUE(over_share.closed());

  // Another address is answered at once, the three still held.
  Client other(port, "127.0.0.2");
  other.socket.write(get("/healthz"));
  EXPECT_TRUE(other.read_until(has_answer).startsWith("HTTP/1.1 200 OK\r\n"));
  held_open.push_back(std::make_unique<Client>(port, "127.0.0.3"));
  ASSERT_TRUE(held(5));

  Client over_total(port, "127.0.0.4");
  EXPECT_TRUE(over_total.read_to_end().startsWith("HTTP/1.1 503 Service Unavailable\r\n"));
  EXPECT_TRUE(over_total.closed());

  held_open.pop_back();
  ASSERT_TRUE(held(4));
  Client reader(port, "127.0.0.4");
  reader.socket.write(get("/metrics"));
  const QByteArray metrics = reader.read_until(has_answer);
  EXPECT_TRUE(metrics.contains("\nmosaicore_api_connections 5\n")) << metrics.toStdString();
  EXPECT_TRUE(metrics.contains("\nmosaicore_api_connections_refused_total{limit=\"address\"} 1\n"));
  EXPECT_TRUE(metrics.contains("\nmosaicore_api_connections_refused_total{limit=\"total\"} 1\n"));
}

}  // namespace
}  // namespace server_test
