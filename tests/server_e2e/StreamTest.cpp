// The live stream: a snapshot first, then each change of a unit and each event.
#include <QJsonDocument>
#include <QWebSocket>

#include "ServerFixture.h"

namespace {

class Stream : public ServerTest {
 protected:
  // One unit, so the snapshot lists exactly one.
  void SetUp() override { start_wall({unit_json(0)}); }

  // Opens the stream; true once connected.
  bool open(QWebSocket& socket, const QString& query) {
    // Connected before open so the first message, the snapshot, cannot be missed; each call adds
    // one more handler, each feeding the same messages list.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
      messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    socket.open(QUrl(QStringLiteral("ws://%1/api/v1/stream%2").arg(kServerAddress, query)));
    // Waits until the socket leaves the lookup and connecting states; a refused stream then ends
    // unconnected, which gives false.
    return eventually([&] {
             return socket.state() != QAbstractSocket::ConnectingState &&
                    socket.state() != QAbstractSocket::HostLookupState;
           }) &&
           socket.state() == QAbstractSocket::ConnectedState;
  }
  // The first message of `type` from `from` on whose `check` holds.
  bool seen(const QString& type, const std::function<bool(const QJsonObject&)>& check,
            qsizetype from = 0) {
    // Starts at from, so messages that came before the write, such as the snapshot, do not count.
    for (qsizetype k = from; k < messages.size(); ++k)
      if (messages[k].value("type").toString() == type && check(messages[k])) return true;
    return false;
  }
  QList<QJsonObject> messages;
};

TEST_F(Stream, ASnapshotComesFirstThenEachChangeAndEvent) {
  QWebSocket socket;
  ASSERT_TRUE(open(socket, "?token=" + admin));
  ASSERT_TRUE(eventually([&] { return !messages.isEmpty(); }));
  const QJsonObject snapshot = messages.first();
  EXPECT_EQ(snapshot.value("type").toString(), "snapshot");
  ASSERT_EQ(snapshot.value("units").toArray().size(), 1);
  EXPECT_EQ(snapshot.value("units").toArray()[0].toObject().value("mac").toString(), unit_mac(0));

  // Index taken before the write, so only messages from here on are checked.
  const qsizetype from = messages.size();
  ASSERT_EQ(post("/api/v1/units/" + unit_mac(0) + "/settings",
                 {{"settings", QJsonArray{"osd-timeout=21"}}})
                .status,
            200);
  EXPECT_TRUE(eventually([&] {
    return seen(
        "unit",
        [](const QJsonObject& m) {
          // The unit message nests the unit object, whose values must show osd-timeout at 21.
          return m.value("unit")
                     .toObject()
                     .value("values")
                     .toObject()
                     .value("osd-timeout")
                     .toInt() == 21;
        },
        from);
  }));
  EXPECT_TRUE(eventually([&] {
    return seen(
        "event",
        [](const QJsonObject& m) {
          const QJsonObject event = m.value("event").toObject();
          // The event names the token by the name it was added under, admin.
          return event.value("kind").toString() == "write" &&
                 event.value("token").toString() == "admin";
        },
        from);
  }));
}

TEST_F(Stream, TheStreamNeedsAToken) {
  // No token and an unknown token are both refused.
  for (const QString& query : {QString(), QStringLiteral("?token=wrong")}) {
    QWebSocket socket;
    EXPECT_FALSE(open(socket, query)) << query.toStdString();
  }
  // The bearer header opens it too, as for every other request.
  QWebSocket socket;
  QNetworkRequest request(QUrl(QStringLiteral("ws://%1/api/v1/stream").arg(kServerAddress)));
  // The read-only token is enough to open the stream.
  request.setRawHeader("Authorization", "Bearer " + reader.toUtf8());
  socket.open(request);
  EXPECT_TRUE(eventually([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
}

}  // namespace
