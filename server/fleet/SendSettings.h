#pragma once
// Settings sent to several units at the same time (a wall's members), each unit's result
// in the order of the units: what the wall settings route and the schedules both do; and
// a scene's recall, each member its own settings at the same time.
#include <QStringList>
#include <string>
#include <vector>

#include "links/Task.h"
#include "server/fleet/FleetAccess.h"

namespace server {

// `settings` already checked by plan_settings.
links::Task<std::vector<WriteResult>> send_settings(FleetAccess& fleet, QStringList macs,
                                                    std::vector<std::string> settings);

// Each unit's settings of the scene, checked by plan_settings again; a unit that the scene
// holds none for, or bad ones, fails with the reason and nothing sent.
links::Task<std::vector<WriteResult>> send_scene(FleetAccess& fleet, QStringList macs, Scene scene);

}  // namespace server
