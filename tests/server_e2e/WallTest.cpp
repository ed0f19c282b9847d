// Walls: a setting to every member at once with each member's result, and a wall's
// backup restored onto a replacement unit.
#include "ServerFixture.h"

namespace {

class Walls : public ServerTest {
 protected:
  // Unit 2 takes its link and never answers: it never comes online.
  void SetUp() override {
    // Waits for two units only, since unit 2 never comes online and the default would wait for all
    // three.
    start_wall({unit_json(0), unit_json(1), unit_json(2, {{"tcp_silent", true}})}, {}, 2);
  }
  HttpReply put_wall(const QString& name, const QJsonArray& members) const {
    return http("PUT", "/api/v1/walls/" + name, admin, json_body({{"units", members}}));
  }
};

TEST_F(Walls, ASettingReachesEveryMemberAtOnceAndSaysWhichFailed) {
  const QJsonArray members{unit_mac(0), unit_mac(1), unit_mac(2)};
  const HttpReply created = put_wall("lobby", members);
  ASSERT_EQ(created.status, 200) << created.body.constData();
  EXPECT_EQ(created.object().value("name").toString(), "lobby");
  // A new wall lists its members in the order given and has a null layout.
  EXPECT_EQ(
      get("/api/v1/walls").array(),
      (QJsonArray{QJsonObject{{"name", "lobby"}, {"units", members}, {"layout", QJsonValue()}}}));
  // Membership shows from the unit's side too, both on the unit itself and in the list of units.
  EXPECT_EQ(get("/api/v1/units/" + unit_mac(1)).object().value("walls").toArray(),
            QJsonArray{"lobby"});
  EXPECT_EQ(unit_in(units(), unit_mac(1)).value("walls").toArray(), QJsonArray{"lobby"});

  const HttpReply reply =
      post("/api/v1/walls/lobby/settings", {{"settings", QJsonArray{"bezel-h=33"}}});
  // 502 because one member, the silent unit 2, failed while the other two succeeded.
  EXPECT_EQ(reply.status, 502);
  const QJsonArray results = reply.object().value("results").toArray();
  ASSERT_EQ(results.size(), 3);
  for (int unit = 0; unit < 3; ++unit) {
    const QJsonObject result = unit_in(results, unit_mac(unit));
    // Each member's result is found by MAC, so the order of the results does not matter.
    EXPECT_EQ(result.value("ok").toBool(), unit != 2) << unit;
    // The failed member reports an error text; for the others, the first line sent must appear in
    // what wallsim received.
    if (unit == 2)
      EXPECT_FALSE(result.value("error").toString().isEmpty());
    else
      EXPECT_TRUE(received(unit).contains(result.value("sent").toArray()[0].toString())) << unit;
  }

  // A bad setting or an unknown member reaches no one.
  const qsizetype before = received(0).size();
  // An out-of-range value, a MAC of no known unit and an unknown wall are each refused before any
  // unit is reached.
  EXPECT_EQ(post("/api/v1/walls/lobby/settings", {{"settings", QJsonArray{"bezel-h=-1"}}}).status,
            400);
  EXPECT_EQ(put_wall("hall", {unit_mac(0), "02:00:00:00:00:7F"}).status, 400);
  EXPECT_EQ(post("/api/v1/walls/nowhere/settings", {{"settings", QJsonArray{"mute=on"}}}).status,
            404);
  EXPECT_EQ(received(0).size(), before);

  EXPECT_EQ(http("DELETE", "/api/v1/walls/lobby", admin).status, 204);
  EXPECT_TRUE(get("/api/v1/walls").array().isEmpty());
  EXPECT_TRUE(unit_in(units(), unit_mac(1)).value("walls").toArray().isEmpty());
  // Deleting again gives 404, as the wall is gone.
  EXPECT_EQ(http("DELETE", "/api/v1/walls/lobby", admin).status, 404);
}

TEST_F(Walls, ABackupIsRestoredOntoAReplacementUnit) {
  ASSERT_EQ(put_wall("lobby", {unit_mac(0)}).status, 200);
  ASSERT_EQ(
      post("/api/v1/units/" + unit_mac(0) + "/settings", {{"settings", QJsonArray{"bezel-v=44"}}})
          .status,
      200);
  // The backup is taken after bezel-v was written, so it holds that value for unit 0.
  const HttpReply backup = get("/api/v1/walls/lobby/backup");
  ASSERT_EQ(backup.status, 200);
  QJsonObject document = backup.object();
  EXPECT_EQ(document.value("format").toInt(), 1);
  EXPECT_EQ(document.value("wall").toString(), "lobby");
  ASSERT_EQ(document.value("units").toArray().size(), 1);

  // Unit 0 failed and unit 1 took its place in the wall.
  ASSERT_EQ(put_wall("lobby", {unit_mac(1)}).status, 200);
  const qsizetype before = received(1).size();
  // Without a replace map the backup names unit 0, no longer a member, and the restore is refused
  // with nothing sent.
  EXPECT_EQ(http("POST", "/api/v1/walls/lobby/restore", admin, json_body(document)).status, 400);
  EXPECT_EQ(received(1).size(), before);

  // replace maps the old MAC to the new one, so unit 0's saved settings go to unit 1.
  document.insert("replace", QJsonObject{{unit_mac(0), unit_mac(1)}});
  const HttpReply restored =
      http("POST", "/api/v1/walls/lobby/restore", admin, json_body(document));
  ASSERT_EQ(restored.status, 200) << restored.body.constData();
  EXPECT_TRUE(
      unit_in(restored.object().value("results").toArray(), unit_mac(1)).value("ok").toBool());
  // Unit 1 receives the bezel-v line and then reports 44 as its value.
  EXPECT_TRUE(received(1).contains("SBV 44"));
  EXPECT_EQ(get("/api/v1/units/" + unit_mac(1))
                .object()
                .value("values")
                .toObject()
                .value("bezel-v")
                .toInt(),
            44);
}

}  // namespace
