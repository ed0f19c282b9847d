/*
 * Turns a path's captured segment into the unit, wall or schedule it names, or into the error to
 * answer. A malformed segment is BadRequest and a name not found is NotFound. A store that cannot
 * be read goes through `unread`. Walls and schedules are found by scanning the whole stored list
 * for an exact name.
 */
#include "server/api/controllers/PathLookups.h"

#include "server/api/documents/Requests.h"
#include "server/api/http/ApiError.h"
#include "server/store/Mac.h"

namespace server {

Result<QString> unit_in_path(const Call& call, const FleetAccess& fleet) {
  const std::optional<Mac> mac = Mac::parse(call.captures.value(0));
  if (!mac) {
    // A capture that is not a MAC is echoed back with only its first 40 characters.
    return Error{
        Error::Kind::BadRequest,
        QStringLiteral("\"%1\" is not a MAC address").arg(call.captures.value(0).left(40))};
  }
  if (!fleet.unit(mac->text()))
    return Error{Error::Kind::NotFound, QStringLiteral("no unit %1").arg(mac->text())};
  // The unit is looked up and answered by the parsed address's text, so whatever spelling
  // Mac::parse accepts gives the same normal form.
  return mac->text();
}

Result<Wall> stored_wall(const StoreAccess& store, const QString& name) {
  const Result<std::vector<Wall>> walls = store.walls();
  if (!walls) return unread(QStringLiteral("the walls"), walls.error());
  for (const Wall& wall : *walls)
    if (wall.name == name) return wall;
  return Error{Error::Kind::NotFound, QStringLiteral("no wall \"%1\"").arg(name)};
}

Result<Wall> wall_in_path(const Call& call, const StoreAccess& store) {
  const Result<QString> name = read_wall_name(call.captures.value(0));
  if (!name) return name.error();
  return stored_wall(store, *name);
}

Result<Schedule> schedule_in_path(const Call& call, const StoreAccess& store) {
  const Result<QString> name = read_schedule_name(call.captures.value(0));
  if (!name) return name.error();
  const Result<std::vector<Schedule>> schedules = store.schedules();
  if (!schedules) return unread(QStringLiteral("the schedules"), schedules.error());
  for (const Schedule& schedule : *schedules)
    if (schedule.name == *name) return schedule;
  return Error{Error::Kind::NotFound, QStringLiteral("no schedule \"%1\"").arg(*name)};
}

}  // namespace server
