#include "server/api/documents/UnitDocuments.h"

#include <QJsonDocument>

#include "server/api/documents/Json.h"

namespace server {

UnitDocuments::UnitDocuments(StoreAccess& store, FleetAccess& fleet) : store_(store), fleet_(fleet) {
  connect(&fleet_, &FleetAccess::unit_changed, this, [this](const UnitState& unit) { kept_.erase(unit.mac); });
}

QByteArray UnitDocuments::list() {
  // Units the fleet no longer has drop out of what is kept.
  std::map<QString, QByteArray> current;
  qsizetype size = 2;
  for (const UnitState& unit : fleet_.units()) {
    const auto kept = kept_.find(unit.mac);
    const QByteArray& text = current.emplace(unit.mac, kept != kept_.end() ? kept->second : document(unit))
                                 .first->second;
    size += text.size() + 1;
  }
  kept_.swap(current);
  QByteArray list;
  list.reserve(size);
  list.append('[');
  for (const auto& [mac, text] : kept_) {
    if (list.size() > 1) list.append(',');
    list.append(text);
  }
  list.append(']');
  return list;
}

QByteArray UnitDocuments::document(const UnitState& unit) {
  return QJsonDocument(unit_json(unit, walls())).toJson(QJsonDocument::Compact);
}

void UnitDocuments::walls_changed() {
  walls_.reset();
  kept_.clear();
}

const std::vector<Wall>& UnitDocuments::walls() {
  // Unread, the documents name no walls until the walls change and are read again.
  if (!walls_) walls_ = store_.walls().value_or({});
  return *walls_;
}

}  // namespace server
