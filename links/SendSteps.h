#pragma once
// Settings sent over an open session, each command waiting for its acknowledgement where
// it has one, so that what became of each is known when the run is cut short.
#include <optional>
#include <vector>

#include "links/Task.h"
#include "protocol/settings/Delivery.h"

namespace links {

class UnitSession;

// Sends each step's command in order and waits for its acknowledgement where it has one,
// for cli::reply_limit_ms() with `timeout_ms` (the limit for every reply when given);
// each step's delivery tells what became of it. False, with the session's error, at the
// first command that cannot be sent or is not acknowledged; for a long operation the
// error adds that the command may still take effect.
Task<bool> send_steps(UnitSession& session, std::vector<cli::Step>& steps,
                      std::optional<int> timeout_ms);

}  // namespace links
