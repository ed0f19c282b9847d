#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "Targets.h"
#include "links/Task.h"
#include "protocol/settings/UnitValues.h"

namespace cli {

// What reading a unit gave: its values, or why there are none.
struct UnitRead {
  std::vector<settings::Value> values;
  QString error;  // empty on success
};

// Connects to the target's address, reads every status value and closes; a target
// without an address gives why it has none.
links::Task<UnitRead> read_unit(Target target, int timeout_ms);

// Reads every target, at most `at_once` at the same time, with progress counting the
// units done; the reads in the targets' order.
std::vector<UnitRead> read_units(const QString& command, const std::vector<Target>& targets,
                                 int at_once, int timeout_ms);

// Reports each unreadable value of the unit under `label` ("10.77.0.11: ip is
// unreadable: the reply held "1x0.077.000.011""). True when there was one.
bool report_unreadable(const QString& command, const QString& label,
                       const std::vector<settings::Value>& values);

// status UNIT... | --all-found [--timeout S] [--parallel N] [--json]
int run_status(const QStringList& arguments);

}  // namespace cli
