/*
 * Builds each topic by joining the root mosaicore/<site>/ or the discovery prefix with its levels,
 * and parses topics back: read_set for commands under the root, config_object for discovery
 * configs under the prefix.
 */
#include "server/mqtt/Topics.h"

#include <QStringList>

namespace server {

QString mac12(Mac mac) { return mac.compact().toLower(); }

bool fits_topic(const QString& wall) {
  return !wall.isEmpty() && !wall.contains('/') && !wall.contains('+') && !wall.contains('#');
}

Topics::Topics(const QString& site, const QString& ha_prefix)
    : root_(QStringLiteral("mosaicore/%1/").arg(site)),
      prefix_(ha_prefix),
      node_(QStringLiteral("mosaicore_") + site) {}

QString Topics::unit(Mac mac, const char* leaf) const {
  return root_ + QStringLiteral("unit/") + mac12(mac) + '/' + QLatin1String(leaf);
}

QString Topics::wall(const QString& name, const char* leaf) const {
  return root_ + QStringLiteral("wall/") + name + '/' + QLatin1String(leaf);
}

// For "mosaicore/main/unit/020000000001/set/brightness" the levels after the root are unit,
// 020000000001, set and brightness. The MAC is rebuilt as 02:00:00:00:00:01 for Mac::parse. With
// only three levels, value(3) gives an empty setting, which is the JSON form.
std::optional<SetTopic> Topics::read_set(const QString& topic) const {
  if (!topic.startsWith(root_)) return std::nullopt;
  const QStringList levels = topic.mid(root_.size()).split('/');
  if (levels.size() < 3 || levels.size() > 4 || levels[2] != QLatin1String("set"))
    return std::nullopt;
  // A wall name that cannot be one topic level falls through and is refused below.
  if (levels[0] == QLatin1String("wall") && fits_topic(levels[1]))
    return SetTopic{std::nullopt, levels[1], levels.value(3)};
  if (levels[0] != QLatin1String("unit") || levels[1].size() != 12) return std::nullopt;
  QString colons;
  for (int i = 0; i < 12; i += 2) colons += (i ? ":" : "") + levels[1].mid(i, 2);
  const std::optional<Mac> mac = Mac::parse(colons);
  if (!mac) return std::nullopt;
  return SetTopic{*mac, {}, levels.value(3)};
}

QString Topics::config(const QString& component, const QString& object) const {
  return QStringLiteral("%1/%2/%3/%4/config").arg(prefix_, component, node_, object);
}

QString Topics::config_pattern() const {
  return QStringLiteral("%1/+/%2/+/config").arg(prefix_, node_);
}

// For "homeassistant/switch/mosaicore_main/020000000001_power/config" this gives
// 020000000001_power. The component level is not checked, and another site's node gives empty.
QString Topics::config_object(const QString& topic) const {
  const QStringList levels = topic.mid(prefix_.size() + 1).split('/');
  if (!topic.startsWith(prefix_ + '/') || levels.size() != 4 || levels[1] != node_ ||
      levels[3] != QLatin1String("config"))
    return {};
  return levels[2];
}

}  // namespace server
