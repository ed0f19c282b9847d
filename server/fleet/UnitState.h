#pragma once
// What the fleet knows of a unit and what became of a write to it: plain values that the
// API shows as they are.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "protocol/settings/Delivery.h"
#include "protocol/settings/UnitValues.h"

namespace server {

struct UnitState {
  QString mac, address;  // "02:00:00:00:00:01", "10.77.0.11"
  QString description;   // as its last discovery answer gave it; empty while none came
  bool online = false;   // the link is open and its last query was answered
  QDateTime since;       // the last change of `online`
  QDateTime last_seen;   // the last answer from the unit; invalid while none came
  QDateTime read_at;     // the end of the last complete status read; invalid while none ended
  QString error;         // why the link is down or the last operation failed; empty when none
  std::vector<settings::Value> values;  // as `mosaicore-cli status --json` names them; kept offline
};

struct WriteResult {
  QString mac;
  bool ok = false;
  QString error;                           // empty when ok
  QStringList sent;                        // each command line that went out, in order
  std::vector<settings::Step> settings{};  // what became of each setting, in order
};

}  // namespace server
