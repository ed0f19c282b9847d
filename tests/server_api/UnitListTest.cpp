// GET /api/v1/units and /healthz answer from what the server keeps between changes (each
// unit's document, the list joined whole, the counts of units known and online): after
// each kind of change, with and without a stream client listening, both say what a
// fresh read of the fleet and the walls would say.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QWebSocket>
#include <algorithm>
#include <functional>

#include "ApiFixture.h"
#include "EventPump.h"
#include "server/api/documents/Json.h"

namespace server_test {
namespace {

UnitState changed(UnitState unit, const std::function<void(UnitState&)>& change) {
  change(unit);
  return unit;
}

class UnitList : public ApiTest {
 protected:
  struct Step {
    const char* name;
    std::function<void(UnitList&, FakeFleet&)> act;
  };

  // The list as a fresh read of the fake fleet and store gives it.
  QJsonArray expected_list() const {
    std::vector<UnitState> units = fleet.states;
    std::sort(units.begin(), units.end(),
              [](const UnitState& a, const UnitState& b) { return a.mac < b.mac; });
    QJsonArray list;
    for (const UnitState& unit : units) list.append(server::unit_json(unit, store.wall_list));
    return list;
  }
  QJsonObject expected_health() const {
    const auto online = std::count_if(fleet.states.begin(), fleet.states.end(),
                                      [](const UnitState& u) { return u.online; });
    return {{"status", "ok"}, {"units", qint64(fleet.states.size())}, {"online", qint64(online)}};
  }

  // Steps one after the other, as a fleet may change.
  static std::vector<Step> steps() {
    return {
        {"AsAtStart", [](UnitList&, FakeFleet&) {}},
        {"AValueChanges",
         [](UnitList&, FakeFleet& f) {
           f.change(changed(f.states[1], [](UnitState& u) { u.values[1].text = "75"; }));
         }},
        {"AUnitGoesOffline",
         [](UnitList&, FakeFleet& f) {
           f.change(changed(f.states[0], [](UnitState& u) {
             u.online = false;
             u.error = "the unit closed the link";
           }));
         }},
        {"TheSameOfflineStateAgain", [](UnitList&, FakeFleet& f) { f.change(f.states[0]); }},
        {"ItComesBack",
         [](UnitList&, FakeFleet& f) {
           f.change(changed(f.states[0], [](UnitState& u) {
             u.online = true;
             u.error.clear();
           }));
         }},
        {"AUnitIsAdded",
         [](UnitList& t, FakeFleet& f) {
           f.found_at["10.77.0.20"] = "02:00:00:00:00:09";
           EXPECT_EQ(t.call("POST", "/api/v1/units", R"({"address": "10.77.0.20"})").status, 201);
         }},
        {"AWallIsStored",
         [](UnitList& t, FakeFleet&) {
           EXPECT_EQ(t.call("PUT", "/api/v1/walls/lobby",
                            R"({"units": ["02:00:00:00:00:01", "02:00:00:00:00:09"]})")
                         .status,
                     200);
         }},
        {"AWallMemberIsRemoved",
         [](UnitList& t, FakeFleet&) {
           EXPECT_EQ(t.call("DELETE", "/api/v1/units/02:00:00:00:00:09").status, 204);
         }},
        {"AnOfflineUnitIsRemoved",
         [](UnitList& t, FakeFleet& f) {
           f.change(changed(f.states[2], [](UnitState& u) { u.online = false; }));
           EXPECT_EQ(t.call("DELETE", "/api/v1/units/02:00:00:00:00:03").status, 204);
         }},
        {"TheWallIsRemoved",
         [](UnitList& t, FakeFleet&) {
           EXPECT_EQ(t.call("DELETE", "/api/v1/walls/lobby").status, 204);
         }},
    };
  }

  // Each step, then the counts and the list (asked twice: joined, then as kept).
  void walk(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.act(*this, fleet);
      EXPECT_EQ(call("GET", "/healthz", {}, {}).json(), expected_health());
      const Answer first = call("GET", "/api/v1/units");
      EXPECT_EQ(first.json(), expected_list());
      EXPECT_EQ(call("GET", "/api/v1/units").body, first.body);
    }
  }
};

TEST_F(UnitList, FollowsEveryChangeOfTheFleetAndTheWalls) { walk(steps()); }

TEST_F(UnitList, FollowsEveryChangeWhileAStreamListens) {
  QWebSocket socket;
  int messages = 0;
  QObject::connect(&socket, &QWebSocket::textMessageReceived, [&] { ++messages; });
  ASSERT_TRUE(connect_stream(
      socket, QNetworkRequest(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/stream?token=%2")
                                       .arg(port)
                                       .arg(QString::fromLatin1(kAdmin))))));
  ASSERT_TRUE(pump_until([&] { return messages == 1; }));  // the snapshot
  walk(steps());
}

}  // namespace
}  // namespace server_test
