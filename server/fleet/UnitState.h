#pragma once
// What the fleet knows of a unit and what became of a write to it: plain values that the
// API shows as they are.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "protocol/settings/UnitValues.h"

namespace server {

struct UnitState {
  QString mac, address;  // "02:00:00:00:00:01", "10.77.0.11"
  bool online = false;   // the link is open and its last query was answered
  QDateTime since;       // the last change of `online`
  QDateTime last_seen;   // the last answer from the unit; invalid while none came
  QString error;         // why the link is down or the last operation failed; empty when none
  std::vector<cli::Value> values;  // as `mosaicore-cli status --json` names them
};

struct WriteResult {
  QString mac;
  bool ok = false;
  QString error;     // empty when ok
  QStringList sent;  // each command line that went out, in order
};

}  // namespace server
