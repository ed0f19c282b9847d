/*
 * Runs stored schedules when they fall due, on an injected clock and time zone. One single-shot
 * timer is aimed at the nearest due time, and each wake-up runs every schedule due since the last
 * check. checked_until_ marks how far time has been checked, so a late timer still catches the
 * runs in between. Each run is a detached coroutine that marks the schedule as run, resolves its
 * unit or wall, sends the settings through the fleet and records one event with each unit's
 * result.
 */
#include "server/app/ScheduleRunner.h"

#include <algorithm>

#include "protocol/settings/SettingKeys.h"
#include "server/api/Await.h"
#include "server/api/SendSettings.h"
#include "server/schedules/NextRun.h"

namespace server {

namespace {

// The timer never waits longer than an hour, even when no schedule is due.
constexpr qint64 kLongestWaitMs = 3600 * 1000;
constexpr qint64 kCatchUpS = 3600;

}  // namespace

ScheduleRunner::ScheduleRunner(StoreAccess& store, FleetAccess& fleet, Record record, Clock clock,
                               QTimeZone zone, QObject* parent)
    : QObject(parent),
      store_(store),
      fleet_(fleet),
      record_(std::move(record)),
      clock_(std::move(clock)),
      zone_(std::move(zone)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ScheduleRunner::check);
}

void ScheduleRunner::start() {
  const QDateTime now = clock_();
  for (const Schedule& schedule : store_.schedules()) {
    if (!schedule.catch_up) continue;
    // Catch-up looks back at most an hour: with now 10:00 and last_run 08:30, since becomes 09:00,
    // so if next_run gives 09:15 it runs now, while a time at 08:45 is never looked at.
    const QDateTime hour_ago = now.addSecs(-kCatchUpS);
    const QDateTime since =
        schedule.last_run.isValid() ? std::max(schedule.last_run, hour_ago) : hour_ago;
    const QDateTime missed = next_run(schedule, since, zone_);
    if (missed.isValid() && missed <= now) detach(run(schedule));
  }
  checked_until_ = now;
  wait_from(now);
}

void ScheduleRunner::reschedule() {
  checked_until_ = clock_();
  wait_from(checked_until_);
}

void ScheduleRunner::check() {
  const QDateTime now = clock_();
  for (const Schedule& schedule : store_.schedules()) {
    // Each schedule runs at most once per check, even when several of its times fell since
    // checked_until_.
    const QDateTime due = next_run(schedule, checked_until_, zone_);
    if (due.isValid() && due <= now) detach(run(schedule));
  }
  checked_until_ = now;
  wait_from(now);
}

void ScheduleRunner::wait_from(const QDateTime& now) {
  qint64 wait = kLongestWaitMs;
  for (const Schedule& schedule : store_.schedules()) {
    const QDateTime due = next_run(schedule, now, zone_);
    // A due time already past gives a negative wait, which is clamped to 0 so the timer fires at
    // once.
    if (due.isValid()) wait = std::min(wait, now.msecsTo(due));
  }
  timer_.start(std::chrono::milliseconds(std::max<qint64>(0, wait)));
}

links::Task<bool> ScheduleRunner::run(Schedule schedule) {
  // The run is marked before anything is sent, so a run refused below still counts as run.
  store_.mark_schedule_run(schedule.name, clock_());
  const QString what = QStringLiteral("schedule %1").arg(schedule.name);
  std::vector<std::string> settings;
  for (const QString& setting : schedule.settings) settings.push_back(setting.toStdString());
  const cli::SettingsPlan plan = cli::plan_settings(settings);
  QStringList macs;
  QString why = QString::fromStdString(plan.error);
  if (schedule.wall.isEmpty()) {
    macs << schedule.unit;
  } else {
    const std::vector<Wall> walls = store_.walls();
    const auto wall = std::find_if(walls.begin(), walls.end(),
                                   [&](const Wall& w) { return w.name == schedule.wall; });
    // A settings error from plan_settings takes precedence; the missing wall is reported only when
    // there is none.
    if (wall == walls.end() && why.isEmpty())
      why = QStringLiteral("no wall \"%1\"").arg(schedule.wall);
    if (wall != walls.end())
      for (const WallMember& member : wall->members) macs << member.mac;
  }
  if (!why.isEmpty()) {
    record_("schedule", schedule.unit, QStringLiteral("%1: not run: %2").arg(what, why));
    co_return false;
  }
  const std::vector<WriteResult> results = co_await send_settings(fleet_, macs, settings);
  QStringList texts;
  bool all_ok = true;
  for (const WriteResult& result : results) {
    texts << result.mac + (result.ok ? QStringLiteral(" ok") : " failed: " + result.error);
    all_ok = all_ok && result.ok;
  }
  const QString target = schedule.wall.isEmpty() ? QString() : " (wall " + schedule.wall + ")";
  record_("schedule", schedule.unit,
          QStringLiteral("%1%2 %3: %4")
              .arg(what, target, schedule.settings.join(' '), texts.join(QStringLiteral("; "))));
  co_return all_ok;
}

}  // namespace server
