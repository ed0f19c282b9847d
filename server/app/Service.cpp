#include "server/app/Service.h"

namespace server {

Service::Service(StoreAccess& store, FleetAccess& fleet, const ApiServer::Options& options)
    : store_(store),
      api_(store, fleet, options),
      schedules_(store, fleet,
                 [this](const QString& kind, const QString& mac, const QString& text) {
                   api_.record(kind, mac, text, {});
                 }) {
  connect(&fleet, &FleetAccess::event, this,
          [this](const QString& kind, const QString& mac, const QString& text) {
            api_.record(kind, mac, text, {});
          });
  connect(&fleet, &FleetAccess::unit_moved, this,
          [this](const StoredUnit& unit) { store_.put_unit(unit); });
  connect(&api_, &ApiServer::schedules_changed, &schedules_, &ScheduleRunner::reschedule);
}

quint16 Service::start(const QSslConfiguration* tls, QString& error) {
  const quint16 port = api_.start(tls, error);
  if (port) schedules_.start();
  return port;
}

}  // namespace server
