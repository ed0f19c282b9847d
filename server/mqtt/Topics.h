#pragma once
// The site's topic names, in one place: mosaicore/<site>/status, each unit's
// availability, state, set and result under mosaicore/<site>/unit/<mac12>/, the events,
// and Home Assistant's discovery configs under <prefix>/<component>/mosaicore_<site>/.
// <mac12> is the MAC as 12 lower-case hex digits; walls likewise under
// mosaicore/<site>/wall/<name>/, for the walls whose names fit in one topic level (no
// "/", "+" or "#"). And the reading of a command's topic.
#include <QString>
#include <optional>

#include "server/store/Mac.h"

namespace server {

// "020000000001"
QString mac12(Mac mac);

struct SetTopic {
  std::optional<Mac> mac;  // a unit's command
  QString wall;            // or a wall's
  QString setting;         // empty for the JSON form, .../set
};

// True when the wall's name can be one topic level.
bool fits_topic(const QString& wall);

class Topics {
 public:
  Topics(const QString& site, const QString& ha_prefix);

  QString status() const { return root_ + QStringLiteral("status"); }
  QString events() const { return root_ + QStringLiteral("events"); }
  QString unit(Mac mac, const char* leaf) const;
  QString wall(const QString& name, const char* leaf) const;
  // Every command to any unit, and to any wall, of the site.
  QString set_pattern() const { return root_ + QStringLiteral("unit/+/set/#"); }
  QString wall_set_pattern() const { return root_ + QStringLiteral("wall/+/set/#"); }
  // The unit or wall and setting a command's topic names; nothing when it is not one.
  std::optional<SetTopic> read_set(const QString& topic) const;

  QString ha_status() const { return prefix_ + QStringLiteral("/status"); }
  // <prefix>/<component>/mosaicore_<site>/<object>/config
  QString config(const QString& component, const QString& object) const;
  // Every config of this site, any component.
  QString config_pattern() const;
  // The object id of a config topic ("020000000001_power"), or empty.
  QString config_object(const QString& topic) const;

 private:
  QString root_;  // "mosaicore/<site>/"
  QString prefix_;
  QString node_;  // "mosaicore_<site>"
};

}  // namespace server
