#pragma once
// Settings sent to several units at the same time (a wall's members), each unit's result
// in the order of the units: what the wall settings route and the schedules both do.
#include <QStringList>
#include <string>
#include <vector>

#include "links/Task.h"
#include "server/fleet/FleetAccess.h"

namespace server {

// `settings` already checked by plan_settings.
links::Task<std::vector<WriteResult>> send_settings(FleetAccess& fleet, QStringList macs,
                                                    std::vector<std::string> settings);

}  // namespace server
