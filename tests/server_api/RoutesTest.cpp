// Every row of the API table over real HTTP on loopback, against the fake store and
// fleet: the answer's status and body, and exactly the calls that reached the fleet.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

#include "ApiFixture.h"

namespace server_test {
namespace {

const QString kUnit1 = "02:00:00:00:00:01", kUnit2 = "02:00:00:00:00:02",
              kUnit3 = "02:00:00:00:00:03";

struct RouteCase {
  const char* name;
  QByteArray method;
  QString path;
  QByteArray body;
  int status;
  QStringList fleet_calls;
  std::function<void(const Answer&, const FakeStore&)> check;
  std::function<void(FakeFleet&)> prepare = {};
  QByteArray token = kAdmin;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class Routes : public ApiTest, public ::testing::WithParamInterface<RouteCase> {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    ASSERT_TRUE(store.put_wall({"lobby", {{kUnit1, 0, 0}, {kUnit2, 0, 1}}}));
    for (int n = 1; n <= 3; ++n)
      ASSERT_TRUE(store.add_event(EventKind::Link, unit_number(n).mac, "link up", {}));
  }
};

TEST_P(Routes, AnswersAsTheTableSays) {
  const RouteCase& c = GetParam();
  if (c.prepare) c.prepare(fleet);
  const Answer answer = call(c.method, c.path, c.body, c.token);
  EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
  EXPECT_EQ(fleet.calls, c.fleet_calls);
  c.check(answer, store);
}

// The answer's event ids, in its order.
std::function<void(const Answer&, const FakeStore&)> event_ids_are(QList<int> ids) {
  return [ids](const Answer& a, const FakeStore&) {
    QList<int> got;
    for (const QJsonValue& event : a.json().toArray()) got << event["id"].toInt();
    EXPECT_EQ(got, ids) << a.body.toStdString();
  };
}

const QByteArray kSettings = R"({"settings": ["preset=4x2", "bezel=on", "bezel-h=12"]})";

INSTANTIATE_TEST_SUITE_P(
    Api, Routes,
    ::testing::
        Values(
            RouteCase{
                "Healthz",
                "GET",
                "/healthz",
                {},
                200,
                {},
                [](const Answer& a, const FakeStore&) {
                  EXPECT_EQ(a.json(), QJsonObject({{"status", "ok"}, {"units", 3}, {"online", 3}}));
                },
                {},
                {}},
            RouteCase{"OpenApi",
                      "GET",
                      "/api/v1/openapi.json",
                      {},
                      200,
                      {},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json()["openapi"].toString(), "3.0.3");
                        const QJsonObject paths = a.json()["paths"].toObject();
                        EXPECT_TRUE(
                            paths["/api/v1/walls/{name}/restore"].toObject().contains("post"));
                        EXPECT_TRUE(paths["/api/v1/units/{mac}"].toObject().contains("delete"));
                        EXPECT_TRUE(paths["/api/v1/alerts"].toObject().contains("put"));
                      },
                      {},
                      {}},
            RouteCase{"ListUnits",
                      "GET",
                      "/api/v1/units",
                      {},
                      200,
                      {},
                      [](const Answer& a, const FakeStore&) {
                        const QJsonArray units = a.json().toArray();
                        ASSERT_EQ(units.size(), 3);
                        EXPECT_EQ(units[0]["mac"].toString(), kUnit1);
                        EXPECT_EQ(units[0]["address"].toString(), "10.77.0.11");
                        EXPECT_EQ(units[0]["since"].toString(), "2026-12-13T10:00:00.000Z");
                        EXPECT_TRUE(units[0]["error"].isNull());
                        EXPECT_EQ(units[0]["walls"].toArray(), QJsonArray{"lobby"});
                        EXPECT_EQ(units[0]["values"].toObject(),
                                  QJsonObject({{"power", "on"}, {"brightness", 50}}));
                        EXPECT_EQ(units[2]["walls"].toArray(), QJsonArray{});
                      }},
            RouteCase{"OneUnitInAnyCase",
                      "GET",
                      "/api/v1/units/02:00:00:00:00:0a",
                      {},
                      200,
                      {},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json()["mac"].toString(), "02:00:00:00:00:0A");
                      },
                      [](FakeFleet& f) {
                        f.states.push_back(unit_number(4));
                        f.states.back().mac = "02:00:00:00:00:0A";
                      }},
            RouteCase{"OneUnit",
                      "GET",
                      "/api/v1/units/02:00:00:00:00:02",
                      {},
                      200,
                      {},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json()["mac"].toString(), kUnit2);
                      }},
            RouteCase{"AddUnit",
                      "POST",
                      "/api/v1/units",
                      R"({"address": "10.77.0.20"})",
                      201,
                      {"add 10.77.0.20"},
                      [](const Answer& a, const FakeStore& s) {
                        EXPECT_EQ(a.json()["mac"].toString(), "02:00:00:00:00:20");
                        EXPECT_EQ(s.stored.back().mac, "02:00:00:00:00:20");
                        EXPECT_EQ(s.history.back().token, "admin");
                      },
                      [](FakeFleet& f) { f.found_at["10.77.0.20"] = "02:00:00:00:00:20"; }},
            RouteCase{"AddUnitThatDoesNotAnswer",
                      "POST",
                      "/api/v1/units",
                      R"({"address": "10.77.0.21"})",
                      502,
                      {"add 10.77.0.21"},
                      [](const Answer& a, const FakeStore& s) {
                        EXPECT_EQ(a.error(), "no unit added at 10.77.0.21: no answer within 2 s");
                        EXPECT_EQ(s.stored.size(), 3u);
                      }},
            RouteCase{"RemoveUnit",
                      "DELETE",
                      "/api/v1/units/02:00:00:00:00:02",
                      {},
                      204,
                      {"remove 02:00:00:00:00:02"},
                      [](const Answer& a, const FakeStore& s) {
                        EXPECT_TRUE(a.body.isEmpty());
                        EXPECT_EQ(s.wall_list[0].members.size(), 1u);
                        EXPECT_EQ(s.stored.size(), 2u);
                      }},
            RouteCase{"RemoveUnitThatDiscoveryLinkedButTheStoreNeverTook",
                      "DELETE",
                      "/api/v1/units/02:00:00:00:00:04",
                      {},
                      204,
                      {"remove 02:00:00:00:00:04"},
                      [](const Answer&, const FakeStore& s) { EXPECT_EQ(s.stored.size(), 3u); },
                      [](FakeFleet& f) { f.states.push_back(unit_number(4)); }},
            RouteCase{
                "UnitSettings",
                "POST",
                "/api/v1/units/02:00:00:00:00:01/settings",
                kSettings,
                200,
                {"apply 02:00:00:00:00:01 preset=4x2 bezel=on bezel-h=12"},
                [](const Answer& a, const FakeStore& s) {
                  EXPECT_EQ(a.json(),
                            QJsonObject(
                                {{"results",
                                  QJsonArray{QJsonObject{
                                      {"mac", kUnit1},
                                      {"ok", true},
                                      {"sent", QJsonArray{"preset=4x2", "bezel=on", "bezel-h=12"}},
                                      {"settings", QJsonArray{}}}}}}));
                  EXPECT_EQ(s.history.back().kind, EventKind::Write);
                  EXPECT_EQ(s.history.back().token, "admin");
                  EXPECT_EQ(s.history.back().text, "settings preset=4x2 bezel=on bezel-h=12: ok");
                }},
            RouteCase{"Refresh",
                      "POST",
                      "/api/v1/units/02:00:00:00:00:01/refresh",
                      {},
                      200,
                      {"refresh 02:00:00:00:00:01"},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json()["mac"].toString(), kUnit1);
                      }},
            RouteCase{"RefreshOfASilentUnit",
                      "POST",
                      "/api/v1/units/02:00:00:00:00:01/refresh",
                      {},
                      502,
                      {"refresh 02:00:00:00:00:01"},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.error(), "unit 02:00:00:00:00:01: no reply");
                      },
                      [](FakeFleet& f) { f.failing[kUnit1] = "no reply"; }},
            RouteCase{"SendLine",
                      "POST",
                      "/api/v1/units/02:00:00:00:00:01/send",
                      R"({"line": "RVER"})",
                      200,
                      {"send 02:00:00:00:00:01 RVER"},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json(), QJsonObject({{"replies", QJsonArray{"VERS205"}}}));
                      }},
            RouteCase{"ListWalls",
                      "GET",
                      "/api/v1/walls",
                      {},
                      200,
                      {},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json(),
                                  QJsonArray({QJsonObject{{"name", "lobby"},
                                                          {"units", QJsonArray{kUnit1, kUnit2}},
                                                          {"layout", QJsonValue()}}}));
                      }},
            RouteCase{"PutWall",
                      "PUT",
                      "/api/v1/walls/stage%20left",
                      R"({"units": ["02:00:00:00:00:03"]})",
                      200,
                      {},
                      [](const Answer& a, const FakeStore& s) {
                        EXPECT_EQ(a.json(), QJsonObject({{"name", "stage left"},
                                                         {"units", QJsonArray{kUnit3}},
                                                         {"layout", QJsonValue()}}));
                        ASSERT_EQ(s.wall_list.size(), 2u);
                        EXPECT_EQ(s.wall_list[1].name, "stage left");
                      }},
            RouteCase{"RemoveWall",
                      "DELETE",
                      "/api/v1/walls/lobby",
                      {},
                      204,
                      {},
                      [](const Answer&, const FakeStore& s) { EXPECT_TRUE(s.wall_list.empty()); }},
            RouteCase{"WallSettings",
                      "POST",
                      "/api/v1/walls/lobby/settings",
                      R"({"settings": ["bezel=on"]})",
                      200,
                      {"apply 02:00:00:00:00:01 bezel=on", "apply 02:00:00:00:00:02 bezel=on"},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json()["results"].toArray().size(), 2);
                        EXPECT_TRUE(a.json()["results"][1]["ok"].toBool());
                      }},
            RouteCase{"WallSettingsWithASilentMember",
                      "POST",
                      "/api/v1/walls/lobby/settings",
                      R"({"settings": ["bezel=on"]})",
                      502,
                      {"apply 02:00:00:00:00:01 bezel=on", "apply 02:00:00:00:00:02 bezel=on"},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_TRUE(a.json()["results"][0]["ok"].toBool());
                        EXPECT_EQ(a.json()["results"][1].toObject(),
                                  QJsonObject({{"mac", kUnit2},
                                               {"ok", false},
                                               {"error", "no reply"},
                                               {"sent", QJsonArray{}},
                                               {"settings", QJsonArray{}}}));
                      },
                      [](FakeFleet& f) { f.failing[kUnit2] = "no reply"; }},
            RouteCase{"WallBackup",
                      "GET",
                      "/api/v1/walls/lobby/backup",
                      {},
                      200,
                      {"backup 02:00:00:00:00:01", "backup 02:00:00:00:00:02"},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json()["format"].toInt(), 1);
                        EXPECT_EQ(a.json()["wall"].toString(), "lobby");
                        EXPECT_EQ(a.json()["units"][1]["mac"].toString(), kUnit2);
                      }},
            RouteCase{"WallRestoreWithAReplacement",
                      "POST",
                      "/api/v1/walls/lobby/restore",
                      R"({"format": 1, "wall": "lobby", "network": true,
                      "units": [{"mac": "02:00:00:00:00:01"}, {"mac": "02:00:00:00:00:99"}],
                      "replace": {"02:00:00:00:00:99": "02:00:00:00:00:02"}})",
                      200,
                      {"restore 02:00:00:00:00:01 from 02:00:00:00:00:01 network",
                       "restore 02:00:00:00:00:02 from 02:00:00:00:00:99 network"},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json()["results"].toArray().size(), 2);
                      }},
            RouteCase{"Events",
                      "GET",
                      "/api/v1/events?after=1&limit=1",
                      {},
                      200,
                      {},
                      [](const Answer& a, const FakeStore&) {
                        const QJsonArray events = a.json().toArray();
                        ASSERT_EQ(events.size(), 1);
                        EXPECT_EQ(events[0]["id"].toInt(), 2);
                        EXPECT_EQ(events[0]["kind"].toString(), "link");
                        EXPECT_EQ(events[0]["mac"].toString(), kUnit2);
                        EXPECT_TRUE(events[0]["token"].isNull());
                      }},
            RouteCase{"EventsNewestFirstBelowAnId",
                      "GET",
                      "/api/v1/events?before=3",
                      {},
                      200,
                      {},
                      event_ids_are({2, 1})},
            RouteCase{"EventsNewestFirstFromTheNewest",
                      "GET",
                      "/api/v1/events?order=newest&limit=2",
                      {},
                      200,
                      {},
                      event_ids_are({3, 2})},
            RouteCase{"EventsBelowAnIdOldestFirst",
                      "GET",
                      "/api/v1/events?before=3&order=oldest",
                      {},
                      200,
                      {},
                      event_ids_are({1, 2})},
            RouteCase{"EventsOfAWallsMembers",
                      "GET",
                      "/api/v1/events?wall=lobby&order=newest",
                      {},
                      200,
                      {},
                      event_ids_are({2, 1})},
            RouteCase{"EventsOfAUnit",
                      "GET",
                      "/api/v1/events?mac=" + kUnit3,
                      {},
                      200,
                      {},
                      event_ids_are({3})},
            RouteCase{"EventsOfAUnitOutsideTheWall",
                      "GET",
                      "/api/v1/events?wall=lobby&mac=" + kUnit3,
                      {},
                      200,
                      {},
                      event_ids_are({})},
            RouteCase{"EventsOfAKind",
                      "GET",
                      "/api/v1/events?kind=link&after=1",
                      {},
                      200,
                      {},
                      event_ids_are({2, 3})},
            RouteCase{"EventsOfAKindNeverWritten",
                      "GET",
                      "/api/v1/events?kind=write",
                      {},
                      200,
                      {},
                      event_ids_are({})},
            RouteCase{
                "EventsByDefault",
                "GET",
                "/api/v1/events",
                {},
                200,
                {},
                [](const Answer& a, const FakeStore&) { EXPECT_EQ(a.json().toArray().size(), 3); }},
            RouteCase{"Metrics",
                      "GET",
                      "/metrics",
                      {},
                      200,
                      {},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_TRUE(a.body.contains("\nmosaicore_units 3\n"));
                        EXPECT_TRUE(a.body.contains("\nmosaicore_units_online 3\n"));
                        EXPECT_TRUE(
                            a.body.contains("mosaicore_command_round_trip_seconds_count 0\n"));
                        EXPECT_TRUE(a.body.contains("mosaicore_reconnects_total 0\n"));
                        EXPECT_EQ(a.header("Content-Type"), "text/plain; version=0.0.4");
                      }},
            RouteCase{"StreamWithoutTheUpgrade",
                      "GET",
                      "/api/v1/stream",
                      {},
                      426,
                      {},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.error(), "this path takes a WebSocket");
                      }},
            RouteCase{"AlertsBeforeAnyAreSet",
                      "GET",
                      "/api/v1/alerts",
                      {},
                      200,
                      {},
                      [](const Answer& a, const FakeStore&) {
                        EXPECT_EQ(a.json(),
                                  QJsonObject({{"urls", QJsonArray{}}, {"offline_delay_s", 60}}));
                      }},
            RouteCase{"PutAlerts",
                      "PUT",
                      "/api/v1/alerts",
                      R"({"urls": ["http://10.77.0.1:9000/hook", "https://hooks.example/a?b=c"],
                      "offline_delay_s": 5})",
                      200,
                      {},
                      [](const Answer& a, const FakeStore& s) {
                        const QStringList urls = {"http://10.77.0.1:9000/hook",
                                                  "https://hooks.example/a?b=c"};
                        EXPECT_EQ(s.alert_settings.urls, urls);
                        EXPECT_EQ(s.alert_settings.offline_delay_s, 5);
                        EXPECT_EQ(a.json(), QJsonObject({{"urls", QJsonArray::fromStringList(urls)},
                                                         {"offline_delay_s", 5}}));
                        EXPECT_EQ(s.history.back().kind, EventKind::Alert);
                        EXPECT_EQ(s.history.back().token, "admin");
                      }},
            RouteCase{"PutAlertsWithTheDefaultDelay",
                      "PUT",
                      "/api/v1/alerts",
                      R"({"urls": []})",
                      200,
                      {},
                      [](const Answer&, const FakeStore& s) {
                        EXPECT_TRUE(s.alert_settings.urls.isEmpty());
                        EXPECT_EQ(s.alert_settings.offline_delay_s, 60);
                      }},
            RouteCase{
                "ReadOnlyTokenReads",
                "GET",
                "/api/v1/walls",
                {},
                200,
                {},
                [](const Answer& a, const FakeStore&) { EXPECT_EQ(a.json().toArray().size(), 1); },
                {},
                kReader}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// A webhook's secret rides in its user, query or fragment: a reader sees the URLs
// without them, a writer whole (to change the setting and put it back).
TEST_F(ApiTest, AlertUrlsShowTheirSecretsOnlyToATokenThatMayWrite) {
  store.alert_settings.urls = {"https://user:pass@hooks.example/room?key=s3cret#x",
                               "http://10.77.0.1:9000/hook"};
  const Answer reader = call("GET", "/api/v1/alerts", {}, kReader);
  ASSERT_EQ(reader.status, 200);
  EXPECT_EQ(reader.json()["urls"],
            QJsonArray({"https://hooks.example/room", "http://10.77.0.1:9000/hook"}));
  const Answer admin = call("GET", "/api/v1/alerts");
  EXPECT_EQ(admin.json()["urls"], QJsonArray::fromStringList(store.alert_settings.urls));
}

}  // namespace
}  // namespace server_test
