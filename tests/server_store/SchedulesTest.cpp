// Schedules: kept across a reopening, replaced whole but for their last run (its time and
// the occurrence it was due at), which only the runner sets; a malformed one refused.
#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace server {
namespace {

// The first arg takes four strings, days goes in alone as a number, then five strings; an unset
// last run or occurrence formats as empty, giving "last= due=".
std::string shown(const Schedule& s) {
  return QStringLiteral("%1 unit=%2 wall=%3 [%4] days=%5 %6 %7 %8 last=%9 due=%10")
      .arg(s.name, s.unit, s.wall, s.settings.join(' '))
      .arg(s.days)
      .arg(s.time.toString(u"HH:mm"), s.enabled ? "on" : "off", s.catch_up ? "catch-up" : "-",
           s.last_run.toString(Qt::ISODateWithMs), s.last_occurrence.toString(Qt::ISODate))
      .toStdString();
}

std::vector<std::string> shown(const std::vector<Schedule>& schedules) {
  std::vector<std::string> lines;
  for (const Schedule& s : schedules) lines.push_back(shown(s));
  return lines;
}

using Lines = std::vector<std::string>;

class StoreSchedules : public StoreTest {};

TEST_F(StoreSchedules, AreKeptAndReplacedWholeButForTheirLastRun) {
  auto store = open();
  // The days mask prints as a number, so 0x1f appears as 31 and 0x60 as 96.
  ASSERT_TRUE(store->put_schedule(
      {"night", "02:00:00:00:00:0a", {}, {"power=off"}, 0x1f, QTime(22, 30), true, false, {}}));
  ASSERT_TRUE(store->put_schedule(
      {"morning", {}, "lobby", {"power=on", "preset=4x2"}, 0x7f, QTime(7, 0), false, true, {}}));
  const QDateTime ran = QDateTime::fromMSecsSinceEpoch(1765620000123, Qt::UTC);
  const QDateTime due = QDateTime::fromMSecsSinceEpoch(1765620000000, Qt::UTC);
  // Marking a run records both times on "night"; an unknown name fails.
  EXPECT_TRUE(store->mark_schedule_run("night", ran, due));
  EXPECT_FALSE(store->mark_schedule_run("nowhere", ran, due));
  // The replacement changes unit, days and time, yet the listing below keeps the last run and due
  // time marked before it.
  EXPECT_TRUE(store->put_schedule(
      {"night", "02:00:00:00:00:0b", {}, {"power=off"}, 0x60, QTime(23, 5), true, false, {}}));
  store.reset();
  store = open();
  // Schedules list by name, and the unit's MAC comes back in upper case.
  EXPECT_EQ(
      shown(ok(store->schedules())),
      (Lines{"morning unit= wall=lobby [power=on preset=4x2] days=127 07:00 off catch-up last= "
             "due=",
             "night unit=02:00:00:00:00:0B wall= [power=off] days=96 23:05 on - "
             "last=2025-12-13T10:00:00.123Z due=2025-12-13T10:00:00Z"}));
  EXPECT_TRUE(store->remove_schedule("morning"));
  // A second removal of the same name fails.
  EXPECT_FALSE(store->remove_schedule("morning"));
  EXPECT_EQ(ok(store->schedules()).size(), 1u);
}

TEST_F(StoreSchedules, AMalformedScheduleIsRefused) {
  auto store = open();
  // Each schedule breaks one rule: no name, both a unit and a wall, neither, a short MAC, days
  // 0x80 beyond the seven bits of 0x7f accepted above, or an invalid time.
  const std::vector<Schedule> bad = {
      {"", "02:00:00:00:00:01", {}, {"power=on"}, 1, QTime(7, 0), true, false, {}},
      {"both", "02:00:00:00:00:01", "lobby", {"power=on"}, 1, QTime(7, 0), true, false, {}},
      {"neither", {}, {}, {"power=on"}, 1, QTime(7, 0), true, false, {}},
      {"not a mac", "02:00", {}, {"power=on"}, 1, QTime(7, 0), true, false, {}},
      {"days", {}, "lobby", {"power=on"}, 0x80, QTime(7, 0), true, false, {}},
      {"no time", {}, "lobby", {"power=on"}, 1, QTime(), true, false, {}},
  };
  for (const Schedule& schedule : bad) {
    const Result<void> put = store->put_schedule(schedule);
    // The name identifies the failing case; it is empty for the first.
    ASSERT_FALSE(put) << schedule.name.toStdString();
    EXPECT_FALSE(put.error().message.isEmpty());
  }
  // No refused schedule was stored.
  EXPECT_TRUE(ok(store->schedules()).empty());
}

}  // namespace
}  // namespace server
