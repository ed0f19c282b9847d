// A wall's scenes over real HTTP against the fake store and fleet: captured from every
// member's values read now (only those `set` can send, power first when on and last when
// off) or given whole, listed, shown, recalled to every member at once (200, or 502 with
// each member's result), removed; malformed ones refused before anything is stored; and a
// schedule of a wall that recalls one.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "ApiFixture.h"

namespace server_test {
namespace {

// The first two MACs are made the lobby wall's two members in SetUp. The third belongs to no wall.
const QString kUnit1 = "02:00:00:00:00:01", kUnit2 = "02:00:00:00:00:02",
              kUnit3 = "02:00:00:00:00:03";
// This is the lobby wall's scene named evening. PUT captures or stores it, GET shows it and DELETE
// removes it; with /recall added, POST recalls it.
const QString kEvening = "/api/v1/walls/lobby/scenes/evening";

// Each test starts with the lobby wall of two members, and with the status values that the capture
// test expects to be filtered and reordered.
class Scenes : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    // The wall has to be stored before any scene route is called. A scene of an unknown wall is
    // refused with 404, as the NoSuchWall case shows.
    ASSERT_TRUE(store.put_wall({"lobby", {{kUnit1, {}, {}}, {kUnit2, {}, {}}}}));
    // What a status read gives: values that `set` takes, and others it does not.
    fleet.states[0].values = {{"power", "on", false, true},    {"firmware", "2.05", false, true},
                              {"bezel-h", "12", true, true},   {"ip", "10.77.0.11", false, true},
                              {"mute", "off", false, true},    {"brightness.A", "40", true, true},
                              {"resolution", "", false, false}};
    // The second member reads power=off before osd-gain=3. A capture turns this into osd-gain=3
    // then power=off, while the first member's power=on stays first.
    fleet.states[1].values = {{"power", "off", false, true}, {"osd-gain", "3", true, true}};
  }
  // Turns a stored Scene's per-MAC setting lists into the JSON object the API answers with. This
  // lets the stored scene be compared with an answer's "settings".
  QJsonObject settings_json(const Scene& scene) const {
    QJsonObject settings;
    for (auto it = scene.settings.begin(); it != scene.settings.end(); ++it)
      settings.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return settings;
  }
};

TEST_F(Scenes, ACaptureReadsEveryMemberAndKeepsWhatSetCanSend) {
  // With no body, the PUT captures the scene from the units instead of taking settings from the
  // request.
  const Answer answer = call("PUT", kEvening);
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  // Each member is refreshed exactly once, in member order, before anything is kept.
  EXPECT_EQ(fleet.calls, QStringList({"refresh " + kUnit1, "refresh " + kUnit2}));
  // firmware, ip and resolution are dropped. The other values keep their read order, except that
  // power moves: first for unit 1 (on) and last for unit 2 (off).
  const QJsonObject expected{
      {kUnit1, QJsonArray{"power=on", "bezel-h=12", "mute=off", "brightness.A=40"}},
      {kUnit2, QJsonArray{"osd-gain=3", "power=off"}}};
  EXPECT_EQ(answer.json()["settings"], expected) << answer.body.toStdString();
  EXPECT_EQ(answer.json()["wall"], "lobby");
  EXPECT_EQ(answer.json()["name"], "evening");
  // Only the type of "saved" is checked, since its value depends on when the test runs.
  EXPECT_TRUE(answer.json()["saved"].isString());
  ASSERT_EQ(store.scene_list.size(), 1u);
  EXPECT_EQ(settings_json(store.scene_list[0]), expected);
  EXPECT_EQ(store.history.back().text, "wall lobby scene evening saved");
  // GET of the scene, and the scene list, both give back the exact object the PUT answered with.
  // So the capture's answer is what was stored.
  EXPECT_EQ(call("GET", kEvening).json(), answer.json());
  EXPECT_EQ(call("GET", "/api/v1/walls/lobby/scenes").json(), QJsonArray{answer.json()});
}

TEST_F(Scenes, ACaptureWithAMemberUnreachableStoresNothing) {
  // Unit 2's refresh fails in the fake fleet, while unit 1's still succeeds.
  fleet.failing[kUnit2] = "the unit is offline";
  const Answer answer = call("PUT", kEvening);
  // The 502 names the failing unit's MAC before the fleet's message.
  EXPECT_EQ(answer.status, 502);
  EXPECT_EQ(answer.error(), "unit 02:00:00:00:00:02: the unit is offline");
  // Nothing is stored, not even the part read from unit 1.
  EXPECT_TRUE(store.scene_list.empty());
}

TEST_F(Scenes, ARecallSendsEachMemberItsSettingsAndGivesEachResult) {
  // Settings given in the body are stored in their given order, with no power reordering. The
  // recall then sends preset=4x2 before power=on.
  ASSERT_EQ(call("PUT", kEvening,
                 R"({"settings": {"02:00:00:00:00:01": ["preset=4x2", "power=on"],
                     "02:00:00:00:00:02": ["mute=on"]}})")
                .status,
            200);
  const Answer ok = call("POST", kEvening + "/recall");
  EXPECT_EQ(ok.status, 200) << ok.body.toStdString();
  EXPECT_EQ(fleet.calls, QStringList({"apply " + kUnit1 + " preset=4x2 power=on",
                                      "apply " + kUnit2 + " mute=on"}));
  // The results hold one entry per member.
  EXPECT_EQ(ok.json()["results"].toArray().size(), 2);
  EXPECT_EQ(store.history.back().text, "wall lobby scene evening recall: ok");

  // The calls are cleared so that the second recall's calls are checked on their own.
  fleet.calls.clear();
  fleet.failing[kUnit2] = "the unit is offline";
  const Answer failed = call("POST", kEvening + "/recall");
  // One failing member turns the whole recall into a 502. The other member still gets its settings
  // and an ok result, and results follow member order.
  EXPECT_EQ(failed.status, 502);
  const QJsonArray results = failed.json()["results"].toArray();
  ASSERT_EQ(results.size(), 2);
  EXPECT_EQ(results[0]["ok"], true);
  EXPECT_EQ(results[1]["error"], "the unit is offline");
  EXPECT_EQ(store.history.back().text,
            "wall lobby scene evening recall: failed: the unit is offline");
}

TEST_F(Scenes, AMemberTheSceneHoldsNothingForFailsWithNothingSent) {
  // The scene holds settings only for unit 1, but the wall has two members.
  ASSERT_EQ(call("PUT", kEvening, R"({"settings": {"02:00:00:00:00:01": ["mute=on"]}})").status,
            200);
  const Answer answer = call("POST", kEvening + "/recall");
  EXPECT_EQ(answer.status, 502);
  // Unit 1 still gets its settings. Unit 2 is sent nothing, and it fails in results[1].
  EXPECT_EQ(fleet.calls, QStringList({"apply " + kUnit1 + " mute=on"}));
  EXPECT_EQ(answer.json()["results"][1]["error"], "the scene holds no settings for it");
}

TEST_F(Scenes, AreRemovedOneByOneAndWithTheirWall) {
  // These scenes go straight into the store, bypassing the API's checks.
  ASSERT_TRUE(store.put_scene({"lobby", "evening", {{kUnit1, {"mute=on"}}}}));
  ASSERT_TRUE(store.put_scene({"lobby", "night", {{kUnit1, {"power=off"}}}}));
  EXPECT_EQ(call("DELETE", kEvening).status, 204);
  EXPECT_EQ(call("GET", kEvening).status, 404);
  // A second DELETE of the same scene gets 404, not 204.
  EXPECT_EQ(call("DELETE", kEvening).status, 404);
  EXPECT_EQ(store.history.back().text, "wall lobby scene evening removed");
  // Removing the wall also removes its remaining "night" scene.
  EXPECT_EQ(call("DELETE", "/api/v1/walls/lobby").status, 204);
  EXPECT_TRUE(store.scene_list.empty());
  // Removing scenes or walls never contacts a unit.
  EXPECT_TRUE(fleet.calls.isEmpty());
}

// Each case is one request that is expected to be refused. Its name labels the test instance
// through PrintTo and the name generator.
struct RefusedScene {
  const char* name;
  QByteArray method;
  QString path;
  QByteArray body;
  int status;
  QString error;
};

// gtest prints a failing case by its name instead of dumping its bytes.
void PrintTo(const RefusedScene& c, std::ostream* os) { *os << c.name; }

class ScenesRefused : public Scenes, public ::testing::WithParamInterface<RefusedScene> {};

// Beyond the status and message, every case must leave the store without scenes and the fleet
// without calls. So each refusal happens before anything is stored or sent.
TEST_P(ScenesRefused, WithTheReasonAndNothingStoredOrSent) {
  const RefusedScene& c = GetParam();
  const Answer answer = call(c.method, c.path, c.body);
  EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
  EXPECT_EQ(answer.error(), c.error);
  EXPECT_TRUE(store.scene_list.empty());
  EXPECT_TRUE(fleet.calls.isEmpty());
}

// A name of 65 characters is one past the 64 allowed. MAC keys that differ only in letter case
// count as the same unit, so they are refused as named twice. A bad value is refused with `set`'s
// own message, prefixed by the MAC.
INSTANTIATE_TEST_SUITE_P(
    Api, ScenesRefused,
    ::testing::Values(RefusedScene{"NoSuchWall",
                                   "PUT",
                                   "/api/v1/walls/atrium/scenes/evening",
                                   {},
                                   404,
                                   "no wall \"atrium\""},
                      RefusedScene{"NoSuchScene",
                                   "POST",
                                   kEvening + "/recall",
                                   {},
                                   404,
                                   "no scene \"evening\" of the wall \"lobby\""},
                      RefusedScene{"ANameTooLong",
                                   "PUT",
                                   "/api/v1/walls/lobby/scenes/" + QString(65, 's'),
                                   {},
                                   400,
                                   "a scene's name has 1 to 64 printable characters"},
                      RefusedScene{"AUnitNotOfTheWall", "PUT", kEvening,
                                   R"({"settings": {"02:00:00:00:00:03": ["mute=on"]}})", 400,
                                   "02:00:00:00:00:03 is not a member of \"lobby\""},
                      RefusedScene{"ASettingSetRefuses", "PUT", kEvening,
                                   R"({"settings": {"02:00:00:00:00:01": ["preset=9x9"]}})", 400,
                                   "02:00:00:00:00:01: \"settings\": bad value \"9x9\" for preset "
                                   "(0..23|4x2|...)"},
                      RefusedScene{"NoSettingsForAUnit", "PUT", kEvening,
                                   R"({"settings": {"02:00:00:00:00:01": []}})", 400,
                                   "02:00:00:00:00:01: \"settings\" is empty"},
                      RefusedScene{"NoUnit", "PUT", kEvening, R"({"settings": {}})", 400,
                                   "\"settings\" names no unit"},
                      RefusedScene{"NotAMac", "PUT", kEvening,
                                   R"({"settings": {"lobby": ["mute=on"]}})", 400,
                                   "a key of \"settings\" is not a MAC address: \"lobby\""},
                      RefusedScene{"AUnitTwice", "PUT", kEvening,
                                   R"({"settings": {"02:00:00:00:00:0a": ["mute=on"],
                         "02:00:00:00:00:0A": ["mute=on"]}})",
                                   400, "\"settings\" names 02:00:00:00:00:0A twice"},
                      RefusedScene{"SettingsNotAList", "PUT", kEvening,
                                   R"({"settings": {"02:00:00:00:00:01": "mute=on"}})", 400,
                                   "\"settings\".\"02:00:00:00:00:01\" must be a list"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenes, AScheduleOfAWallRecallsOneOfItsScenesByName) {
  // The scene is stored first so that "scene": "evening" resolves to an existing scene of the
  // wall.
  ASSERT_TRUE(store.put_scene({"lobby", "evening", {{kUnit1, {"mute=on"}}}}));
  const QByteArray body =
      R"({"target": {"wall": "lobby"}, "scene": "evening", "days": ["mon"], "time": "18:00"})";
  const Answer put = call("PUT", "/api/v1/schedules/dusk", body);
  ASSERT_EQ(put.status, 200) << put.body.toStdString();
  EXPECT_EQ(put.json()["scene"], "evening");
  // A scene schedule answers with an empty settings list, with the scene's name standing in its
  // place.
  EXPECT_EQ(put.json()["settings"], QJsonArray{});
  EXPECT_EQ(store.schedule_list[0].scene, "evening");
  EXPECT_EQ(store.history.back().text, "schedule dusk: wall lobby at 18:00 on mon: scene evening");

  // Each body below is PUT as a new schedule named dawn, and each must be refused with 400.
  const struct {
    const char* what;
    QByteArray body;
    QString error;
  } refused[] = {
      {"a scene of no such name",
       R"({"target": {"wall": "lobby"}, "scene": "dawn", "days": ["mon"], "time": "06:00"})",
       "no scene \"dawn\" of the wall \"lobby\""},
      {"a scene for a unit",
       R"({"target": {"unit": "02:00:00:00:00:01"}, "scene": "evening", "days": ["mon"],
           "time": "06:00"})",
       "\"scene\" is for a wall's schedule: a unit's has \"settings\""},
      {"a scene and settings",
       R"({"target": {"wall": "lobby"}, "scene": "evening", "settings": ["mute=on"],
           "days": ["mon"], "time": "06:00"})",
       "a schedule has \"settings\" or, for a wall, \"scene\""},
      {"neither", R"({"target": {"wall": "lobby"}, "days": ["mon"], "time": "06:00"})",
       "a schedule has \"settings\" or, for a wall, \"scene\""},
  };
  for (const auto& c : refused) {
    // The trace labels any failure with the case's description.
    SCOPED_TRACE(c.what);
    const Answer answer = call("PUT", "/api/v1/schedules/dawn", c.body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), c.error);
  }
  // Only dusk is stored, so none of the refused bodies left a schedule behind.
  EXPECT_EQ(store.schedule_list.size(), 1u);
}

TEST_F(Scenes, AreInTheOpenApiDocumentWithABodyThatMayBeLeftOut) {
  const QJsonObject paths = call("GET", "/api/v1/openapi.json").json()["paths"].toObject();
  EXPECT_TRUE(paths["/api/v1/walls/{name}/scenes"].toObject().contains("get"));
  const QJsonObject one = paths["/api/v1/walls/{name}/scenes/{scene}"].toObject();
  for (const char* method : {"get", "put", "delete"}) EXPECT_TRUE(one.contains(method)) << method;
  // A scene's PUT body may be left out, since an empty body means capture. A unit's PUT body is
  // required.
  EXPECT_EQ(one["put"]["requestBody"]["required"], false);
  EXPECT_TRUE(paths["/api/v1/walls/{name}/scenes/{scene}/recall"].toObject().contains("post"));
  EXPECT_EQ(paths["/api/v1/units/{mac}"]["put"]["requestBody"]["required"], true);
}

}  // namespace
}  // namespace server_test
