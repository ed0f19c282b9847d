#include "server/app/Service.h"

namespace server {

Service::Service(StoreAccess& store, FleetAccess& fleet, const ApiServer::Options& options)
    : store_(store), api_(store, fleet, options) {
  connect(&fleet, &FleetAccess::event, this,
          [this](const QString& kind, const QString& mac, const QString& text) {
            api_.record(kind, mac, text, {});
          });
  connect(&fleet, &FleetAccess::unit_moved, this,
          [this](const StoredUnit& unit) { store_.put_unit(unit); });
}

}  // namespace server
