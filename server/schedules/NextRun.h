#pragma once
// When a schedule runs next: its local time on its next day of the week, in a given time
// zone. A local time that a daylight saving change skips runs at the first minute after
// the gap; one that it repeats runs once, at its first instance. Qt Core only, and a pure
// function of its arguments, so that the runner, the API and the tests agree.
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <array>

#include "server/store/Records.h"

namespace server {

// The days' names in the API, bit 0 first: "mon" .. "sun".
inline constexpr std::array<const char*, 7> kDayNames = {"mon", "tue", "wed", "thu",
                                                         "fri", "sat", "sun"};

// The names of the days in a bit set, Monday first.
QStringList day_names(int days);

// The first run strictly after `after` and after the schedule's last occurrence, in UTC:
// an occurrence that has run never comes again, whatever the clock has done since.
// Invalid when the schedule is disabled or has no day.
QDateTime next_run(const Schedule& schedule, const QDateTime& after, const QTimeZone& zone);

}  // namespace server
