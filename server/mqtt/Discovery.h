#pragma once
// Home Assistant's discovery configs: one retained config per entity of a unit (power,
// mute, bezel and OSD display switches; preset, resolution and wall size selects; the
// picture values per output, the bezel and OSD numbers; the resets; firmware and address
// sensors; the online binary sensor), and the server's own device that the units hang
// from. Each unit's entities are available only while both the site's status and the
// unit's availability say online; its "online" sensor needs the site's status alone, so
// that it can show the unit disconnected. Built from the unit's state alone, so that the
// same unit always gives the same bytes and unchanged configs are skipped. Each wall is a
// device too: power, preset, its scenes and how many members are online.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "server/fleet/UnitState.h"
#include "server/mqtt/Topics.h"
#include "server/store/Records.h"

namespace server {

struct DiscoveryConfig {
  QString topic;
  QByteArray payload;  // compact JSON
};

struct DiscoveryOrigin {
  QString site;
  QString version;    // the server's
  QString panel_url;  // "https://host:8420/": the web panel, for each unit's page
};

// Every config of the unit (its MAC well-formed), its device named `name` (the name the
// API's document of the unit gives it), or "Unit <MAC>" when that is empty.
std::vector<DiscoveryConfig> unit_configs(const Topics& topics, const DiscoveryOrigin& origin,
                                          const UnitState& unit, const QString& name);
// The unit's firmware version as its configs show it; empty while unread.
QString firmware_of(const UnitState& unit);
// Every config of the wall (its name fits in a topic level); a select of its scenes when
// it has any, by name.
std::vector<DiscoveryConfig> wall_configs(const Topics& topics, const DiscoveryOrigin& origin,
                                          const Wall& wall, const QStringList& scenes);
// The start of the object ids of the wall's configs: "wall_<name>_", the name's characters
// other than letters, digits, "_" and "-" made "_" (and then a hash of the name added).
QString wall_object(const QString& name);
// The server's own device: its status as a connectivity sensor.
DiscoveryConfig server_config(const Topics& topics, const DiscoveryOrigin& origin);

}  // namespace server
