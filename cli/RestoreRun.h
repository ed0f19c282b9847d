#pragma once
// One restore of a target over its own control link (the steps are links::carry_out's),
// and what became of each step as JSON and as a table, so that a run cut short can say
// which settings the unit has, which one was under way and which were never sent.
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include "Targets.h"
#include "links/RestoreSteps.h"
#include "links/Task.h"
#include "protocol/settings/RestorePlan.h"

namespace cli {

// Connects to the target's address and carries out the plan, stopping at the first
// failure; nothing is sent to a target without an address.
links::Task<links::RestoreRun> restore_unit(Target target, settings::RestorePlan plan,
                                            UnitOptions units);

// "settings" and "network" as lists of links::json_of(steps) ("network" only
// when the plan has network steps), "read_back" as "not started", "cut" or "done".
QJsonObject json_of(const links::RestoreRun& run);

// The same as table rows: SETTING, COMMAND, STATE, with a row for the read-back.
QList<QStringList> table_of(const links::RestoreRun& run);

}  // namespace cli
