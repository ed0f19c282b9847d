#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "links/Task.h"
#include "protocol/settings/Delivery.h"

namespace cli {

class UnitSession;

// Sends each step's command in order and waits for its acknowledgement where it has one,
// for reply_limit_ms() with `timeout_ms` (--timeout when given); each step's delivery
// tells what became of it. False, with the session's error, at the first command that
// cannot be sent or is not acknowledged; for a long operation the error adds that the
// command may still take effect.
links::Task<bool> send_steps(UnitSession& session, std::vector<Step>& steps,
                             std::optional<int> timeout_ms);

// set UNIT... KEY=VALUE... [--timeout S] [--parallel N] [--json]
int run_set(const QStringList& arguments);

}  // namespace cli
