#pragma once
// A wall as its state topic shows it: its name, how many members it has and how many of
// them are online, and each value only where every member that has it agrees (a wall
// whose members differ in brightness shows no brightness). Plain JSON from the fleet's
// state of the members.
#include <QJsonObject>
#include <vector>

#include "server/fleet/UnitState.h"
#include "server/store/Records.h"

namespace server {

// `members`: the fleet's state of the wall's members that it knows.
QJsonObject wall_state(const Wall& wall, const std::vector<UnitState>& members);

}  // namespace server
