#pragma once
// What the controllers share: the store, the fleet, the event history's writer (stored,
// then sent to every stream), and the clock.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "server/api/documents/UnitDocuments.h"
#include "server/fleet/FleetAccess.h"
#include "server/schedules/Clock.h"
#include "server/store/StoreAccess.h"

namespace server {

struct Services {
  StoreAccess& store;
  FleetAccess& fleet;
  UnitDocuments& documents;  // the units' JSON as the API shows them
  // kind, mac (empty when none), text, token name (empty when none)
  std::function<void(EventKind, const QString&, const QString&, const QString&)> record;
  // several events in one transaction: all stored, then sent in order, or none
  std::function<void(const std::vector<NewEvent>&)> record_batch;
  std::function<void()> schedules_changed;  // a schedule was stored or removed
  // A wall or one of its scenes was stored or removed, or a unit left its walls: the units'
  // documents, the streams and the MQTT bridge learn of it.
  std::function<void()> walls_changed;
  // The store took a new name or last sent value of these units: their documents and the
  // streams learn of it.
  std::function<void(const QStringList&)> units_noted;
  Clock now;  // the service's clock, which tests may shift
};

}  // namespace server
