/*
 * Builds Home Assistant MQTT discovery configs, each a topic and a compact JSON payload, for the
 * units, the walls and the server itself. A fixed table of entities, built once, is turned per
 * unit into configs by base, which gives the ids, device, origin and availability, and by
 * entity_config, which adds the topics and options for each kind. unit_configs adds an address
 * sensor and an online binary sensor. wall_configs and server_config build the walls' devices and
 * the server's device. Each unit and wall device names the server's device as via_device. The
 * output depends only on the arguments, so equal inputs give equal bytes.
 */
#include "server/mqtt/Discovery.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string_view>
#include <utility>

#include "protocol/control/ValueNames.h"
#include "protocol/settings/UnitValues.h"

namespace server {

namespace {

// component_of maps each kind to the component level of its config topic.
enum class Kind { Switch, Select, Number, Button, Sensor };

// One row of the entity table. `key` goes into the object id and the unique id. `setting` is both
// the command topic's last level and the name under which the template reads the value.
struct Entity {
  Kind kind;
  QString key;      // in the object and unique ids
  QString setting;  // the set topic's last level; the value's name for a sensor
  QString name;
  // Used only for Kind::Number.
  int min = 0, max = 0;  // a number's range
  QString category{};    // "config", "diagnostic" or none
  // false publishes "enabled_by_default": false, so the entity starts disabled.
  bool enabled = true;
};

// The server device's identifier. It is also each unit's and wall's via_device and the start of
// the server status sensor's unique id.
QString server_id(const QString& site) { return QStringLiteral("mosaicore_server_") + site; }

// Keeps the order of `names`. The resolution select depends on this, because its template indexes
// the options by the unit's number.
QJsonArray names_of(const auto& names) {
  QJsonArray list;
  for (const std::string_view name : names)
    list.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
  return list;
}

// 225 options, rows first: "1x1", "1x2", …, "1x15", "2x1", …, "15x15".
QJsonArray wall_sizes() {
  QJsonArray sizes;
  for (int rows = 1; rows <= 15; ++rows)
    for (int cols = 1; cols <= 15; ++cols)
      sizes.append(QStringLiteral("%1x%2").arg(rows).arg(cols));
  return sizes;
}

// The value as the unit's state shows it.
QString value_template(const QString& value) {
  // value_template("power") gives "{{ value_json['values']['power'] }}". It reads the named entry
  // of the values object in the state document.
  return QStringLiteral("{{ value_json['values']['%1'] }}").arg(value);
}

// Fields in order: kind, key, setting, name, min, max, category, enabled. The picture loop adds
// one number per picture and output, 16 in all, to the 16 fixed rows.
std::vector<Entity> entities() {
  std::vector<Entity> list = {
      {Kind::Switch, "power", "power", "Power"},
      {Kind::Switch, "mute", "mute", "Mute"},
      {Kind::Switch, "bezel", "bezel", "Bezel correction", 0, 0, "config"},
      {Kind::Switch, "osd_display", "osd-display", "OSD display", 0, 0, "config"},
      {Kind::Select, "preset", "preset", "Preset"},
      {Kind::Select, "resolution", "resolution", "Resolution", 0, 0, "config"},
      {Kind::Select, "wall_size", "size", "Wall size", 0, 0, "config"},
      {Kind::Number, "bezel_h", "bezel-h", "Bezel horizontal", 0, 255, "config"},
      {Kind::Number, "bezel_v", "bezel-v", "Bezel vertical", 0, 255, "config"},
      {Kind::Number, "osd_timeout", "osd-timeout", "OSD timeout", 5, 50, "config", false},
      {Kind::Number, "osd_h", "osd-h", "OSD horizontal offset", 0, 20, "config", false},
      {Kind::Number, "osd_v", "osd-v", "OSD vertical offset", 0, 20, "config", false},
      {Kind::Number, "osd_gain", "osd-gain", "OSD gain", 0, 10, "config", false},
      {Kind::Button, "wall_reset", "wall-reset", "Wall reset", 0, 0, "config"},
      {Kind::Button, "picture_reset", "picture-reset", "Picture reset", 0, 0, "config"},
      {Kind::Sensor, "firmware", "firmware", "Firmware", 0, 0, "diagnostic"},
  };
  // Brightness and contrast are the values operators change; saturation and hue rarely.
  const std::pair<QString, bool> pictures[] = {
      {"brightness", true}, {"contrast", true}, {"saturation", false}, {"hue", false}};
  // For output letter L and picture "brightness": key "brightness_l", setting "brightness.L", name
  // "Brightness L".
  for (const auto& [picture, enabled] : pictures)
    for (int output = 1; output <= 4; ++output) {
      const QString letter = QString::fromStdString(settings::output_letter(output));
      QString title = picture;
      // Capitalises only the first character: "contrast" becomes "Contrast".
      title[0] = title[0].toUpper();
      list.push_back({Kind::Number, picture + '_' + letter.toLower(), picture + '.' + letter,
                      title + ' ' + letter, 0, 100, "config", enabled});
    }
  return list;
}

QString component_of(Kind kind) {
  switch (kind) {
    case Kind::Switch:
      return QStringLiteral("switch");
    case Kind::Select:
      return QStringLiteral("select");
    case Kind::Number:
      return QStringLiteral("number");
    case Kind::Button:
      return QStringLiteral("button");
    case Kind::Sensor:
      return QStringLiteral("sensor");
  }
  // Reached only by a value outside the enum.
  return {};
}

// No whitespace, so equal objects give equal bytes. This lets an unchanged config be recognised by
// comparing payloads.
QByteArray compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A fixed name plus the server's version.
QJsonObject origin_json(const DiscoveryOrigin& origin) {
  return {{"name", "mosaicore-server"}, {"sw_version", origin.version}};
}

// [["mac", "02:00:00:00:00:01"]], appended: a braced array holding one array is taken for
// a copy of the inner one by clang.
QJsonArray mac_connections(const QString& mac) {
  QJsonArray connections;
  connections.append(QJsonArray{"mac", mac.toLower()});
  return connections;
}

// What every entity of the unit shares: its ids, device, origin and availability.
QJsonObject base(const Topics& topics, const DiscoveryOrigin& origin, const UnitState& unit,
                 const QString& device_name, Mac mac, const QString& key, const QString& name,
                 bool with_unit_availability) {
  // The identifier comes from mac12 of the parsed MAC, while connections use the unit's MAC text
  // in lower case. via_device ties the unit to the server's device.
  QJsonObject device{{"identifiers", QJsonArray{"mosaicore_" + mac12(mac)}},
                     {"connections", mac_connections(unit.mac)},
                     {"name", device_name},
                     {"manufacturer", "MOSAICORE"},
                     {"model", "Video wall processor"},
                     {"via_device", server_id(origin.site)}};
  if (!origin.panel_url.isEmpty())
    device.insert("configuration_url", origin.panel_url + "#/unit/" + unit.mac);
  const QString firmware = firmware_of(unit);
  // sw_version appears only once the firmware has been read, so reading it changes the device's
  // bytes.
  if (!firmware.isEmpty()) device.insert("sw_version", firmware);
  // The site's status is always listed. The unit's availability is added unless the caller asks
  // otherwise.
  QJsonArray availability{QJsonObject{{"topic", topics.status()}}};
  if (with_unit_availability)
    availability.append(QJsonObject{{"topic", topics.unit(mac, "availability")}});
  // The unique id joins a fixed prefix, mac12 and the key, so it stays the same for a unit across
  // restarts.
  return {{"unique_id", QStringLiteral("mosaicore_%1_%2").arg(mac12(mac), key)},
          {"name", name},
          {"origin", origin_json(origin)},
          {"device", device},
          {"availability", availability},
          {"availability_mode", "all"}};
}

// Every command topic is the unit's set topic plus the setting, e.g. .../set/bezel-h. read_command
// then takes that level as the setting and the payload as its value.
QJsonObject entity_config(const Topics& topics, const Entity& entity, QJsonObject config, Mac mac) {
  const QString state = topics.unit(mac, "state");
  const QString command = topics.unit(mac, "set") + '/' + entity.setting;
  if (!entity.category.isEmpty()) config.insert("entity_category", entity.category);
  if (!entity.enabled) config.insert("enabled_by_default", false);
  switch (entity.kind) {
    case Kind::Switch:
      config.insert("state_topic", state);
      config.insert("value_template", value_template(entity.setting));
      config.insert("state_on", "on");
      config.insert("state_off", "off");
      config.insert("command_topic", command);
      config.insert("payload_on", "on");
      config.insert("payload_off", "off");
      break;
    case Kind::Select:
      config.insert("command_topic", command);
      // The unit reports its resolution as a number n. The template shows options[n], so 2 shows
      // the third name, and a non-number shows None, which leaves the state unknown.
      if (entity.setting == QLatin1String("resolution")) {
        config.insert("options", names_of(mosaic::kResolutionNames));
        config.insert("state_topic", state);
        config.insert("value_template",
                      QStringLiteral("{% set n = value_json['values']['resolution'] %}"
                                     "{{ this.attributes.options[n] if n is number else None }}"));
      } else {
        // The unit has no read for it: the state is the last value sent.
        config.insert("optimistic", true);
        // Presets offer their captions, and the wall size offers every rows-by-columns size up to
        // 15x15.
        config.insert("options", entity.setting == QLatin1String("preset")
                                     ? names_of(mosaic::kPresetCaptions)
                                     : wall_sizes());
      }
      break;
    case Kind::Number:
      config.insert("state_topic", state);
      config.insert("value_template", value_template(entity.setting));
      config.insert("command_topic", command);
      // Whole steps between the row's min and max, e.g. 5 to 50 for the OSD timeout.
      config.insert("min", entity.min);
      config.insert("max", entity.max);
      config.insert("step", 1);
      config.insert("mode", "slider");
      break;
    case Kind::Button:
      config.insert("command_topic", command);
      // The empty payload reaches read_command as a bare key, e.g. "wall-reset", the form for a
      // setting that takes no value.
      config.insert("payload_press", "");
      break;
    case Kind::Sensor:
      config.insert("state_topic", state);
      config.insert("value_template", value_template(entity.setting));
      break;
  }
  return config;
}

}  // namespace

// The first readable value named "firmware". Empty while there is none, which both the device's
// sw_version and the bridge's config check rely on.
QString firmware_of(const UnitState& unit) {
  for (const settings::Value& value : unit.values)
    if (value.name == "firmware" && value.readable) return QString::fromStdString(value.text);
  return {};
}

std::vector<DiscoveryConfig> unit_configs(const Topics& topics, const DiscoveryOrigin& origin,
                                          const UnitState& unit, const QString& name) {
  const std::optional<Mac> mac = Mac::parse(unit.mac);
  // A MAC that does not parse gives no configs at all.
  if (!mac) return {};
  const QString device = name.isEmpty() ? QStringLiteral("Unit %1").arg(unit.mac) : name;
  // Built on the first call and shared by every later one.
  static const std::vector<Entity> table = entities();
  std::vector<DiscoveryConfig> configs;
  // The table's entities plus the address and online sensors.
  configs.reserve(table.size() + 2);
  // The object id is "<mac12>_<key>". The bridge clears a removed unit's configs by this prefix.
  const auto object = [&](const QString& key) { return mac12(*mac) + '_' + key; };
  for (const Entity& entity : table) {
    configs.push_back(
        {topics.config(component_of(entity.kind), object(entity.key)),
         compact(entity_config(
             topics, entity,
             base(topics, origin, unit, device, *mac, entity.key, entity.name, true), *mac))});
  }
  // Reads the document's top-level "address", not an entry of its values.
  QJsonObject address = base(topics, origin, unit, device, *mac, "address", "Address", true);
  address.insert("entity_category", "diagnostic");
  address.insert("state_topic", topics.unit(*mac, "state"));
  address.insert("value_template", QStringLiteral("{{ value_json['address'] }}"));
  configs.push_back({topics.config("sensor", object("address")), compact(address)});
  // false leaves out the unit's own availability, so this sensor stays available and can show
  // "offline" while the unit is down.
  QJsonObject online = base(topics, origin, unit, device, *mac, "online", "Online", false);
  online.insert("entity_category", "diagnostic");
  online.insert("device_class", "connectivity");
  online.insert("state_topic", topics.unit(*mac, "availability"));
  online.insert("payload_on", "online");
  online.insert("payload_off", "offline");
  configs.push_back({topics.config("binary_sensor", object("online")), compact(online)});
  return configs;
}

// "Lobby" is kept as it is, giving "wall_Lobby_". "Hall 2" becomes "Hall_2", and because it
// differs from the name, "_" and the first 8 hex digits of the SHA-1 of the name in UTF-8 are
// added. This keeps "Hall 2" and "Hall/2" apart, though both become "Hall_2". Non-ASCII letters
// are replaced too.
QString wall_object(const QString& name) {
  QString slug = name;
  for (QChar& c : slug)
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != '_' && c != '-') c = '_';
  if (slug != name)
    slug += '_' + QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
  return QStringLiteral("wall_") + slug + '_';
}

std::vector<DiscoveryConfig> wall_configs(const Topics& topics, const DiscoveryOrigin& origin,
                                          const Wall& wall, const QStringList& scenes) {
  const QString object = wall_object(wall.name);
  // The device identifier is this id without its trailing "_". Each entity's unique id is this id
  // plus its key.
  const QString id = QStringLiteral("mosaicore_%1_").arg(origin.site) + object;
  const QString state = topics.wall(wall.name, "state");
  const QString set = topics.wall(wall.name, "set") + '/';
  QJsonObject device{{"identifiers", QJsonArray{id.chopped(1)}},
                     {"name", QStringLiteral("Wall %1").arg(wall.name)},
                     {"manufacturer", "MOSAICORE"},
                     {"model", "Video wall"},
                     {"via_device", server_id(origin.site)}};
  if (!origin.panel_url.isEmpty()) device.insert("configuration_url", origin.panel_url + "#/walls");
  // Unlike a unit's entities, every wall entity needs both the site's status and the wall's
  // availability to be online.
  const auto base = [&](const QString& key, const QString& name) {
    return QJsonObject{{"unique_id", id + key},
                       {"name", name},
                       {"origin", origin_json(origin)},
                       {"device", device},
                       {"availability",
                        QJsonArray{QJsonObject{{"topic", topics.status()}},
                                   QJsonObject{{"topic", topics.wall(wall.name, "availability")}}}},
                       {"availability_mode", "all"}};
  };
  QJsonObject power = base("power", "Power");
  power.insert("state_topic", state);
  // Members that differ show no value: the switch's state is unknown then.
  power.insert("value_template", QStringLiteral("{{ value_json['values'].get('power', '') }}"));
  power.insert("state_on", "on");
  power.insert("state_off", "off");
  power.insert("command_topic", set + "power");
  power.insert("payload_on", "on");
  power.insert("payload_off", "off");
  QJsonObject preset = base("preset", "Preset");
  preset.insert("command_topic", set + "preset");
  preset.insert("optimistic", true);
  preset.insert("options", names_of(mosaic::kPresetCaptions));
  // The count of online members, read from the wall state's "online".
  QJsonObject online = base("members_online", "Members online");
  online.insert("state_topic", state);
  online.insert("value_template", QStringLiteral("{{ value_json['online'] }}"));
  online.insert("entity_category", "diagnostic");
  std::vector<DiscoveryConfig> configs = {
      {topics.config("switch", object + "power"), compact(power)},
      {topics.config("select", object + "preset"), compact(preset)},
      {topics.config("sensor", object + "members_online"), compact(online)}};
  // Walls with no scenes get no scene select. The options are the scene names in the order given.
  if (!scenes.isEmpty()) {
    // A recall, not a state: the wall shows no scene, so the select only sends.
    QJsonObject scene = base("scene", "Scene");
    scene.insert("command_topic", set + "scene");
    scene.insert("optimistic", true);
    scene.insert("options", QJsonArray::fromStringList(scenes));
    configs.push_back({topics.config("select", object + "scene"), compact(scene)});
  }
  return configs;
}

// Lists no availability, so the sensor stays available and its state follows the status topic's
// online/offline.
DiscoveryConfig server_config(const Topics& topics, const DiscoveryOrigin& origin) {
  QJsonObject device{{"identifiers", QJsonArray{server_id(origin.site)}},
                     {"name", QStringLiteral("mosaicore-server %1").arg(origin.site)},
                     {"manufacturer", "MOSAICORE"},
                     {"model", "mosaicore-server"},
                     {"sw_version", origin.version}};
  if (!origin.panel_url.isEmpty()) device.insert("configuration_url", origin.panel_url);
  const QJsonObject config{{"unique_id", server_id(origin.site) + "_status"},
                           {"name", "Status"},
                           {"origin", origin_json(origin)},
                           {"device", device},
                           {"device_class", "connectivity"},
                           {"entity_category", "diagnostic"},
                           {"state_topic", topics.status()},
                           {"payload_on", "online"},
                           {"payload_off", "offline"}};
  return {topics.config("binary_sensor", QStringLiteral("server_status")), compact(config)};
}

}  // namespace server
