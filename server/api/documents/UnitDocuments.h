#pragma once
// Each unit as the API shows it, kept as compact JSON text from one change of the unit,
// or of the walls, to the next: GET /api/v1/units and the stream's snapshot join kept
// texts instead of building every unit's document again for each request.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "server/fleet/FleetAccess.h"
#include "server/store/StoreAccess.h"

namespace server {

class UnitDocuments : public QObject {
  Q_OBJECT
 public:
  UnitDocuments(StoreAccess& store, FleetAccess& fleet);

  // "[unit, ...]", sorted by MAC, as the fleet knows the units now.
  QByteArray list();
  // One unit in that state.
  QByteArray document(const UnitState& unit);
  // A wall was stored or removed, or a unit left its walls: every unit's "walls" may change.
  void walls_changed();

 private:
  const std::vector<Wall>& walls();

  StoreAccess& store_;
  FleetAccess& fleet_;
  std::map<QString, QByteArray> kept_;  // by MAC; a changed unit's text is dropped
  std::optional<std::vector<Wall>> walls_;
};

}  // namespace server
