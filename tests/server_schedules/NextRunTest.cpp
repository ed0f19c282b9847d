// When a schedule runs next, in Europe/Berlin (from the system's tzdata): ordinary days,
// a set of weekdays, a local day that is another UTC day, disabled or dayless schedules,
// and the two daylight saving changes of 2026 (29 March 02:00 -> 03:00, 25 October
// 03:00 -> 02:00); and an occurrence that has run, never next again whatever the clock
// says.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "server/schedules/NextRun.h"

namespace server {
namespace {

// One schedule case. days is a bit set, time a local "HH:mm" text and after the UTC instant to
// search from. expected is compared as text, so an empty one matches the empty string that an
// invalid QDateTime gives when there is no next run.
struct Row {
  const char* what;
  int days;
  const char* time;
  bool enabled;
  const char* after;     // UTC
  const char* expected;  // UTC; empty when there is no next run
};

// Bit 0 is Monday and bit 6 is Sunday. So 0x1f covers Monday to Friday, which is why a Friday row
// passes over the weekend, and 0x7f covers all seven days.
constexpr int kEveryDay = 0x7f, kWeekdays = 0x1f, kMonday = 0x01, kSunday = 0x40;

// Lets gtest name a failing row by its what text instead of dumping the struct's bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.what; }

class NextRun : public ::testing::TestWithParam<Row> {};

TEST_P(NextRun, IsTheFirstLocalTimeOnADayOfTheScheduleAfterTheGivenInstant) {
  const Row& row = GetParam();
  const QTimeZone berlin("Europe/Berlin");
  // Without tzdata the zone is invalid and every expected UTC value below would be wrong, so the
  // row stops here with the reason.
  ASSERT_TRUE(berlin.isValid()) << "the time zone data (tzdata) is missing";
  Schedule schedule;
  schedule.days = row.days;
  schedule.time = QTime::fromString(row.time, u"HH:mm");
  schedule.enabled = row.enabled;
  // The Z suffix makes after a UTC instant, so each row's local times are reached only through
  // berlin.
  const QDateTime after = QDateTime::fromString(row.after, Qt::ISODateWithMs);
  ASSERT_TRUE(after.isValid());
  // Berlin is UTC+1 in winter and UTC+2 in summer, so 07:30 local is 06:30Z on 14 December and
  // 05:30Z on 1 July. An after equal to the run time does not count as before it, so that row
  // moves to the next day.
  EXPECT_EQ(next_run(schedule, after, berlin).toString(Qt::ISODateWithMs).toStdString(),
            row.expected);
}

// In the spring gap 02:30 does not exist, so the run lands at 03:00 local, which is 01:00Z. In
// October 02:30 comes twice: first at 00:30Z (UTC+2), then at 01:30Z (UTC+1). From after 00:30Z
// the second one is skipped, and the next run is 26 October 02:30 at UTC+1, which is 01:30Z.
INSTANTIATE_TEST_SUITE_P(
    Table, NextRun,
    ::testing::Values(Row{"later today", kEveryDay, "07:30", true, "2026-12-14T06:00:00Z",
                          "2026-12-14T06:30:00.000Z"},
                      Row{"due now runs tomorrow", kEveryDay, "07:30", true, "2026-12-14T06:30:00Z",
                          "2026-12-15T06:30:00.000Z"},
                      Row{"friday after the time to monday", kWeekdays, "07:30", true,
                          "2026-12-18T07:00:00Z", "2026-12-21T06:30:00.000Z"},
                      Row{"sundays only", kSunday, "22:00", true, "2026-12-14T00:00:00Z",
                          "2026-12-20T21:00:00.000Z"},
                      Row{"local monday is UTC sunday", kMonday, "00:15", true,
                          "2026-12-13T22:00:00Z", "2026-12-13T23:15:00.000Z"},
                      Row{"summer time", kEveryDay, "07:30", true, "2026-07-01T00:00:00Z",
                          "2026-07-01T05:30:00.000Z"},
                      Row{"disabled", kEveryDay, "07:30", false, "2026-12-14T06:00:00Z", ""},
                      Row{"no days", 0, "07:30", true, "2026-12-14T06:00:00Z", ""},
                      Row{"skipped time runs when the gap ends", kSunday, "02:30", true,
                          "2026-03-29T00:00:00Z", "2026-03-29T01:00:00.000Z"},
                      Row{"time before the gap", kSunday, "01:59", true, "2026-03-29T00:00:00Z",
                          "2026-03-29T00:59:00.000Z"},
                      Row{"repeated time runs at its first instance", kSunday, "02:30", true,
                          "2026-10-25T00:00:00Z", "2026-10-25T00:30:00.000Z"},
                      Row{"repeated time runs once", kEveryDay, "02:30", true,
                          "2026-10-25T00:30:00Z", "2026-10-26T01:30:00.000Z"}),
    [](const ::testing::TestParamInfo<Row>& info) {
      std::string name = info.param.what;
      // gtest names allow only letters, digits and underscores. The cast keeps isalnum away from
      // negative char values.
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(NextRunAfterARun, IsNeverTheOccurrenceThatRanWhateverTheClockSays) {
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid()) << "the time zone data (tzdata) is missing";
  Schedule schedule;
  schedule.days = kEveryDay;
  schedule.time = QTime(7, 30);
  // Marks the 07:30 occurrence of 14 December, 06:30Z in Berlin's winter time, as already run.
  schedule.last_occurrence = QDateTime::fromString("2026-12-14T06:30:00Z", Qt::ISODate);
  const struct {
    const char* clock;
    const char* expected;
  } rows[] = {
      {"2026-12-14T06:27:30Z", "2026-12-15T06:30:00.000Z"},  // stepped back 150 s
      {"2026-12-13T12:00:00Z", "2026-12-15T06:30:00.000Z"},  // stepped back a day
      {"2026-12-16T07:00:00Z", "2026-12-17T06:30:00.000Z"},  // ahead: as without a run
  };
  // A clock at 06:27:30Z or on the 13th would find that occurrence next, but it has run, so the
  // 15th comes. A clock past it, on the 16th, gives the 17th exactly as it would with no run
  // recorded.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.clock);
    EXPECT_EQ(next_run(schedule, QDateTime::fromString(row.clock, Qt::ISODate), berlin)
                  .toString(Qt::ISODateWithMs)
                  .toStdString(),
              row.expected);
  }
}

}  // namespace
}  // namespace server
