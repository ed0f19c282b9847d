#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "SettingKeys.h"

namespace cli {

class UnitSession;

// Sends each command and waits for its acknowledgement where it has one. False, with
// the session's error, when one cannot be sent or is not acknowledged.
bool send_commands(UnitSession& session, const std::vector<SettingCommand>& commands);

// set UNIT... KEY=VALUE... [--timeout S] [--json]
int run_set(const QStringList& arguments);

}  // namespace cli
