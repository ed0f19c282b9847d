/*
 * Serves the schedules kept in the store. Each one is answered through `shown`, which adds its
 * next run, worked out from the service's clock in the system time zone. A PUT checks the path's
 * name and the body and honours If-None-Match: *. It then checks that the unit, wall and scene the
 * body names exist, answering 400 when one does not. Only after that does it store the schedule,
 * call schedules_changed and record the event. The PUT answers with the GET of the same path, so
 * it shows what the store now holds.
 */
#include "server/api/controllers/SchedulesController.h"

#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>

#include "server/api/controllers/PathLookups.h"
#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/api/http/ApiError.h"
#include "server/schedules/NextRun.h"

namespace server {

void SchedulesController::add_routes(Router& router) {
  const QString schedule = QStringLiteral("/api/v1/schedules/{name}");
  router.add({.method = "GET",
              .pattern = "/api/v1/schedules",
              .summary = "Every schedule with its next run, sorted by name",
              .statuses = {200, 500, 503},
              .handler = [this](const Call& call) { return list(call); }});
  router.add({.method = "GET",
              .pattern = schedule,
              .summary = "A schedule with its next run",
              .statuses = {200, 400, 404},
              .handler = [this](const Call& call) { return get(call); }});
  router.add({.method = "PUT",
              .pattern = schedule,
              .summary = "Creates or replaces a schedule (only creates with If-None-Match: *)",
              .body = "Schedule",
              .statuses = {200, 400, 412, 500, 503},
              .handler = [this](const Call& call) { return put(call); }});
  router.add({.method = "DELETE",
              .pattern = schedule,
              .summary = "Removes a schedule",
              .statuses = {204, 400, 404, 500, 503},
              .handler = [this](const Call& call) { return remove(call); }});
}

QJsonObject SchedulesController::shown(const Schedule& schedule) const {
  // The next run is worked out in the system time zone at each answer, so it follows whatever zone
  // the host has then.
  return schedule_json(schedule, next_run(schedule, services_.now(), QTimeZone::systemTimeZone()));
}

Result<void> SchedulesController::list(const Call& call) {
  const Result<std::vector<Schedule>> stored = services_.store.schedules();
  if (!stored) return unread(QStringLiteral("the schedules"), stored.error());
  QJsonArray schedules;
  for (const Schedule& schedule : *stored) schedules.append(shown(schedule));
  call.reply->json(200, schedules);
  return {};
}

Result<void> SchedulesController::get(const Call& call) {
  const Result<Schedule> schedule = schedule_in_path(call, services_.store);
  if (!schedule) return schedule.error();
  call.reply->json(200, shown(*schedule));
  return {};
}

Result<void> SchedulesController::put(const Call& call) {
  const Result<QString> name = read_schedule_name(call.captures.value(0));
  if (!name) return name.error();
  const Result<Schedule> body = read_schedule(call.body);
  if (!body) return body.error();
  Schedule schedule = *body;
  // The path's name wins over any name the body carries.
  schedule.name = *name;
  if (call.create_only) {
    // A found schedule is 412 and NotFound lets the create go on. Any other error, such as a store
    // that cannot be read, is answered as it is.
    const Result<Schedule> existing = schedule_in_path(call, services_.store);
    if (existing)
      return Error{Error::Kind::PreconditionFailed,
                   QStringLiteral("a schedule named \"%1\" exists").arg(*name)};
    if (existing.error().kind != Error::Kind::NotFound) return existing.error();
  }
  // An unknown unit is the body's fault, so it is 400 rather than 404.
  if (!schedule.unit.isEmpty() && !services_.fleet.unit(schedule.unit))
    return Error{Error::Kind::BadRequest, QStringLiteral("no unit %1").arg(schedule.unit)};
  if (!schedule.wall.isEmpty()) {
    // A wall that does not exist is the body's fault.
    const Result<Wall> wall = stored_wall(services_.store, schedule.wall);
    if (!wall && wall.error().kind == Error::Kind::NotFound)
      return Error{Error::Kind::BadRequest, wall.error().message};
    // Any other failure, such as a store that cannot be read, is answered as it is.
    if (!wall) return wall.error();
  }
  if (!schedule.scene.isEmpty()) {
    // The scene is looked for only among the scenes of schedule.wall, so a scene is found only
    // together with the wall it belongs to.
    const Result<std::vector<Scene>> scenes = services_.store.scenes(schedule.wall);
    if (!scenes) return unread(QStringLiteral("the scenes"), scenes.error());
    if (std::none_of(scenes->begin(), scenes->end(),
                     [&](const Scene& scene) { return scene.name == schedule.scene; }))
      return Error{
          Error::Kind::BadRequest,
          QStringLiteral("no scene \"%1\" of the wall \"%2\"").arg(schedule.scene, schedule.wall)};
  }
  if (const Result<void> stored = services_.store.put_schedule(schedule); !stored)
    return unstored(QStringLiteral("the schedule \"%1\"").arg(schedule.name), stored.error());
  services_.schedules_changed();
  // A schedule for a unit names the unit's MAC; one for a wall names it as "wall <name>".
  const QString target = schedule.unit.isEmpty() ? "wall " + schedule.wall : schedule.unit;
  // The event text runs like "schedule wake: wall hall at 07:05 on <days>: scene bright". When no
  // scene is set, the settings are joined by spaces instead.
  services_.record(
      EventKind::Write, schedule.unit,
      QStringLiteral("schedule %1: %2 at %3 on %4: %5")
          .arg(schedule.name, target, schedule.time.toString(u"HH:mm"),
               day_names(schedule.days).join(' '),
               schedule.scene.isEmpty() ? schedule.settings.join(' ') : "scene " + schedule.scene),
      call.token);
  // The schedule is read back through the store, so the answer carries the stored schedule and its
  // next run.
  return get(call);
}

Result<void> SchedulesController::remove(const Call& call) {
  // The schedule is looked up first, so one that does not exist is 404 before anything is removed.
  const Result<Schedule> schedule = schedule_in_path(call, services_.store);
  if (!schedule) return schedule.error();
  if (const Result<void> removed = services_.store.remove_schedule(schedule->name); !removed)
    return unstored(QStringLiteral("the removal of the schedule \"%1\"").arg(schedule->name),
                    removed.error());
  services_.schedules_changed();
  services_.record(EventKind::Write, {}, QStringLiteral("schedule %1 removed").arg(schedule->name),
                   call.token);
  call.reply->no_content();
  return {};
}

}  // namespace server
