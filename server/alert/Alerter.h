#pragma once
// Which units the alerts' webhooks hear of. A unit that goes offline and stays so past
// the offline delay is a "unit-offline" alert; when it comes back after that alert, a
// "unit-online" one. A unit switched off by a write ("power=off", to it or to its wall)
// is expected offline: no alert until it has been back or a later write reaches it.
// Each alert is POSTed to every URL of the setting of the moment, as
// {"type": ..., "unit": the unit as the API shows it, "time": ISO 8601 UTC}.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/alert/Webhooks.h"
#include "server/fleet/UnitState.h"
#include "server/store/Records.h"

namespace server {

class Alerter : public QObject {
  Q_OBJECT
 public:
  // `settings` gives the alerts' setting when it is needed, `json` a unit as the API shows
  // it, `report` each delivery's end.
  Alerter(std::function<AlertSettings()> settings,
          std::function<QJsonObject(const UnitState&)> json, Webhooks::Report report,
          WebhookTimings timings = {}, QObject* parent = nullptr);

  // A unit as the fleet now sees it.
  void unit_changed(const UnitState& unit);
  // Settings that went to a unit.
  void settings_written(const QString& mac, const std::vector<std::string>& settings);

 private:
  struct Watch {
    bool online = true;
    bool expected_off = false;  // switched off by a write
    bool alerted = false;       // an offline alert went out
    UnitState unit;
    std::unique_ptr<QTimer> delay;  // runs while the unit is offline, not yet alerted
  };

  // The offline delay begins, unless the unit is expected off, back, or alerted already.
  void start_delay(const QString& mac, Watch& watch);
  void offline_too_long(const QString& mac);
  void alert(const QString& type, const UnitState& unit);

  std::function<AlertSettings()> settings_;
  std::function<QJsonObject(const UnitState&)> json_;
  Webhooks webhooks_;
  std::map<QString, Watch> units_;
};

}  // namespace server
