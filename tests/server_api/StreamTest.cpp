// The WebSocket stream: the snapshot first, then a unit's change and each event, and a
// word when the walls changed; and the dispatcher's checks on the upgrade request.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include "ApiFixture.h"
#include "EventPump.h"

namespace server_test {
namespace {

// Fixture that adds one WebSocket client to ApiTest. Each text frame is parsed and appended to
// `messages` in arrival order, and `ended` turns true on a disconnect or a socket error, so a wait
// on it also stops when the server refuses or drops the connection.
class Stream : public ApiTest {
 protected:
  // Connects; the messages it gets go to `messages`.
  void open(const QNetworkRequest& request) {
    // The handlers are connected before `open`, so the snapshot, which comes right after the
    // handshake, is not lost.
    connect_messages();
    socket.open(request);
    // The wait ends on either outcome, so a refused upgrade ends the wait instead of holding it
    // until the socket connects.
    pump_until([&] { return socket.state() == QAbstractSocket::ConnectedState || ended; });
  }
  void connect_messages() {
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& text) {
      // A frame that is not a JSON object still counts as one message, because it becomes an empty
      // object, so the count-based waits below see every frame.
      messages.push_back(QJsonValue(QJsonDocument::fromJson(text.toUtf8()).object()));
    });
    QObject::connect(&socket, &QWebSocket::disconnected, [&] { ended = true; });
    // `qOverload` picks the signal form of the overloaded `error` member, the one that takes a
    // SocketError.
    QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                     [&] { ended = true; });
  }
  QUrl url(const QString& query = {}) const {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/stream%2").arg(port).arg(query));
  }

  QWebSocket socket;
  std::vector<QJsonValue> messages;
  bool ended = false;
};

TEST_F(Stream, GivesTheSnapshotThenEachChangeAndEvent) {
  open(QNetworkRequest(url("?token=" + kAdmin)));
  ASSERT_TRUE(pump_until([&] { return messages.size() == 1; }));
  EXPECT_EQ(messages[0]["type"].toString(), "snapshot");
  // The snapshot lists all three units of the fixture's fleet.
  EXPECT_EQ(messages[0]["units"].toArray().size(), 3);

  UnitState unit = unit_number(2);
  unit.online = false;
  unit.error = "the unit closed the link";
  // A fleet change makes exactly one more message, of type "unit", that carries the changed unit's
  // state.
  fleet.change(unit);
  ASSERT_TRUE(pump_until([&] { return messages.size() == 2; }));
  EXPECT_EQ(messages[1]["type"].toString(), "unit");
  EXPECT_EQ(messages[1]["unit"]["mac"].toString(), unit.mac);
  EXPECT_FALSE(messages[1]["unit"]["online"].toBool());

  EXPECT_EQ(
      call("POST", "/api/v1/units/02:00:00:00:00:01/settings", R"({"settings": ["bezel=on"]})")
          .status,
      200);
  ASSERT_TRUE(pump_until([&] { return messages.size() == 3; }));
  EXPECT_EQ(messages[2]["type"].toString(), "event");
  EXPECT_EQ(messages[2]["event"]["kind"].toString(), "write");
  // The event names the token by its name "admin", not by the secret that was sent in the query.
  EXPECT_EQ(messages[2]["event"]["token"].toString(), "admin");
  EXPECT_EQ(messages[2]["event"]["mac"].toString(), "02:00:00:00:00:01");
}

// Each REST call must bring exactly the message types listed, in that order. A refused call brings
// none. A unit settings write brings only an event. Wall writes, and the removal of a unit that no
// wall holds any more, bring "walls" before the event.
TEST_F(Stream, SaysWhenTheWallsChangedBeforeTheWriteEvent) {
  open(QNetworkRequest(url("?token=" + kAdmin)));
  ASSERT_TRUE(pump_until([&] { return messages.size() == 1; }));
  const struct {
    QByteArray method;
    QString path;
    QByteArray body;
    int status;
    QStringList types;  // the messages it brings
  } cases[] = {
      {"PUT",
       "/api/v1/walls/lobby",
       R"({"units": ["02:00:00:00:00:01"]})",
       200,
       {"walls", "event"}},
      {"PUT", "/api/v1/walls/lobby", R"({"units": ["02:00:00:00:00:09"]})", 400, {}},
      {"POST",
       "/api/v1/units/02:00:00:00:00:01/settings",
       R"({"settings": ["bezel=on"]})",
       200,
       {"event"}},
      {"DELETE", "/api/v1/walls/lobby", {}, 204, {"walls", "event"}},
      {"DELETE", "/api/v1/units/02:00:00:00:00:02", {}, 204, {"walls", "event"}},
  };
  QStringList expected;
  // The calls run one after the other before any pumping, so `expected` is the whole sequence the
  // stream must deliver.
  for (const auto& c : cases) {
    EXPECT_EQ(call(c.method, c.path, c.body).status, c.status)
        << c.method.data() << ' ' << c.path.toStdString();
    expected << c.types;
  }
  // A message that a case should not have brought shows among the later ones.
  ASSERT_TRUE(pump_until([&] { return messages.size() == std::size_t(1 + expected.size()); }));
  QStringList types;
  // Starts at 1 to skip the snapshot.
  for (std::size_t i = 1; i < messages.size(); ++i) types << messages[i]["type"].toString();
  EXPECT_EQ(types, expected);
  // The last case's event is the unit removal.
  EXPECT_EQ(messages.back()["event"]["text"].toString(), "unit removed");
}

// The wall is put straight into the fake store before connecting, so the snapshot already knows
// it. One wall settings write must then make one event per member, stored in the wall's member
// order and streamed in that same order.
TEST_F(Stream, AWallWriteSendsItsMembersEventsAsStoredInTheirOrder) {
  store.wall_list.push_back(
      {"lobby", {{"02:00:00:00:00:01", {}, {}}, {"02:00:00:00:00:02", {}, {}}}});
  open(QNetworkRequest(url("?token=" + kAdmin)));
  ASSERT_TRUE(pump_until([&] { return messages.size() == 1; }));
  EXPECT_EQ(call("POST", "/api/v1/walls/lobby/settings", R"({"settings": ["bezel=on"]})").status,
            200);
  // Three messages: the snapshot and one event for each of the two members.
  ASSERT_TRUE(pump_until([&] { return messages.size() == 3; }));
  ASSERT_EQ(store.history.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QJsonValue event = messages[1 + i]["event"];
    // Streamed ids equal the stored ids, so each event is sent as the store recorded it.
    EXPECT_EQ(event["id"].toInteger(), store.history[i].id);
    EXPECT_EQ(event["mac"].toString(), store.history[i].mac);
    EXPECT_EQ(event["text"].toString(), "wall lobby settings bezel=on: ok");
  }
  EXPECT_EQ(store.history[0].mac, "02:00:00:00:00:01");
  EXPECT_EQ(store.history[1].mac, "02:00:00:00:00:02");
}

// The read-only token in the Authorization header opens the stream too and gets the snapshot, so
// the stream needs no write right.
TEST_F(Stream, TakesTheTokenInTheAuthorizationHeader) {
  QNetworkRequest request(url());
  request.setRawHeader("Authorization", "Bearer " + kReader);
  open(request);
  EXPECT_TRUE(pump_until([&] { return messages.size() == 1; }));
}

// The upgrade request written by hand, so that its Host and Origin are as given.
struct RefusalCase {
  const char* name;
  QByteArray target;  // path and query
  QByteArray headers;
  // The trailing space keeps, for example, "HTTP/1.1 401 " from matching a longer code.
  const char* status_line;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class StreamRefusal : public Stream, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StreamRefusal, AnswersTheUpgradeWithAnError) {
  const RefusalCase& c = GetParam();
  // Each entry of `c.headers` must end in "\r\n", because the fixed upgrade headers follow it
  // directly. The key is a fixed value, since these cases expect a refusal.
  const QByteArray upgrade =
      "GET " + c.target + " HTTP/1.1\r\n" + c.headers +
      "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
  // Waits until the header block has ended and a body beginning with "{" has started, so each
  // refusal must come with a JSON body.
  const QByteArray answer =
      raw(upgrade, [](const QByteArray& got) { return got.contains("\r\n\r\n{"); });
  EXPECT_TRUE(answer.startsWith(c.status_line)) << answer.toStdString();
}

const QByteArray kPath = "/api/v1/stream";
const QByteArray kHost = "Host: 127.0.0.1\r\n";

// A missing or unknown token gives 401. A foreign Host or Origin gives 403 even with the admin
// token. An upgrade at a path other than the stream gives 400. Each case name becomes the test
// name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Api, StreamRefusal,
    ::testing::Values(RefusalCase{"NoToken", kPath, kHost, "HTTP/1.1 401 "},
                      RefusalCase{"UnknownToken", kPath + "?token=guess", kHost, "HTTP/1.1 401 "},
                      RefusalCase{"HostOfAnotherSite", kPath + "?token=" + kAdmin,
                                  "Host: rebound.example\r\n", "HTTP/1.1 403 "},
                      RefusalCase{"OriginOfAnotherSite", kPath + "?token=" + kAdmin,
                                  kHost + "Origin: http://rebound.example\r\n", "HTTP/1.1 403 "},
                      RefusalCase{"OtherPath", "/api/v1/units",
                                  kHost + "Authorization: Bearer " + kAdmin + "\r\n",
                                  "HTTP/1.1 400 "}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace server_test
