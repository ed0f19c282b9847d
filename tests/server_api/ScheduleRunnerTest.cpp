// The schedule runner on the fake store and fleet, with a clock given to it: a schedule
// runs at its time (the runner's clock set just before it, so that its one timer waits a
// moment), to its unit or to every member of its wall, each run an event; at start, a run
// missed while the service was down is made up only with `catch_up` and within an hour,
// once its unit is online. An occurrence runs once, however the clock steps back, and not
// at all when its run cannot be stored.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "EventPump.h"
#include "Fakes.h"
#include "server/schedules/ScheduleRunner.h"

namespace server_test {
namespace {

constexpr int kEveryDay = 0x7f;

class ScheduleRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n) fleet.states.push_back(unit_number(n));
    ASSERT_TRUE(
        store.put_wall({"lobby", {{"02:00:00:00:00:02", {}, {}}, {"02:00:00:00:00:03", {}, {}}}}));
  }
  // A runner in UTC whose clock is the real one moved by `offset_ms`, kept in
  // `clock_offset_ms`, which a test may change while the runner runs.
  std::unique_ptr<ScheduleRunner> runner(qint64 offset_ms) {
    clock_offset_ms = offset_ms;
    return std::make_unique<ScheduleRunner>(
        store, fleet,
        [this](EventKind kind, const QString& mac, const QString& text) {
          events << event_kind_name(kind) + ' ' + mac + ' ' + text;
        },
        [this] { return QDateTime::currentDateTimeUtc().addMSecs(clock_offset_ms); },
        QTimeZone::utc());
  }
  // The start of the minute two minutes from now, in UTC: a schedule's time to come.
  static QDateTime two_minutes_ahead() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC)
        .addSecs(120);
  }
  // The clock that stands 200 ms before `time`, for a runner made now.
  static qint64 just_before(const QDateTime& time) {
    return QDateTime::currentDateTimeUtc().msecsTo(time) - 200;
  }

  FakeStore store;
  FakeFleet fleet;
  QStringList events;
  qint64 clock_offset_ms = 0;
};

TEST_F(ScheduleRunnerTest, RunsEachScheduleAtItsTimeToItsUnitOrEveryMemberOfItsWall) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QDateTime due(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
  const QTime at = due.addSecs(120).time();
  ASSERT_TRUE(store.put_schedule(
      {"off", "02:00:00:00:00:01", {}, {"power=off"}, kEveryDay, at, true, false, {}}));
  ASSERT_TRUE(
      store.put_schedule({"shot", {}, "lobby", {"preset=4x2"}, kEveryDay, at, true, false, {}}));
  ASSERT_TRUE(store.put_schedule({"later",
                                  "02:00:00:00:00:01",
                                  {},
                                  {"power=on"},
                                  kEveryDay,
                                  at.addSecs(60),
                                  true,
                                  false,
                                  {}}));
  fleet.failing["02:00:00:00:00:03"] = "no answer";
  // The runner's clock stands 200 ms before the schedules' time.
  const auto running = runner(now.msecsTo(due.addSecs(120)) - 200);
  running->start();
  EXPECT_TRUE(fleet.calls.isEmpty());
  ASSERT_TRUE(pump_until([&] { return events.size() == 2; }));
  fleet.calls.sort();
  EXPECT_EQ(fleet.calls,
            QStringList({"apply 02:00:00:00:00:01 power=off", "apply 02:00:00:00:00:02 preset=4x2",
                         "apply 02:00:00:00:00:03 preset=4x2"}));
  events.sort();
  EXPECT_EQ(events.join('\n').toStdString(),
            "schedule  schedule shot (wall lobby) preset=4x2: "
            "02:00:00:00:00:02 ok; 02:00:00:00:00:03 failed: no answer\n"
            "schedule 02:00:00:00:00:01 schedule off power=off: 02:00:00:00:00:01 ok");
  EXPECT_TRUE(store.schedule_list[1].last_run.isValid());   // off
  EXPECT_FALSE(store.schedule_list[0].last_run.isValid());  // later
  EXPECT_TRUE(store.schedule_list[2].last_run.isValid());   // shot
}

TEST_F(ScheduleRunnerTest, RecallsAWallsSceneEachMemberWithItsOwnSettings) {
  const QDateTime due = two_minutes_ahead();
  ASSERT_TRUE(store.put_scene(
      {"lobby",
       "evening",
       {{"02:00:00:00:00:02", {"preset=4x2"}}, {"02:00:00:00:00:03", {"power=on", "mute=on"}}}}));
  Schedule dusk{"dusk", {}, "lobby", {}, kEveryDay, due.time(), true, false, {}};
  dusk.scene = "evening";
  ASSERT_TRUE(store.put_schedule(dusk));
  Schedule dawn = dusk;
  dawn.name = "dawn";
  dawn.scene = "morning";  // no such scene
  ASSERT_TRUE(store.put_schedule(dawn));
  std::vector<WriteResult> sent;
  const auto running = runner(just_before(due));
  QObject::connect(running.get(), &ScheduleRunner::settings_sent,
                   [&](const std::vector<WriteResult>& results) { sent = results; });
  running->start();
  ASSERT_TRUE(pump_until([&] { return events.size() == 2; }));
  fleet.calls.sort();
  EXPECT_EQ(fleet.calls, QStringList({"apply 02:00:00:00:00:02 preset=4x2",
                                      "apply 02:00:00:00:00:03 power=on mute=on"}));
  events.sort();
  EXPECT_EQ(events.join('\n').toStdString(),
            "schedule  schedule dawn: not run: no scene \"morning\" of the wall \"lobby\"\n"
            "schedule  schedule dusk (wall lobby) scene evening: 02:00:00:00:00:02 ok; "
            "02:00:00:00:00:03 ok");
  EXPECT_EQ(sent.size(), 2u);
}

struct CatchUpCase {
  const char* name;
  bool catch_up;
  int missed_minutes_ago;
  int last_run_minutes_ago;  // 0: never ran
  bool runs;
};

void PrintTo(const CatchUpCase& c, std::ostream* os) { *os << c.name; }

class CatchUp : public ScheduleRunnerTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(CatchUp, MakesUpAMissedRunOnlyWhenAskedAndWithinAnHour) {
  const CatchUpCase& c = GetParam();
  // The runner starts at 12:00:30 UTC on a fixed day.
  const QDateTime start(QDate(2026, 12, 14), QTime(12, 0, 30), Qt::UTC);
  const QDateTime missed(start.date(), QTime(12, 0).addSecs(-60 * c.missed_minutes_ago), Qt::UTC);
  const QDateTime last_run =
      c.last_run_minutes_ago ? start.addSecs(-60 * c.last_run_minutes_ago) : QDateTime();
  ASSERT_TRUE(store.put_schedule({"night",
                                  "02:00:00:00:00:01",
                                  {},
                                  {"power=off"},
                                  kEveryDay,
                                  missed.time(),
                                  true,
                                  c.catch_up,
                                  last_run}));
  const auto running = runner(QDateTime::currentDateTimeUtc().msecsTo(start));
  running->start();
  EXPECT_EQ(fleet.calls, c.runs ? QStringList{"apply 02:00:00:00:00:01 power=off"} : QStringList{});
  EXPECT_EQ(store.schedule_list[0].last_run != last_run, c.runs);
  if (c.runs) {
    EXPECT_TRUE(pump_until([&] { return events.size() == 1; }));
  }
}

TEST_F(ScheduleRunnerTest, MakesUpAMissedRunOnceItsUnitIsOnline) {
  const QDateTime start(QDate(2026, 12, 14), QTime(12, 0, 30), Qt::UTC);
  ASSERT_TRUE(store.put_schedule(
      {"night", "02:00:00:00:00:01", {}, {"power=off"}, kEveryDay, QTime(11, 45), true, true, {}}));
  UnitState unit = fleet.states[0];
  fleet.states[0].online = false;
  const auto running = runner(QDateTime::currentDateTimeUtc().msecsTo(start));
  running->start();
  EXPECT_TRUE(fleet.calls.isEmpty());
  fleet.change(unit);
  EXPECT_EQ(fleet.calls, QStringList{"apply 02:00:00:00:00:01 power=off"});
  EXPECT_TRUE(pump_until([&] { return events.size() == 1; }));
}

// The clock steps back across a run made (as NTP may step it), to just before the run's
// time again; the runner looks again at once (the schedules changed), or the service
// restarts on that clock.
struct SteppedBackCase {
  const char* name;
  bool restarted;
  bool catch_up;
};

void PrintTo(const SteppedBackCase& c, std::ostream* os) { *os << c.name; }

class ClockSteppedBack : public ScheduleRunnerTest,
                         public ::testing::WithParamInterface<SteppedBackCase> {};

TEST_P(ClockSteppedBack, DoesNotRunAnOccurrenceAgain) {
  const SteppedBackCase& c = GetParam();
  const QDateTime due = two_minutes_ahead();
  ASSERT_TRUE(store.put_schedule({"off",
                                  "02:00:00:00:00:01",
                                  {},
                                  {"power=off"},
                                  kEveryDay,
                                  due.time(),
                                  true,
                                  c.catch_up,
                                  {}}));
  auto running = runner(just_before(due));
  running->start();
  ASSERT_TRUE(pump_until([&] { return events.size() == 1; }));
  EXPECT_EQ(store.schedule_list[0].last_occurrence, due);

  clock_offset_ms = just_before(due);
  if (c.restarted) {
    running = runner(clock_offset_ms);
    running->start();
  } else {
    running->reschedule();
  }
  pump_for(1000);  // five times as long as the runner would wait for a second run
  EXPECT_EQ(fleet.calls, QStringList{"apply 02:00:00:00:00:01 power=off"});
  EXPECT_EQ(events.size(), 1) << events.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schedules, ClockSteppedBack,
                         ::testing::Values(SteppedBackCase{"WhileRunning", false, false},
                                           SteppedBackCase{"AtARestart", true, false},
                                           SteppedBackCase{"AtARestartWithCatchUp", true, true}),
                         [](const ::testing::TestParamInfo<SteppedBackCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ScheduleRunnerTest, ARunThatCannotBeStoredIsNotMade) {
  const QDateTime due = two_minutes_ahead();
  ASSERT_TRUE(store.put_schedule(
      {"off", "02:00:00:00:00:01", {}, {"power=off"}, kEveryDay, due.time(), true, false, {}}));
  store.refuse_writes = true;
  const auto running = runner(just_before(due));
  running->start();
  ASSERT_TRUE(pump_until([&] { return events.size() == 1; }));
  EXPECT_EQ(events[0].toStdString(),
            "schedule 02:00:00:00:00:01 schedule off: not run: its run could not be stored: "
            "database or disk is full");
  EXPECT_TRUE(fleet.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Start, CatchUp,
    ::testing::Values(CatchUpCase{"WithinTheHour", true, 30, 0, true},
                      CatchUpCase{"WithinTheHourAfterAnEarlierRun", true, 59, 60 * 24, true},
                      CatchUpCase{"MoreThanAnHourAgo", true, 61, 0, false},
                      CatchUpCase{"WithoutCatchUp", false, 30, 0, false},
                      CatchUpCase{"AlreadyRun", true, 30, 29, false}),
    [](const ::testing::TestParamInfo<CatchUpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace server_test
