/*
 * Drives the schedules with one single-shot timer: wait_from arms it for the nearest next_run, and
 * check runs every schedule due between checked_until_ and now, then arms it again. At start,
 * missed catch-up runs are gathered into missed_. catch_up releases them as the fleet reports
 * units changing, or all at once when catch_up_limit_ fires. Each run goes through run, which
 * counts it, and carry_out, which stores the run, sends the settings or scene and records an
 * event.
 */
#include "server/schedules/ScheduleRunner.h"

#include <algorithm>

#include "protocol/settings/SettingKeys.h"
#include "server/fleet/Await.h"
#include "server/fleet/SendSettings.h"
#include "server/schedules/Log.h"
#include "server/schedules/NextRun.h"

namespace server {

namespace {

// The longest the timer waits, so that the clock is read again at least hourly.
constexpr qint64 kLongestWaitMs = 3600 * 1000;
// How far back a catch-up schedule may find a missed run.
constexpr qint64 kCatchUpS = 3600;
constexpr int kCatchUpWaitMs = 60 * 1000;    // for the units' links to open after the start
constexpr qint64 kUnreadWaitMs = 60 * 1000;  // before reading schedules the store failed to give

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
  // A precise timer, so that a wait of up to an hour does not drift by a coarse timer's five
  // percent.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ScheduleRunner::check);
  catch_up_limit_.setSingleShot(true);
  // When the minute is up, the missed runs go whether or not their units are online.
  connect(&catch_up_limit_, &QTimer::timeout, this, [this] { catch_up(true); });
}

void ScheduleRunner::start() {
  const QDateTime now = clock_();
  // Unread, no missed run is made up.
  for (const Schedule& schedule : stored_schedules().value_or(std::vector<Schedule>())) {
    if (!schedule.catch_up) continue;
    // The missed run is looked for after the later of the last run and an hour ago. With now
    // 10:00, last run 08:30 and a 09:15 schedule, since is 09:00 and next_run gives 09:15, which
    // is not after now, so it is missed.
    const QDateTime hour_ago = now.addSecs(-kCatchUpS);
    const QDateTime since =
        schedule.last_run.isValid() ? std::max(schedule.last_run, hour_ago) : hour_ago;
    const QDateTime missed = next_run(schedule, since, zone_);
    if (missed.isValid() && missed <= now) missed_.push_back({schedule, missed});
  }
  if (!missed_.empty()) {
    // Each unit change retries the catch-up; once missed_ is empty, these calls find nothing to
    // run.
    connect(&fleet_, &FleetAccess::unit_changed, this, [this] { catch_up(false); });
    catch_up_limit_.start(kCatchUpWaitMs);
    catch_up(false);
  }
  // check starts from now, so a run due before the start is made only by the catch-up, never
  // twice.
  checked_until_ = now;
  wait_from(now);
}

void ScheduleRunner::catch_up(bool anyway) {
  const auto online = [this](const QString& mac) {
    const std::optional<UnitState> unit = fleet_.unit(mac);
    return unit && unit->online;
  };
  std::vector<Missed> ready;
  std::erase_if(missed_, [&](const Missed& missed) {
    const Result<QStringList> macs = targets_of(missed.schedule);
    // A schedule whose targets cannot be read is not held back; carry_out then records why it was
    // not run.
    if (!anyway && macs && !std::all_of(macs->begin(), macs->end(), online)) return false;
    ready.push_back(missed);
    return true;
  });
  // Nothing is left to wait for, so the minute's limit is dropped.
  if (missed_.empty()) catch_up_limit_.stop();
  for (const Missed& missed : ready) detach(run(missed.schedule, missed.occurrence));
}

Result<QStringList> ScheduleRunner::targets_of(const Schedule& schedule) const {
  if (schedule.wall.isEmpty()) return QStringList{schedule.unit};
  const Result<std::vector<Wall>> walls = store_.walls();
  if (!walls) return walls.error();
  for (const Wall& wall : *walls) {
    if (wall.name != schedule.wall) continue;
    QStringList macs;
    for (const WallMember& member : wall.members) macs << member.mac;
    return macs;
  }
  return Error{Error::Kind::NotFound, QStringLiteral("no wall \"%1\"").arg(schedule.wall)};
}

Result<Scene> ScheduleRunner::scene_of(const Schedule& schedule) const {
  const Result<std::vector<Scene>> scenes = store_.scenes(schedule.wall);
  if (!scenes) return scenes.error();
  for (const Scene& scene : *scenes)
    if (scene.name == schedule.scene) return scene;
  return Error{
      Error::Kind::NotFound,
      QStringLiteral("no scene \"%1\" of the wall \"%2\"").arg(schedule.scene, schedule.wall)};
}

std::optional<std::vector<Schedule>> ScheduleRunner::stored_schedules() const {
  Result<std::vector<Schedule>> schedules = store_.schedules();
  if (schedules) return std::move(*schedules);
  qCWarning(schedules_log).noquote()
      << "the schedules could not be read:" << schedules.error().message;
  return std::nullopt;
}

void ScheduleRunner::reschedule() {
  checked_until_ = clock_();
  wait_from(checked_until_);
}

void ScheduleRunner::check() {
  const QDateTime now = clock_();
  // Unread, the runs due are started by the next check, which starts from the same time.
  if (const std::optional<std::vector<Schedule>> schedules = stored_schedules()) {
    for (const Schedule& schedule : *schedules) {
      // Due means after checked_until_ and not after now, that is, between the previous check and
      // this one.
      const QDateTime due = next_run(schedule, checked_until_, zone_);
      if (due.isValid() && due <= now) detach(run(schedule, due));
    }
    checked_until_ = now;
  }
  wait_from(now);
}

void ScheduleRunner::wait_from(const QDateTime& now) {
  const std::optional<std::vector<Schedule>> schedules = stored_schedules();
  // The store failed, so the timer tries again in a minute.
  if (!schedules) return timer_.start(std::chrono::milliseconds(kUnreadWaitMs));
  qint64 wait = kLongestWaitMs;
  for (const Schedule& schedule : *schedules) {
    const QDateTime due = next_run(schedule, now, zone_);
    // A schedule due at 10:00:30, with now at 10:00:00, gives a wait of 30000 ms, under the hour's
    // cap.
    if (due.isValid()) wait = std::min(wait, now.msecsTo(due));
  }
  timer_.start(std::chrono::milliseconds(std::max<qint64>(0, wait)));
}

void ScheduleRunner::stop() {
  timer_.stop();
  catch_up_limit_.stop();
  // With missed_ empty, a later unit change starts nothing.
  missed_.clear();
}

links::Task<bool> ScheduleRunner::run(Schedule schedule, QDateTime occurrence) {
  ++runs_;
  const bool ok = co_await carry_out(std::move(schedule), std::move(occurrence));
  // runs_ended is emitted only when the count returns to zero, so overlapping runs signal once.
  if (--runs_ == 0) emit runs_ended();
  co_return ok;
}

links::Task<bool> ScheduleRunner::carry_out(Schedule schedule, QDateTime occurrence) {
  const QString what = QStringLiteral("schedule %1").arg(schedule.name);
  // A run not stored might be made again after a restart: it is not made at all.
  if (const Result<void> marked = store_.mark_schedule_run(schedule.name, clock_(), occurrence);
      !marked) {
    record_(EventKind::Schedule, schedule.unit,
            QStringLiteral("%1: not run: its run could not be stored: %2")
                .arg(what, marked.error().message));
    co_return false;
  }
  std::vector<std::string> settings;
  for (const QString& setting : schedule.settings) settings.push_back(setting.toStdString());
  const settings::SettingsPlan plan = settings::plan_settings(settings);
  const Result<QStringList> macs = targets_of(schedule);
  const Result<Scene> scene =
      schedule.scene.isEmpty() ? Result<Scene>(Scene{}) : scene_of(schedule);
  // The first error wins: the settings' plan (only for a settings schedule), then the targets,
  // then the scene.
  QString why = schedule.scene.isEmpty() ? QString::fromStdString(plan.error) : QString();
  if (!macs && why.isEmpty()) why = macs.error().message;
  if (!scene && why.isEmpty()) why = scene.error().message;
  if (!why.isEmpty()) {
    qCWarning(schedules_log).noquote() << what << "not run:" << why;
    record_(EventKind::Schedule, schedule.unit, QStringLiteral("%1: not run: %2").arg(what, why));
    co_return false;
  }
  // Each member's WriteResult, from send_settings for settings or send_scene for a scene.
  std::vector<WriteResult> results;
  if (schedule.scene.isEmpty())
    results = co_await send_settings(fleet_, *macs, settings);
  else
    results = co_await send_scene(fleet_, *macs, *scene);
  emit settings_sent(results);
  QStringList texts;
  bool all_ok = true;
  for (const WriteResult& result : results) {
    // For example "020000000001 ok" or "020000000002 failed: " followed by the error, joined by ";
    // ".
    texts << result.mac + (result.ok ? QStringLiteral(" ok") : " failed: " + result.error);
    all_ok = all_ok && result.ok;
  }
  const QString target = schedule.wall.isEmpty() ? QString() : " (wall " + schedule.wall + ")";
  const QString text =
      QStringLiteral("%1%2 %3: %4")
          .arg(what, target,
               schedule.scene.isEmpty() ? schedule.settings.join(' ') : "scene " + schedule.scene,
               texts.join(QStringLiteral("; ")));
  // Logged as info only when every member succeeded; one failure makes the whole run a warning.
  if (all_ok)
    qCInfo(schedules_log).noquote() << text;
  else
    qCWarning(schedules_log).noquote() << text;
  // The event is recorded whether the run succeeded or not.
  record_(EventKind::Schedule, schedule.unit, text);
  co_return all_ok;
}

}  // namespace server
