#pragma once
// A unit's status values read over an open session, one query after the other's reply:
// all of them (what `mosaicore-cli status` shows) or some.
#include <vector>

#include "links/Task.h"
#include "protocol/settings/UnitValues.h"

namespace links {

class UnitSession;

// Every status value of the unit, appended to `values`. False, with the session's error,
// when a reply does not come.
Task<bool> read_status(UnitSession& session, std::vector<settings::Value>& values);

// The values of the given reads (entries of settings::status_reads()), in their order.
Task<bool> read_values(UnitSession& session, std::vector<const settings::StatusRead*> reads,
                       std::vector<settings::Value>& values);

}  // namespace links
