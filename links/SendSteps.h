#pragma once
// Settings sent over an open session one at a time: each command written, its own answer
// awaited where it has one, then its value read back where the protocol has a read for
// it, before the next goes out; so that what became of each is known, also when the run
// is cut short.
#include <optional>
#include <vector>

#include "links/Task.h"
#include "protocol/settings/Delivery.h"

namespace links {

class UnitSession;

// Carries out each step in order, waiting for its answer for settings::reply_limit_ms() with
// `timeout_ms` (the limit for every reply when given) and for its read-back; each step's
// delivery and read tell what became of it. False, with the session's error, at the
// first command that cannot be sent or whose answer or read-back does not come; for a
// long operation the error adds that the command may still take effect.
Task<bool> send_steps(UnitSession& session, std::vector<settings::Step>& steps,
                      std::optional<int> timeout_ms);

}  // namespace links
