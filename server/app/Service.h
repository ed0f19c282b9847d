#pragma once
// The service's glue: the API server on the store and the fleet, the fleet's events
// stored with the writes' and sent to every stream, each unit the fleet finds or sees
// move stored, so that the next start knows it; the alerter fed the units' changes and
// the writes, its deliveries stored as events; the schedules run, on the API's clock; and,
// when asked for, the site on an MQTT broker, fed the stored events.
// It stops in steps (see CleanStop): no new work, the work under way ended, the
// connections closed.
#include <QObject>
#include <QString>
#include <memory>

#include "server/alert/Alerter.h"
#include "server/api/ApiServer.h"
#include "server/mqtt/MqttBridge.h"
#include "server/schedules/ScheduleRunner.h"

class QSslConfiguration;

namespace server {

class Service : public QObject {
  Q_OBJECT
 public:
  Service(StoreAccess& store, FleetAccess& fleet, const ApiServer::Options& options);
  // The port it listens on, or 0 with `error`; the schedules run once it listens.
  quint16 start(const QSslConfiguration* tls, QString& error);
  // Starts publishing to the broker and taking its commands, each unit's page in the
  // panel at `panel_url` ("http://127.0.0.1:8420/"); false, with `error`, when its
  // settings cannot be used.
  bool start_mqtt(const MqttOptions& options, const QString& panel_url, QString& error);

  // Takes no more requests and starts no more schedule runs.
  void stop_taking_work();
  // Requests not answered yet, schedule runs or MQTT commands under way.
  bool work_under_way() const;
  // Closes the streams (1001) and the HTTP connections once their answers are out.
  void close_connections() { api_.close_connections(); }

 signals:
  void work_ended();          // after stop_taking_work(), nothing is left under way
  void connections_closed();  // after close_connections(), none is left open

 private:
  StoreAccess& store_;
  ApiServer api_;
  Alerter alerter_;
  ScheduleRunner schedules_;
  std::unique_ptr<MqttBridge> mqtt_;
};

}  // namespace server
