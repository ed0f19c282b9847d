// Schedules in the running service against wallsim: a run missed while the service was
// down is made up when it starts again, once the unit is online, if the schedule asks
// for it; the unit receives the setting and the run is a "schedule" event. One that
// does not ask for it is not made up. With the test clock offset, a schedule set a minute
// ahead of the service's clock runs within seconds.
#include <QDateTime>

#include "ServerFixture.h"

namespace {

class Schedules : public ServerTest {
 protected:
  void SetUp() override { start_wall({unit_json(0), unit_json(1)}); }
  int put_schedule(const QString& name, int unit, const QString& time, bool catch_up) const {
    const QJsonObject body{{"target", QJsonObject{{"unit", unit_mac(unit)}}},
                           {"settings", QJsonArray{"bezel-h=21"}},
                           {"days", QJsonArray{"mon", "tue", "wed", "thu", "fri", "sat", "sun"}},
                           {"time", time},
                           {"catch_up", catch_up}};
    return http("PUT", "/api/v1/schedules/" + name, admin, json_body(body)).status;
  }
  QStringList schedule_events() const {
    QStringList texts;
    for (const QJsonValue& event : get("/api/v1/events?limit=1000").array())
      if (event["kind"] == "schedule") texts << event["text"].toString();
    return texts;
  }
};

TEST_F(Schedules, AMissedRunIsMadeUpAtTheNextStartOnlyWhenItAsks) {
  // Two minutes ago in the service's time zone (the same system's as this test's).
  const QString missed = QDateTime::currentDateTime().addSecs(-120).toString("HH:mm");
  ASSERT_EQ(put_schedule("made-up", 0, missed, true), 200);
  ASSERT_EQ(put_schedule("missed", 1, missed, false), 200);
  server.stop();
  ASSERT_TRUE(server.start());

  ASSERT_TRUE(eventually([&] { return !schedule_events().isEmpty(); }));
  EXPECT_EQ(schedule_events(), QStringList{"schedule made-up bezel-h=21: " + unit_mac(0) + " ok"});
  EXPECT_TRUE(received(0).contains("SBH 21"));
  EXPECT_FALSE(received(1).contains("SBH 21"));
  const QJsonArray schedules = get("/api/v1/schedules").array();
  ASSERT_EQ(schedules.size(), 2);
  EXPECT_TRUE(schedules[0]["last_run"].isString());  // made-up
  EXPECT_TRUE(schedules[1]["last_run"].isNull());    // missed
}

class ShiftedClock : public Schedules {
 protected:
  // The service's clock stands a few seconds before a whole minute, some minutes ahead.
  void SetUp() override {
    const QDateTime now = QDateTime::currentDateTime();
    minute = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(600);
    start_wall({unit_json(0)},
               {"--test-clock-offset", QString::number(now.secsTo(minute) - kLeadS)});
  }
  static constexpr qint64 kLeadS = 8;  // for the start and the schedule's PUT
  QDateTime minute;
};

TEST_F(ShiftedClock, RunsAScheduleSetAMinuteAheadOfTheServicesClock) {
  ASSERT_EQ(put_schedule("soon", 0, minute.toString("HH:mm"), false), 200);
  const QJsonObject schedule = get("/api/v1/schedules/soon").object();
  EXPECT_EQ(QDateTime::fromString(schedule["next_run"].toString(), Qt::ISODateWithMs), minute);
  ASSERT_TRUE(eventually([&] { return !schedule_events().isEmpty(); }, 30000));
  EXPECT_EQ(schedule_events(), QStringList{"schedule soon bezel-h=21: " + unit_mac(0) + " ok"});
  EXPECT_TRUE(received(0).contains("SBH 21"));
}

}  // namespace
