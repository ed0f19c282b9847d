/*
 * Keeps each unit's compact JSON text and the joined list, and empties them on the fleet's signals
 * and on the walls' or stored values' changes. list() makes again only the texts that were
 * emptied. walls() and stored() read the store once, then again only after a change is announced.
 * take() and drop() keep the online count in step with the units kept.
 */
#include "server/api/documents/UnitDocuments.h"

#include <QJsonDocument>

#include "server/api/documents/Json.h"

namespace server {

UnitDocuments::UnitDocuments(StoreAccess& store, FleetAccess& fleet)
    : store_(store), fleet_(fleet) {
  // The units known before the guard connects are taken first, so the counts start right; the
  // signals then keep them current.
  for (const UnitState& unit : fleet_.units()) take(unit);
  connect(&fleet_, &FleetAccess::unit_added, this, &UnitDocuments::take);
  connect(&fleet_, &FleetAccess::unit_changed, this, &UnitDocuments::take);
  connect(&fleet_, &FleetAccess::unit_removed, this, &UnitDocuments::drop);
}

QByteArray UnitDocuments::list() {
  if (!list_.isEmpty()) return list_;
  // Two bytes for the brackets, plus each text and a comma for each (one more comma than is
  // written), so the appends below never grow the buffer.
  qsizetype size = 2;
  for (auto it = units_.begin(); it != units_.end();) {
    Kept& kept = it->second;
    if (kept.text.isEmpty()) {
      const std::optional<UnitState> unit = fleet_.unit(it->first);
      // A unit dropped here also leaves the online count, so online_ stays the number of kept
      // units marked online.
      if (!unit) {  // gone without a word: never expected of the fleet
        if (kept.online) --online_;
        it = units_.erase(it);
        continue;
      }
      kept.text = document(*unit);
    }
    size += kept.text.size() + 1;
    ++it;
  }
  list_.reserve(size);
  list_.append('[');
  for (const auto& [mac, kept] : units_) {
    if (list_.size() > 1) list_.append(',');
    list_.append(kept.text);
  }
  list_.append(']');
  return list_;
}

QByteArray UnitDocuments::document(const UnitState& unit) {
  return QJsonDocument(unit_json(unit, walls(), stored(unit.mac))).toJson(QJsonDocument::Compact);
}

QByteArray UnitDocuments::changed(const UnitState& unit) {
  // take() empties the text and the list, so the text set here is the one list() joins next, with
  // no second build.
  Kept& kept = take(unit);
  kept.text = document(unit);
  return kept.text;
}

void UnitDocuments::walls_changed() {
  // Every unit's text holds its walls, so all the texts are emptied, not only the list.
  walls_.reset();
  list_.clear();
  for (auto& [mac, kept] : units_) kept.text.clear();
}

void UnitDocuments::stored_changed(const QStringList& macs) {
  stored_.reset();
  // Only the named units' texts are made again; the store's units are read again whole on next
  // use.
  for (const QString& mac : macs)
    if (const auto it = units_.find(mac); it != units_.end()) it->second.text.clear();
  list_.clear();
}

QString UnitDocuments::name_of(const QString& mac) {
  if (const StoredUnit* unit = stored(mac); unit && !unit->name.isEmpty()) return unit->name;
  const std::optional<UnitState> unit = fleet_.unit(mac);
  return unit ? unit->description : QString();
}

UnitDocuments::Kept& UnitDocuments::take(const UnitState& unit) {
  Kept& kept = units_[unit.mac];
  // Only a change of state moves the count: a new entry starts offline, so its first announcement
  // online adds one, and a repeat adds nothing.
  if (kept.online != unit.online) {
    kept.online = unit.online;
    unit.online ? ++online_ : --online_;
  }
  kept.text.clear();
  list_.clear();
  return kept;
}

void UnitDocuments::drop(const QString& mac) {
  const auto it = units_.find(mac);
  if (it == units_.end()) return;
  if (it->second.online) --online_;
  units_.erase(it);
  list_.clear();
}

const std::vector<Wall>& UnitDocuments::walls() {
  // Unread, the documents name no walls until the walls change and are read again.
  if (!walls_) walls_ = store_.walls().value_or({});
  return *walls_;
}

const StoredUnit* UnitDocuments::stored(const QString& mac) {
  // Unread, the documents show no names until the next change is read.
  if (!stored_) {
    stored_.emplace();
    for (StoredUnit& unit : store_.units().value_or({}))
      stored_->emplace(unit.mac, std::move(unit));
  }
  const auto it = stored_->find(mac);
  return it == stored_->end() ? nullptr : &it->second;
}

}  // namespace server
