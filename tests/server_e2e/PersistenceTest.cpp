// What the service stores outlives it: a restart keeps walls, tokens and events, a unit's
// name, a wall's layout and scenes, and the panel's sessions (until their token is removed),
// and a kill -9 in the middle of writes loses none that it had answered as done.
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "ServerFixture.h"

namespace {

class Persistence : public ServerTest {
 protected:
  void SetUp() override { start_wall({unit_json(0)}); }
};

TEST_F(Persistence, WallsTokensAndEventsOutliveARestart) {
  ASSERT_EQ(
      http("PUT", "/api/v1/walls/lobby", admin, json_body({{"units", QJsonArray{unit_mac(0)}}}))
          .status,
      200);
  const QJsonArray before = get("/api/v1/events?limit=1000").array();
  ASSERT_FALSE(before.isEmpty());

  server.stop();
  ASSERT_TRUE(server.start());
  EXPECT_EQ(get("/api/v1/walls").array().size(), 1);
  EXPECT_EQ(http("GET", "/api/v1/units", reader).status, 200);
  // The history goes on from where it was: the unit's link comes up again as a new event.
  QJsonArray after;
  ASSERT_TRUE(eventually([&] {
    after = get("/api/v1/events?limit=1000").array();
    return after.size() > before.size();
  }));
  for (qsizetype k = 0; k < before.size(); ++k) EXPECT_EQ(after[k], before[k]);
  // The unit is known from the store: it is there before any discovery answers.
  EXPECT_FALSE(unit_in(units(), unit_mac(0)).isEmpty());
}

TEST_F(Persistence, ASessionANameALayoutAndASceneOutliveARestart) {
  const QByteArray origin = "http://" + kServerAddress.toLatin1();
  const HttpReply signed_in =
      http("POST", "/api/v1/session", {}, json_body({{"token", admin}}), {{"Origin", origin}});
  ASSERT_EQ(signed_in.status, 200);
  const Headers from_page{{"Cookie", signed_in.header("set-cookie").split(';').first()},
                          {"Origin", origin}};
  const QString unit = "/api/v1/units/" + unit_mac(0);
  ASSERT_EQ(http("PUT", unit, admin, json_body({{"name", "Lobby left"}})).status, 200);
  const QJsonObject layout{
      {"rows", 1}, {"columns", 2}, {"cells", QJsonArray{QJsonValue(), unit_mac(0)}}};
  ASSERT_EQ(http("PUT", "/api/v1/walls/lobby", admin,
                 json_body({{"units", QJsonArray{unit_mac(0)}}, {"layout", layout}}))
                .status,
            200);
  const HttpReply captured = http("PUT", "/api/v1/walls/lobby/scenes/evening", admin);
  ASSERT_EQ(captured.status, 200) << captured.body.toStdString();
  EXPECT_FALSE(captured.object()["settings"].toObject()[unit_mac(0)].toArray().isEmpty());

  server.stop();
  ASSERT_TRUE(server.start());
  const HttpReply shown = http("GET", unit, {}, {}, from_page);
  ASSERT_EQ(shown.status, 200);
  EXPECT_EQ(shown.object()["name"], "Lobby left");
  EXPECT_EQ(get("/api/v1/walls").array()[0].toObject()["layout"], layout);
  EXPECT_EQ(get("/api/v1/walls/lobby/scenes/evening").object(), captured.object());

  server.stop();
  ASSERT_EQ(server.run({"token", "remove", "admin"}).code, 0);
  ASSERT_TRUE(server.start());
  EXPECT_EQ(http("GET", unit, {}, {}, from_page).status, 401);
}

TEST_F(Persistence, AKillDuringWritesLosesNothingAnswered) {
  QNetworkAccessManager network;
  QStringList answered;
  constexpr int kWalls = 40;
  int finished = 0;
  for (int k = 0; k < kWalls; ++k) {
    const QString name = QStringLiteral("wall-%1").arg(k);
    QNetworkRequest request(
        QUrl(QStringLiteral("http://%1/api/v1/walls/%2").arg(kServerAddress, name)));
    request.setRawHeader("Authorization", "Bearer " + admin.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.put(request, json_body({{"units", QJsonArray{unit_mac(0)}}}));
    QObject::connect(reply, &QNetworkReply::finished, [&, reply, name] {
      ++finished;
      if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
        answered << name;
      if (answered.size() == 10) server.kill();
      reply->deleteLater();
    });
  }
  ASSERT_TRUE(eventually([&] { return finished == kWalls; }));
  ASSERT_GE(answered.size(), 10);

  ASSERT_TRUE(server.start());
  QStringList stored;
  for (const QJsonValue& wall : get("/api/v1/walls").array())
    stored << wall.toObject().value("name").toString();
  for (const QString& name : answered) EXPECT_TRUE(stored.contains(name)) << name.toStdString();
}

}  // namespace
