/*
 * Builds the API server, the alerter and the schedule runner on one store and fleet, and connects
 * their signals. The fleet's events, moves and changes flow into the API's event record, the store
 * and the alerter, and the schedule runner and alerter record through the API too. work_ended is
 * emitted whenever a part that finishes work sees nothing left under way, which is what the stop
 * sequence waits on. The MQTT bridge is optional and is made only by start_mqtt.
 */
#include "server/app/Service.h"

#include "server/api/documents/Json.h"

namespace server {

// The lambdas capture this and use api_ and store_; they run only after construction, and in
// member order api_ is built before alerter_ and schedules_.
Service::Service(StoreAccess& store, FleetAccess& fleet, const ApiServer::Options& options)
    : store_(store),
      api_(store, fleet, options),
      // A read the store fails is taken as none this once: no webhook, no wall named.
      alerter_(
          [this] { return store_.alerts().value_or({}); },
          [this](const UnitState& unit) { return unit_json(unit, store_.walls().value_or({})); },
          [this](const QString& mac, const QString& text) {
            api_.record(EventKind::Alert, mac, text, {});
          }),
      schedules_(
          store, fleet,
          [this](EventKind kind, const QString& mac, const QString& text) {
            api_.record(kind, mac, text, {});
          },
          options.clock) {
  connect(&fleet, &FleetAccess::event, this,
          [this](EventKind kind, const QString& mac, const QString& text) {
            // Fleet events go through record_soon, while the alerter's and the schedules' go
            // through record.
            api_.record_soon(kind, mac, text);
          });
  // A unit not stored is linked all the same, and found again by the next start's discovery.
  connect(&fleet, &FleetAccess::unit_moved, this, [this](const StoredUnit& unit) {
    if (const Result<void> stored = store_.put_unit(unit); !stored)
      api_.record(EventKind::Address, unit.mac,
                  QStringLiteral("at %1: not stored: %2").arg(unit.address, stored.error().message),
                  {});
  });
  connect(&fleet, &FleetAccess::unit_changed, this,
          [this](const UnitState& unit) { alerter_.unit_changed(unit); });
  connect(&fleet, &FleetAccess::settings_written, this,
          [this](const QString& mac, const std::vector<std::string>& settings) {
            alerter_.settings_written(mac, settings);
          });
  connect(&api_, &ApiServer::schedules_changed, &schedules_, &ScheduleRunner::reschedule);
  connect(&schedules_, &ScheduleRunner::settings_sent, &api_, &ApiServer::keep_sent);
  const auto check_work = [this] {
    // Several sources can end work, so each one asks work_under_way instead of emitting directly:
    // an answered request emits nothing while a schedule run is still going.
    if (!work_under_way()) emit work_ended();
  };
  connect(&api_, &ApiServer::all_answered, this, check_work);
  connect(&schedules_, &ScheduleRunner::runs_ended, this, check_work);
  connect(&api_, &ApiServer::connections_closed, this, &Service::connections_closed);
}

quint16 Service::start(const QSslConfiguration* tls, QString& error) {
  const quint16 port = api_.start(tls, error);
  // The schedules start only when listening succeeded, that is when the port is nonzero.
  if (port) schedules_.start();
  return port;
}

bool Service::start_mqtt(const MqttOptions& options, const QString& panel_url, QString& error) {
  mqtt_ = std::make_unique<MqttBridge>(
      api_.services(), options,
      DiscoveryOrigin{options.site, QStringLiteral(SERVER_VERSION), panel_url});
  connect(&api_, &ApiServer::event_stored, mqtt_.get(), &MqttBridge::event_stored);
  connect(&api_, &ApiServer::walls_changed, mqtt_.get(), &MqttBridge::walls_changed);
  connect(&api_, &ApiServer::units_noted, mqtt_.get(), &MqttBridge::units_noted);
  connect(mqtt_.get(), &MqttBridge::writes_ended, this, [this] {
    if (!work_under_way()) emit work_ended();
  });
  api_.add_metrics([this] { return mqtt_->metrics(); });
  return mqtt_->start(error);
}

void Service::stop_taking_work() {
  api_.stop_listening();
  // A schedule stored by a request still under way starts no timer again.
  disconnect(&api_, &ApiServer::schedules_changed, &schedules_, &ScheduleRunner::reschedule);
  schedules_.stop();
  if (mqtt_) mqtt_->stop_taking_commands();
}

bool Service::work_under_way() const {
  return api_.unanswered() > 0 || schedules_.runs_under_way() > 0 ||
         (mqtt_ && mqtt_->writes_under_way() > 0);
}

}  // namespace server
