#pragma once
// The commands that bring a unit to a saved set of values: every setting first, the
// network settings (when asked for) last, ended by the re-link.
#include <string>
#include <vector>

#include "protocol/settings/SettingKeys.h"
#include "protocol/settings/UnitValues.h"

namespace settings {

struct RestorePlan {
  std::vector<SettingCommand> settings;  // read back afterwards
  std::vector<SettingCommand> network;   // after the read-back; empty unless asked for
  std::string error;                     // empty when every value was good
};

// Checks every value, the network ones too (a missing, unknown or out-of-range one is an
// error), and builds the commands. Power goes first when the values say on, last when
// they say off, so that the other settings reach a unit that is on.
RestorePlan plan_restore(const std::vector<Value>& values, bool with_network);

}  // namespace settings
