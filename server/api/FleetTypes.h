#pragma once
// What the API shows of a unit and what a write to one gave, as the fleet reports them.
// The fleet's own header defines the same two records; once both are in one tree, this
// file gives way to it.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "protocol/settings/UnitValues.h"

namespace server {

struct UnitState {
  QString mac, address;
  bool online = false;
  QDateTime since, last_seen;
  QString error;                   // empty when none
  std::vector<cli::Value> values;  // as `mosaicore-cli status --json` names them
};

struct WriteResult {
  QString mac;
  bool ok = false;
  QString error;
  QStringList sent;
};

}  // namespace server
