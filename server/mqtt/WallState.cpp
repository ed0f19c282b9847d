/*
 * Merges the members' value objects key by key, keeping a key only while every member carrying it
 * has the same value, and counts the members that are online.
 */
#include "server/mqtt/WallState.h"

#include <QJsonValue>
#include <QMap>
#include <optional>

#include "server/api/documents/Json.h"

namespace server {

QJsonObject wall_state(const Wall& wall, const std::vector<UnitState>& members) {
  int online = 0;
  // Each value as the API shows it, while the members agree on it; nothing once two differ.
  QMap<QString, std::optional<QJsonValue>> agreed;
  for (const UnitState& member : members) {
    if (member.online) ++online;
    const QJsonObject values = unit_json(member, {}).value("values").toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
      const auto known = agreed.find(it.key());
      if (known == agreed.end())
        agreed.insert(it.key(), it.value());
      else if (*known && **known != it.value())
        known->reset();
    }
  }
  QJsonObject values;
  for (auto it = agreed.begin(); it != agreed.end(); ++it)
    if (*it) values.insert(it.key(), **it);
  // units counts the wall's members, including any the fleet does not know.
  return {{"name", wall.name},
          {"units", qint64(wall.members.size())},
          {"online", online},
          {"values", values}};
}

}  // namespace server
