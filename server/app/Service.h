#pragma once
// The service's glue: the API server on the store and the fleet, the fleet's events
// stored with the writes' and sent to every stream, each unit the fleet finds or sees
// move stored, so that the next start knows it; the alerter fed the units' changes and
// the writes, its deliveries stored as events; and the schedules run, on the API's clock.
#include <QObject>
#include <QString>

#include "server/alert/Alerter.h"
#include "server/api/ApiServer.h"
#include "server/app/ScheduleRunner.h"

class QSslConfiguration;

namespace server {

class Service : public QObject {
  Q_OBJECT
 public:
  Service(StoreAccess& store, FleetAccess& fleet, const ApiServer::Options& options);
  // The port it listens on, or 0 with `error`; the schedules run once it listens.
  quint16 start(const QSslConfiguration* tls, QString& error);

 private:
  StoreAccess& store_;
  ApiServer api_;
  Alerter alerter_;
  ScheduleRunner schedules_;
};

}  // namespace server
