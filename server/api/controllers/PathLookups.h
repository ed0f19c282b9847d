#pragma once
// The lines every handler of a named thing starts with: the unit, wall or schedule that
// the path names, read and found, else the error to answer (400 for a malformed name, 404
// for none, 500 or 503 when the store cannot be read). With the request readers, which
// give a body or its 400, a handler's checks are one line each.
#include <QString>

#include "server/api/http/Call.h"
#include "server/fleet/FleetAccess.h"
#include "server/store/StoreAccess.h"

namespace server {

// The path's {mac} in normal form, when the fleet has the unit.
Result<QString> unit_in_path(const Call& call, const FleetAccess& fleet);
// The stored wall named `name` (NotFound: "no wall \"name\"").
Result<Wall> stored_wall(const StoreAccess& store, const QString& name);
// The path's {name}, a stored wall.
Result<Wall> wall_in_path(const Call& call, const StoreAccess& store);
// The path's {name}, a stored schedule.
Result<Schedule> schedule_in_path(const Call& call, const StoreAccess& store);

}  // namespace server
