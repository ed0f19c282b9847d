#pragma once
// The discovery search as HALVEX makes it: the query by broadcast and to the group on
// every IPv4 interface that is up, then the replies taken in for a while.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "protocol/discovery/Discovery.h"

namespace cli {

using FoundUnits = std::vector<halvex::Discovery>;

// The accepted replies, one per MAC in order of arrival, for `ms` milliseconds or until
// `enough` holds for what was found. Copies of the query that cannot be sent are
// reported on standard error under `command`.
FoundUnits find_units(const QString& command, int ms,
                      const std::function<bool(const FoundUnits&)>& enough = {});

}  // namespace cli
