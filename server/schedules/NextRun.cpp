#include "server/schedules/NextRun.h"

#include <algorithm>

namespace server {

namespace {

// The instant the local `date` `time` names in `zone`: its first instance when it is
// repeated, the end of the gap when it is skipped.
QDateTime occurrence(const QDate& date, const QTime& time, const QTimeZone& zone) {
  const QDateTime as_utc(date, time, Qt::UTC);
  constexpr qint64 kDay = 24 * 3600;
  // The zone's offsets a day on either side hold every offset in force that day.
  const int before = zone.offsetFromUtc(as_utc.addSecs(-kDay));
  const int after = zone.offsetFromUtc(as_utc.addSecs(kDay));
  QDateTime first;
  for (const int offset : {before, after}) {
    const QDateTime instant = as_utc.addSecs(-offset);
    if (zone.offsetFromUtc(instant) != offset) continue;
    if (!first.isValid() || instant < first) first = instant;
  }
  if (first.isValid()) return first;
  // Skipped: the gap ends at the transition that follows the earlier reading.
  return zone.nextTransition(as_utc.addSecs(-std::max(before, after))).atUtc.toUTC();
}

}  // namespace

QStringList day_names(int days) {
  QStringList names;
  for (std::size_t day = 0; day < kDayNames.size(); ++day)
    if (days & (1 << day)) names << QLatin1String(kDayNames[day]);
  return names;
}

QDateTime next_run(const Schedule& schedule, const QDateTime& after_time, const QTimeZone& zone) {
  if (!schedule.enabled || schedule.days == 0 || !schedule.time.isValid()) return {};
  const QDateTime after = schedule.last_occurrence.isValid()
                              ? std::max(after_time, schedule.last_occurrence)
                              : after_time;
  const QDate start = after.toTimeZone(zone).date().addDays(-1);
  for (int day = 0; day <= 8; ++day) {
    const QDate date = start.addDays(day);
    if (!(schedule.days & (1 << (date.dayOfWeek() - 1)))) continue;
    const QDateTime run = occurrence(date, schedule.time, zone);
    if (run > after) return run;
  }
  return {};
}

}  // namespace server
