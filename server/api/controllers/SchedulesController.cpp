#include "server/api/controllers/SchedulesController.h"

#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>

#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/api/documents/StoreRefusal.h"
#include "server/schedules/NextRun.h"

namespace server {

void SchedulesController::add_routes(Router& router) {
  const QString schedule = QStringLiteral("/api/v1/schedules/{name}");
  router.add({"GET",
              "/api/v1/schedules",
              false,
              "Every schedule with its next run, sorted by name",
              {},
              {200},
              [this](Call call) { list(call); }});
  router.add({"GET",
              schedule,
              false,
              "A schedule with its next run",
              {},
              {200, 400, 404},
              [this](Call call) { get(call); }});
  router.add({"PUT",
              schedule,
              false,
              "Creates or replaces a schedule",
              "Schedule",
              {200, 400, 500, 503},
              [this](Call call) { put(call); }});
  router.add({"DELETE",
              schedule,
              false,
              "Removes a schedule",
              {},
              {204, 400, 404, 500, 503},
              [this](Call call) { remove(call); }});
}

QJsonObject SchedulesController::shown(const Schedule& schedule) const {
  return schedule_json(schedule, next_run(schedule, services_.now(), QTimeZone::systemTimeZone()));
}

std::optional<Schedule> SchedulesController::known_schedule(const Call& call) {
  const Read<QString> name = read_schedule_name(call.captures.value(0));
  if (!name.value) {
    call.reply->error(400, name.error);
    return std::nullopt;
  }
  for (const Schedule& schedule : services_.store.schedules())
    if (schedule.name == *name.value) return schedule;
  call.reply->error(404, QStringLiteral("no schedule \"%1\"").arg(*name.value));
  return std::nullopt;
}

void SchedulesController::list(const Call& call) {
  QJsonArray schedules;
  for (const Schedule& schedule : services_.store.schedules()) schedules.append(shown(schedule));
  call.reply->json(200, schedules);
}

void SchedulesController::get(const Call& call) {
  if (const std::optional<Schedule> schedule = known_schedule(call))
    call.reply->json(200, shown(*schedule));
}

void SchedulesController::put(const Call& call) {
  const Read<QString> name = read_schedule_name(call.captures.value(0));
  if (!name.value) return call.reply->error(400, name.error);
  const Read<Schedule> body = read_schedule(call.body);
  if (!body.value) return call.reply->error(400, body.error);
  Schedule schedule = *body.value;
  schedule.name = *name.value;
  if (!schedule.unit.isEmpty() && !services_.fleet.unit(schedule.unit))
    return call.reply->error(400, QStringLiteral("no unit %1").arg(schedule.unit));
  const std::vector<Wall> walls = services_.store.walls();
  if (!schedule.wall.isEmpty() && std::none_of(walls.begin(), walls.end(), [&](const Wall& wall) {
        return wall.name == schedule.wall;
      }))
    return call.reply->error(400, QStringLiteral("no wall \"%1\"").arg(schedule.wall));
  if (!services_.store.put_schedule(schedule))
    return answer_unstored(*call.reply, services_.store,
                           QStringLiteral("the schedule \"%1\"").arg(schedule.name));
  services_.schedules_changed();
  const QString target = schedule.unit.isEmpty() ? "wall " + schedule.wall : schedule.unit;
  services_.record(EventKind::Write, schedule.unit,
                   QStringLiteral("schedule %1: %2 at %3 on %4: %5")
                       .arg(schedule.name, target, schedule.time.toString(u"HH:mm"),
                            day_names(schedule.days).join(' '), schedule.settings.join(' ')),
                   call.token);
  const std::optional<Schedule> stored = known_schedule(call);
  if (stored) call.reply->json(200, shown(*stored));
}

void SchedulesController::remove(const Call& call) {
  const std::optional<Schedule> schedule = known_schedule(call);
  if (!schedule) return;
  if (!services_.store.remove_schedule(schedule->name))
    return answer_unstored(
        *call.reply, services_.store,
        QStringLiteral("the removal of the schedule \"%1\"").arg(schedule->name));
  services_.schedules_changed();
  services_.record(EventKind::Write, {}, QStringLiteral("schedule %1 removed").arg(schedule->name),
                   call.token);
  call.reply->no_content();
}

}  // namespace server
