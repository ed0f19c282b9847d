#pragma once
// One restore over a unit's control link: the settings, the read-back, then the network
// settings when asked for; and what became of each step, so that a run cut short can
// say which settings the unit has, which one was under way and which were never sent.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "Targets.h"
#include "links/Task.h"
#include "protocol/settings/Delivery.h"
#include "protocol/settings/RestorePlan.h"
#include "protocol/settings/UnitValues.h"

namespace cli {

enum class ReadBack { NotStarted, Cut, Done };

struct RestoreRun {
  std::vector<Step> settings;
  ReadBack read_back = ReadBack::NotStarted;
  std::vector<Value> now;  // what the read-back gave
  std::vector<Step> network;
  QString error;  // empty when every step went through
};

// Connects to the target's address and carries out the plan, stopping at the first
// failure; nothing is sent to a target without an address.
links::Task<RestoreRun> restore_unit(Target target, RestorePlan plan, UnitOptions units);

// "settings" and "network" as lists of {"setting", "command", "state"} ("network" only
// when the plan has network steps), "read_back" as "not started", "cut" or "done".
QJsonObject json_of(const RestoreRun& run);

// The same as table rows: SETTING, COMMAND, STATE, with a row for the read-back.
QList<QStringList> table_of(const RestoreRun& run);

}  // namespace cli
