// The schedules' routes over real HTTP against the fake store: each schedule as stored,
// with its next run in the server's time zone (null when it has none); a replaced one
// keeps its last run; every write an event; nothing sent to a unit.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include "ApiFixture.h"
#include "server/schedules/NextRun.h"

namespace server_test {
namespace {

// The night schedule's last run is fixed so that its JSON form can be compared exactly as
// 2026-12-11T21:30:00.000Z.
const QDateTime kRan = QDateTime(QDate(2026, 12, 11), QTime(21, 30), Qt::UTC);

class Schedules : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    ASSERT_TRUE(
        store.put_wall({"lobby", {{"02:00:00:00:00:01", {}, {}}, {"02:00:00:00:00:02", {}, {}}}}));
    // The night schedule targets unit 1 with power=off at 22:30 on days 0x1f, which the next test
    // treats as Monday to Friday. It is enabled, has no catch_up, and last ran at kRan.
    ASSERT_TRUE(store.put_schedule(
        {"night", "02:00:00:00:00:01", {}, {"power=off"}, 0x1f, QTime(22, 30), true, false, kRan}));
    // The morning schedule targets the lobby wall every day (0x7f lists mon to sun). It is
    // disabled, has catch_up on and has never run, and the listing shows it with a null next_run.
    ASSERT_TRUE(store.put_schedule(
        {"morning", {}, "lobby", {"power=on", "preset=4x2"}, 0x7f, QTime(7, 0), false, true, {}}));
  }
  // The schedule's next run from now on the server's clock, as the API shows it.
  QJsonValue next_of(const Schedule& schedule) const {
    // This uses the same next_run function, clock shift and zone as the server, so the expected
    // value matches the server's. An invalid result becomes JSON null.
    const QDateTime next =
        next_run(schedule, QDateTime::currentDateTimeUtc().addSecs(clock_shift_s),
                 QTimeZone::systemTimeZone());
    return next.isValid() ? QJsonValue(next.toString(Qt::ISODateWithMs)) : QJsonValue();
  }
};

// On Friday 2027-01-08 at 18:00 local time, the next run is that night at 22:30. On Saturday the
// 9th the weekend is skipped, so it is Monday the 11th, day plus 2.
TEST_F(Schedules, ShowTheNextRunOnTheServersShiftedClock) {
  // A weekday schedule seen from a Friday evening's clock and from that of the Saturday
  // after it: the next run moves from Friday night to Monday night.
  for (const QDate day : {QDate(2027, 1, 8), QDate(2027, 1, 9)}) {
    const QDateTime evening(day, QTime(18, 0), QTimeZone::systemTimeZone());
    // The server's clock is moved so that its present time is that evening.
    clock_shift_s = QDateTime::currentDateTimeUtc().secsTo(evening);
    const Answer answer = call("GET", "/api/v1/schedules/night");
    ASSERT_EQ(answer.status, 200);
    // Index 1 is night, which sits after morning in the store.
    EXPECT_EQ(answer.json()["next_run"], next_of(store.schedule_list[1]));
    EXPECT_EQ(QDateTime::fromString(answer.json()["next_run"].toString(), Qt::ISODateWithMs)
                  .toTimeZone(QTimeZone::systemTimeZone())
                  .date(),
              day.dayOfWeek() == 5 ? day : day.addDays(2));
  }
}

TEST_F(Schedules, AreListedByNameWithTheirNextRun) {
  const Answer answer = call("GET", "/api/v1/schedules");
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  const QJsonArray list = answer.json().toArray();
  ASSERT_EQ(list.size(), 2);
  // Every field is present, even when null, including scene, last_run and next_run.
  EXPECT_EQ(list[0].toObject(),
            QJsonObject({{"name", "morning"},
                         {"target", QJsonObject{{"wall", "lobby"}}},
                         {"settings", QJsonArray{"power=on", "preset=4x2"}},
                         {"days", QJsonArray{"mon", "tue", "wed", "thu", "fri", "sat", "sun"}},
                         {"time", "07:00"},
                         {"scene", QJsonValue()},
                         {"enabled", false},
                         {"catch_up", true},
                         {"last_run", QJsonValue()},
                         {"next_run", QJsonValue()}}));
  const QJsonObject night = list[1].toObject();
  EXPECT_EQ(night["name"], "night");
  EXPECT_EQ(night["last_run"], "2026-12-11T21:30:00.000Z");
  EXPECT_TRUE(night["next_run"].isString());
  EXPECT_EQ(night["next_run"], next_of(store.schedule_list[1]));
  EXPECT_EQ(call("GET", "/api/v1/schedules/night").json().toObject(), night);
}

TEST_F(Schedules, ArePutWholeKeepingTheirLastRunAndRemoved) {
  // The body leaves out enabled, yet the answer shows it true. It also changes the target from a
  // unit to a wall.
  const Answer put = call("PUT", "/api/v1/schedules/night", R"({"target": {"wall": "lobby"},
      "settings": ["power=on"], "days": ["sat", "sun"], "time": "09:05", "catch_up": true})");
  ASSERT_EQ(put.status, 200) << put.body.toStdString();
  const QJsonObject night = put.json().toObject();
  EXPECT_EQ(night["target"], QJsonObject({{"wall", "lobby"}}));
  EXPECT_EQ(night["days"], QJsonArray({"sat", "sun"}));
  EXPECT_EQ(night["time"], "09:05");
  EXPECT_EQ(night["enabled"], true);
  EXPECT_EQ(night["catch_up"], true);
  // Replacing the schedule keeps the last run it already had.
  EXPECT_EQ(night["last_run"], "2026-12-11T21:30:00.000Z");
  EXPECT_EQ(night["next_run"], next_of(store.schedule_list[1]));
  EXPECT_EQ(store.schedule_list[1].wall, "lobby");
  // The target is now the wall, so the stored unit is cleared.
  EXPECT_TRUE(store.schedule_list[1].unit.isEmpty());

  EXPECT_EQ(call("DELETE", "/api/v1/schedules/morning").status, 204);
  ASSERT_EQ(store.schedule_list.size(), 1u);
  EXPECT_EQ(store.schedule_list[0].name, "night");
  EXPECT_EQ(call("GET", "/api/v1/schedules/morning").status, 404);

  ASSERT_GE(store.history.size(), 2u);
  // The second-to-last event is the PUT's, written as target, time, days and settings.
  EXPECT_EQ(store.history[store.history.size() - 2].text,
            "schedule night: wall lobby at 09:05 on sat sun: power=on");
  EXPECT_EQ(store.history.back().text, "schedule morning removed");
  // Each event carries the name of the token that made the request.
  EXPECT_EQ(store.history.back().token, "admin");
  EXPECT_TRUE(fleet.calls.isEmpty());
}

TEST_F(Schedules, AreInTheOpenApiDocument) {
  const QJsonObject paths = call("GET", "/api/v1/openapi.json").json()["paths"].toObject();
  EXPECT_TRUE(paths["/api/v1/schedules"].toObject().contains("get"));
  const QJsonObject one = paths["/api/v1/schedules/{name}"].toObject();
  for (const char* method : {"get", "put", "delete"}) EXPECT_TRUE(one.contains(method)) << method;
}

}  // namespace
}  // namespace server_test
