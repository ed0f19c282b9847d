#pragma once
// What the API needs of the fleet of unit links: the units' state, and the calls that
// reach a unit, each a coroutine that the API awaits while other requests go on. An
// interface, so that the API can be tested with a fleet that answers at once; the
// service hands it the real fleet through a thin adapter.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "links/Task.h"
#include "server/fleet/UnitState.h"
#include "server/store/Records.h"

namespace server {

class FleetAccess : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual std::vector<UnitState> units() const = 0;  // sorted by mac
  virtual std::optional<UnitState> unit(const QString& mac) const = 0;
  // A discovery query to that address; the unit, or why there is none.
  virtual links::Task<std::variant<UnitState, QString>> add(const QString& address) = 0;
  virtual bool remove(const QString& mac) = 0;
  // `settings` already checked by plan_settings.
  virtual links::Task<WriteResult> apply(const QString& mac, std::vector<std::string> settings) = 0;
  virtual links::Task<std::variant<UnitState, QString>> refresh(const QString& mac) = 0;
  virtual links::Task<std::variant<QStringList, QString>> send_line(const QString& mac,
                                                                    QString line) = 0;
  virtual links::Task<std::variant<QJsonObject, QString>> backup(const QString& mac) = 0;
  virtual links::Task<WriteResult> restore(const QString& mac, QJsonObject document,
                                           bool network) = 0;

 signals:
  // A unit new to the fleet (its link opened at start, found or added), then each change.
  void unit_added(const server::UnitState& unit);
  void unit_changed(const server::UnitState& unit);
  void unit_removed(const QString& mac);
  void unit_moved(const server::StoredUnit& unit);
  void event(server::EventKind kind, const QString& mac, const QString& text);
  // Settings go to a unit (before they are sent; the alerts learn of a switch-off here).
  void settings_written(const QString& mac, const std::vector<std::string>& settings);
  // A command and its reply took this long (for the metrics' histogram).
  void round_trip(double seconds);
};

}  // namespace server
