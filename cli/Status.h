#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "protocol/settings/UnitValues.h"

namespace cli {

class UnitSession;

// Every status value of a unit over an open session, one query after the other's reply.
// False, with the session's error, when a reply does not come.
bool read_status(UnitSession& session, std::vector<Value>& values);

// Connects to `address`, reads every status value and closes. Empty `error` on success.
std::vector<Value> read_unit(const QString& address, int timeout_ms, QString& error);

// Reports each unreadable value of the unit under `label` ("10.77.0.11: ip is
// unreadable: the reply held "1x0.077.000.011""). True when there was one.
bool report_unreadable(const QString& command, const QString& label,
                       const std::vector<Value>& values);

// status UNIT... | --all-found [--timeout S] [--json]
int run_status(const QStringList& arguments);

}  // namespace cli
