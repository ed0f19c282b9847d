#pragma once
// Each unit as the API shows it, kept as compact JSON text from one change of the unit,
// or of the walls, to the next, and GET /api/v1/units's answer kept whole, joined again
// only after a change: a request copies no unit's state and builds no document that it
// built before. The fleet's signals (a unit added, changed, removed) keep it current; a
// changed unit's text is made again when it is next asked for, so that changes nobody
// reads cost nothing. A unit's name and last sent values are the store's, read again only
// after they changed. It counts the units known and online on the way, for /healthz.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstddef>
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
  // The unit's document as the fleet just announced it changed to `unit`, kept for the
  // list too: a change is serialised once, however many read it.
  QByteArray changed(const UnitState& unit);
  // A wall was stored or removed, or a unit left its walls: every unit's "walls" may change.
  void walls_changed();
  // The store took a new name or last sent value of these units.
  void stored_changed(const QStringList& macs);
  // The unit's name: the stored one, else its discovery description; empty when neither.
  QString name_of(const QString& mac);
  // The units the fleet knows, and how many of them are online.
  std::size_t known() const { return units_.size(); }
  std::size_t online() const { return online_; }

 private:
  struct Kept {
    QByteArray text;  // empty while the unit changed since it was made
    bool online = false;
  };

  // Takes the unit as the fleet announced it: known, its text to be made again.
  Kept& take(const UnitState& unit);
  void drop(const QString& mac);
  const std::vector<Wall>& walls();
  // The unit as the store keeps it; none when it does not.
  const StoredUnit* stored(const QString& mac);

  StoreAccess& store_;
  FleetAccess& fleet_;
  std::map<QString, Kept> units_;  // by MAC, every unit the fleet knows
  std::size_t online_ = 0;
  QByteArray list_;  // empty while a unit or the walls changed since it was joined
  std::optional<std::vector<Wall>> walls_;
  std::optional<std::map<QString, StoredUnit>> stored_;  // by MAC
};

}  // namespace server
