/*
 * Links the fleet to an MQTT broker. It publishes the site's status, each unit's and wall's
 * availability and state, Home Assistant discovery configs, events and command results, and it
 * carries out commands taken from set topics. start opens the link. On each connect, connected
 * publishes "online", subscribes to commands and, with discovery on, reads the broker's retained
 * configs for kSweepMs before sweep_done marks the link ready and publishes everything. From then
 * on, fleet signals and walls_changed publish changes, and a unit's states are held back to at
 * most one per kStateGapMs. Every outgoing message goes through send into the pacer's lanes. Each
 * write counts in writes_ until its task ends.
 */
#include "server/mqtt/MqttBridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>

#include "server/api/controllers/MemberResults.h"
#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/fleet/Await.h"
#include "server/fleet/SendSettings.h"
#include "server/mqtt/Commands.h"
#include "server/mqtt/Log.h"
#include "server/mqtt/WallState.h"

namespace server {

namespace {

constexpr int kSweepMs = 2000;    // how long the broker's retained configs are read
constexpr int kStateGapMs = 250;  // at most four states a second per unit
// How often the held states are checked.
constexpr int kHoldTickMs = 50;
constexpr int kLeastAnnounceMs = 1000;  // Home Assistant's restart: a random delay in this
constexpr int kMostAnnounceMs = 5000;   // range, so that many servers do not answer at once
// The password file is read up to one byte past this, so that an over-long file can be detected.
constexpr qsizetype kLongestPassword = 1024;
// Topics are cut to this length in logs and events.
constexpr qsizetype kLoggedTopic = 120;

QByteArray compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The first line of the file, or nothing with `error`.
std::optional<QString> read_password(const QString& path, QString& error) {
  // Reads at most 1025 bytes. A file longer than 1024 bytes is refused even when its first line is
  // short.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error =
        QStringLiteral("cannot read the MQTT password file %1: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  const QByteArray text = file.read(kLongestPassword + 1);
  // With no newline, indexOf gives -1 and left(-1) keeps the whole text.
  QByteArray line = text.left(text.indexOf('\n'));
  if (line.endsWith('\r')) line.chop(1);  // a file written on Windows
  if (text.size() > kLongestPassword || line.isEmpty()) {
    error = QStringLiteral("the MQTT password file %1 must hold one line of 1 to %2 bytes")
                .arg(path)
                .arg(kLongestPassword);
    return std::nullopt;
  }
  return QString::fromUtf8(line);
}

// The members' MACs, in the wall's order.
QStringList members_of(const Wall& wall) {
  QStringList macs;
  for (const WallMember& member : wall.members) macs << member.mac;
  return macs;
}

// {"power=on", "mute"} gives "power=on mute", as written in event texts.
QString settings_text(const std::vector<std::string>& settings) {
  QStringList texts;
  for (const std::string& setting : settings) texts << QString::fromStdString(setting);
  return texts.join(' ');
}

}  // namespace

// The pacer publishes through client_ at most options.max_rate. sweep_ and announce_ are
// single-shot, and hold_ repeats until no states are held.
MqttBridge::MqttBridge(Services& services, const MqttOptions& options,
                       const DiscoveryOrigin& origin, QObject* parent)
    : QObject(parent),
      services_(services),
      options_(options),
      origin_(origin),
      topics_(options.site, options.ha_prefix),
      pacer_([this](const MqttMessage& m) { client_.publish(m.topic, m.payload, m.qos, m.retain); },
             options.max_rate) {
  sweep_.setSingleShot(true);
  sweep_.setInterval(kSweepMs);
  connect(&sweep_, &QTimer::timeout, this, &MqttBridge::sweep_done);
  announce_.setSingleShot(true);
  connect(&announce_, &QTimer::timeout, this, &MqttBridge::announce);
  hold_.setInterval(kHoldTickMs);
  connect(&hold_, &QTimer::timeout, this, &MqttBridge::release_held_states);
  connect(&client_, &MqttClient::connection_made, this, &MqttBridge::connected);
  connect(&client_, &MqttClient::connection_lost, this, &MqttBridge::disconnected);
  connect(&client_, &MqttClient::connection_refused, this, &MqttBridge::refused);
  connect(&client_, &MqttClient::message, this, &MqttBridge::take_message);
  FleetAccess& fleet = services_.fleet;
  connect(&fleet, &FleetAccess::unit_added, this, &MqttBridge::unit_changed);
  connect(&fleet, &FleetAccess::unit_changed, this, &MqttBridge::unit_changed);
  connect(&fleet, &FleetAccess::unit_removed, this, &MqttBridge::unit_removed);
}

MqttBridge::~MqttBridge() {
  // Clean disconnects do not publish the will: the site says it is going itself.
  client_.publish(topics_.status(), "offline", 1, true);
  client_.stop();
}

// The will is the status topic with "offline". The password stays empty unless a password file is
// set, in which case a file that cannot be read stops the start with `error`.
bool MqttBridge::start(QString& error) {
  MqttLink link{options_.host,      options_.port,     options_.tls,  options_.ca_file,
                options_.cert_file, options_.key_file, options_.user, {},
                options_.client_id, topics_.status(),  "offline"};
  if (!options_.password_file.isEmpty()) {
    const std::optional<QString> password = read_password(options_.password_file, error);
    if (!password) return false;
    link.password = *password;
  }
  qCInfo(mqtt_log).noquote() << "connecting to" << options_.host << "port" << options_.port
                             << "as site" << options_.site;
  return client_.start(link, error);
}

// Unsubscribes only when the link is connected and subscribed. Setting read_only also makes
// take_message drop commands and stops later connects from subscribing.
void MqttBridge::stop_taking_commands() {
  if (!options_.read_only && client_.connected()) {
    client_.unsubscribe(topics_.set_pattern());
    client_.unsubscribe(topics_.wall_set_pattern());
  }
  options_.read_only = true;
}

void MqttBridge::connected() {
  // Lets the next refusal be logged again.
  last_refusal_.clear();
  qCInfo(mqtt_log).noquote() << "connected to" << options_.host;
  record({}, QStringLiteral("connected to the broker %1:%2").arg(options_.host).arg(options_.port));
  // Drops anything queued for the previous link. availability_ is cleared so that every unit's
  // availability is sent again.
  pacer_.clear();
  availability_.clear();
  send(Pacer::Lane::Prompt, topics_.status(), "online", 1, true);
  if (!options_.read_only) {
    client_.subscribe(topics_.set_pattern(), 1);
    client_.subscribe(topics_.wall_set_pattern(), 1);
  }
  // Without discovery there is nothing to read, so the link becomes ready at once.
  if (!options_.ha_discovery) return sweep_done();
  client_.subscribe(topics_.ha_status(), 1);
  // What the broker retains for the site is known again from what it sends now.
  configs_.clear();
  made_with_.clear();
  // Retained configs under the site's prefix now arrive, and take_message collects them while
  // sweep_ runs.
  client_.subscribe(topics_.config_pattern(), 0);
  sweep_.start();
}

void MqttBridge::disconnected(const QString& reason) {
  // While not ready, fleet and wall changes are not published. The next sweep publishes
  // everything.
  ready_ = false;
  sweep_.stop();
  announce_.stop();
  hold_.stop();
  held_states_.clear();
  pacer_.clear();
  qCWarning(mqtt_log).noquote() << "disconnected from" << options_.host << reason;
  record({}, QStringLiteral("disconnected from the broker %1:%2%3")
                 .arg(options_.host)
                 .arg(options_.port)
                 .arg(reason.isEmpty() ? QString() : ": " + reason));
}

void MqttBridge::refused(const QString& reason) {
  if (reason == last_refusal_) return;  // the retries say it again: told once
  last_refusal_ = reason;
  qCWarning(mqtt_log).noquote() << "could not connect to" << options_.host + ':' << reason;
  record({}, QStringLiteral("could not connect to the broker %1:%2: %3")
                 .arg(options_.host)
                 .arg(options_.port)
                 .arg(reason));
}

// During the sweep, retained configs fill configs_. An empty payload means the broker holds no
// config on that topic.
void MqttBridge::take_message(const QString& topic, const QByteArray& payload, bool retained) {
  if (sweep_.isActive() && !topics_.config_object(topic).isEmpty()) {
    if (payload.isEmpty())
      configs_.remove(topic);
    else
      configs_.insert(topic, payload);
    return;
  }
  // Home Assistant came back online: everything is announced after a random delay of 1000 to 5000
  // ms (bounded's upper end is exclusive, hence the +1). A pending announce is not restarted.
  if (options_.ha_discovery && topic == topics_.ha_status()) {
    if (payload == "online" && ready_ && !announce_.isActive())
      announce_.start(QRandomGenerator::global()->bounded(kLeastAnnounceMs, kMostAnnounceMs + 1));
    return;
  }
  // Commands are dropped while read-only, even if already subscribed.
  if (options_.read_only) return;
  if (const std::optional<SetTopic> target = topics_.read_set(topic))
    take_command(*target, topic, payload, retained);
}

void MqttBridge::take_command(const SetTopic& target, const QString& topic,
                              const QByteArray& payload, bool retained) {
  // Checks run in order: retained, the payload, a known wall or unit, then online. The first
  // failure answers.
  if (retained) {
    // It would be carried out again at every reconnect: nobody is answered, the log says why.
    qCWarning(mqtt_log).noquote() << "ignored a retained command on" << topic.left(kLoggedTopic);
    record(target.mac ? target.mac->text() : QString(),
           QStringLiteral("ignored a retained command on %1").arg(topic.left(kLoggedTopic)));
    return;
  }
  // A wall's scene is named, not set: its recall reads the payload itself.
  const bool scene = !target.mac && target.setting == QLatin1String("scene");
  // A scene recall skips read_command, so its command has no error and a null transaction.
  const MqttCommand command =
      scene ? MqttCommand{}
            : read_command(target.setting, payload, services_.now(), options_.command_max_age);
  if (!command.error.isEmpty()) return refuse(target, command.transaction, topic, command.error);
  // Walls come from walls_, the last read_walls, not from the store.
  if (!target.mac) {
    const auto wall = std::find_if(walls_.begin(), walls_.end(),
                                   [&](const Wall& known) { return known.name == target.wall; });
    if (wall == walls_.end())
      return refuse(target, command.transaction, topic, QStringLiteral("unknown wall"));
    if (scene) return take_scene_recall(target, *wall, topic, payload);
    // Counted before the task starts. finish_on_wall or carry_out takes it off, and the last one
    // to end emits writes_ended.
    ++writes_;
    return detach(carry_out_on_wall(*wall, command.settings, command.transaction));
  }
  const std::optional<UnitState> unit = services_.fleet.unit(target.mac->text());
  if (!unit) return refuse(target, command.transaction, topic, QStringLiteral("unknown unit"));
  // Nothing waits for a unit to come back: a late command is worse than none.
  if (!unit->online) return refuse(target, command.transaction, topic, QStringLiteral("offline"));
  ++writes_;
  detach(carry_out(*target.mac, command.settings, command.transaction));
}

// Takes its arguments by value because a coroutine outlives the caller's frame: references would
// dangle after the first suspension.
links::Task<bool> MqttBridge::carry_out(Mac mac, std::vector<std::string> settings,
                                        QJsonValue transaction) {
  const WriteResult result = co_await services_.fleet.apply(mac.text(), settings);
  // For example, "settings power=on from MQTT: ok", or "failed: " with the unit's error.
  services_.record(EventKind::Write, mac.text(),
                   QStringLiteral("settings %1 from MQTT: %2")
                       .arg(settings_text(settings),
                            result.ok ? QStringLiteral("ok") : "failed: " + result.error),
                   {});
  answer(mac, transaction, result);
  if (--writes_ == 0) emit writes_ended();
  co_return result.ok;
}

// Sent on the unit's result topic, not retained, with the command's transaction added to the
// result.
void MqttBridge::answer(Mac mac, const QJsonValue& transaction, const WriteResult& result) {
  QJsonObject body = result_json(result);
  body.insert("transaction", transaction);
  send(Pacer::Lane::Prompt, topics_.unit(mac, "result"), compact(body), 1, false);
}

links::Task<bool> MqttBridge::carry_out_on_wall(Wall wall, std::vector<std::string> settings,
                                                QJsonValue transaction) {
  // A member offline fails at once, as through the API: nothing is kept for it.
  const std::vector<WriteResult> results =
      co_await send_settings(services_.fleet, members_of(wall), settings);
  co_return finish_on_wall(
      wall, QStringLiteral("wall %1 settings %2").arg(wall.name, settings_text(settings)),
      transaction, results);
}

void MqttBridge::take_scene_recall(const SetTopic& target, const Wall& wall, const QString& topic,
                                   const QByteArray& payload) {
  // Oversized payloads are refused before the name is read. The transaction is always null here,
  // as the payload is a bare name.
  const Result<QString> name =
      payload.size() > kLargestCommand
          ? Result<QString>(Error{Error::Kind::BadRequest, QStringLiteral("too large")})
          : read_scene_name(QString::fromUtf8(payload));
  if (!name) return refuse(target, {}, topic, name.error().message);
  // Read from the store, not from scenes_, so a scene stored since the last read_walls can already
  // be recalled.
  const Result<std::vector<Scene>> scenes = services_.store.scenes(wall.name);
  if (!scenes) return refuse(target, {}, topic, QStringLiteral("the scenes cannot be read"));
  const auto scene = std::find_if(scenes->begin(), scenes->end(),
                                  [&](const Scene& known) { return known.name == *name; });
  if (scene == scenes->end()) return refuse(target, {}, topic, QStringLiteral("unknown scene"));
  ++writes_;
  detach(recall_on_wall(wall, *scene));
}

links::Task<bool> MqttBridge::recall_on_wall(Wall wall, Scene scene) {
  const std::vector<WriteResult> results =
      co_await send_scene(services_.fleet, members_of(wall), scene);
  co_return finish_on_wall(
      wall, QStringLiteral("wall %1 scene %2 recall").arg(wall.name, scene.name), {}, results);
}

// all_ok starts true, so a wall with no members answers ok with an empty results list. Events are
// recorded in one batch, one per member.
bool MqttBridge::finish_on_wall(const Wall& wall, const QString& what,
                                const QJsonValue& transaction,
                                const std::vector<WriteResult>& results) {
  keep_sent(services_, results);
  QJsonArray list;
  std::vector<NewEvent> events;
  bool all_ok = true;
  for (const WriteResult& result : results) {
    list.append(result_json(result));
    all_ok = all_ok && result.ok;
    events.push_back({EventKind::Write,
                      result.mac,
                      QStringLiteral("%1 from MQTT: %2")
                          .arg(what, result.ok ? QStringLiteral("ok") : "failed: " + result.error),
                      {}});
  }
  services_.record_batch(events);
  send(Pacer::Lane::Prompt, topics_.wall(wall.name, "result"),
       compact({{"transaction", transaction}, {"ok", all_ok}, {"results", list}}), 1, false);
  if (--writes_ == 0) emit writes_ended();
  return all_ok;
}

void MqttBridge::refuse(const SetTopic& target, const QJsonValue& transaction, const QString& topic,
                        const QString& why) {
  qCInfo(mqtt_log).noquote() << "refused a command on" << topic.left(kLoggedTopic) << ":" << why;
  record(target.mac ? target.mac->text() : QString(),
         QStringLiteral("refused a command on %1: %2").arg(topic.left(kLoggedTopic), why));
  // A unit is answered on its own result topic with a failed WriteResult. A wall is answered on
  // its result topic with no results and the reason in "error".
  if (target.mac)
    return answer(*target.mac, transaction, WriteResult{target.mac->text(), false, why, {}, {}});
  send(
      Pacer::Lane::Prompt, topics_.wall(target.wall, "result"),
      compact(
          {{"transaction", transaction}, {"ok", false}, {"results", QJsonArray{}}, {"error", why}}),
      1, false);
}

void MqttBridge::sweep_done() {
  // Retained configs sent after the sweep are no longer collected.
  if (options_.ha_discovery) client_.unsubscribe(topics_.config_pattern());
  ready_ = true;
  read_walls();
  // false sends only configs whose bytes differ from what the broker retains, and clears those no
  // longer known.
  publish_configs(false);
  publish_states();
  for (const Wall& wall : walls_) publish_wall(wall);
}

// Home Assistant restarted, so every config is sent even if unchanged. availability_ is cleared so
// each unit's availability goes out again.
void MqttBridge::announce() {
  send(Pacer::Lane::Prompt, topics_.status(), "online", 1, true);
  read_walls();
  publish_configs(true);
  availability_.clear();
  publish_states();
  for (const Wall& wall : walls_) publish_wall(wall);
}

void MqttBridge::publish_configs(bool even_unchanged) {
  if (!options_.ha_discovery) return;
  QSet<QString> known;
  const DiscoveryConfig server = server_config(topics_, origin_);
  known.insert(server.topic);
  publish_config(server, even_unchanged);
  for (const UnitState& unit : services_.fleet.units())
    for (const DiscoveryConfig& config : publish_unit_configs(unit, even_unchanged))
      known.insert(config.topic);
  for (const Wall& wall : walls_) {
    // Walls whose names cannot be a topic level get no configs, so any config left from them is
    // cleared below.
    if (!fits_topic(wall.name)) continue;
    for (const DiscoveryConfig& config :
         wall_configs(topics_, origin_, wall, scenes_.value(wall.name))) {
      publish_config(config, even_unchanged);
      known.insert(config.topic);
    }
  }
  // Configs of units this server no longer knows: cleared, so that their entities go.
  for (const QString& topic : configs_.keys())
    if (!known.contains(topic)) {
      configs_.remove(topic);
      send(Pacer::Lane::Discovery, topic, {}, 1, true);
    }
}

void MqttBridge::publish_config(const DiscoveryConfig& config, bool even_unchanged) {
  // configs_ holds what the broker retains, as learnt in the sweep or last sent, so an equal
  // payload is skipped.
  if (!even_unchanged && configs_.value(config.topic) == config.payload) return;
  configs_.insert(config.topic, config.payload);
  send(Pacer::Lane::Discovery, config.topic, config.payload, 1, true);
}

std::vector<DiscoveryConfig> MqttBridge::publish_unit_configs(const UnitState& unit,
                                                              bool even_unchanged) {
  const QString name = services_.documents.name_of(unit.mac);
  // Records the firmware and name the configs were built with, the only inputs unit_changed
  // watches.
  made_with_.insert(unit.mac, firmware_of(unit) + '\n' + name);
  std::vector<DiscoveryConfig> configs = unit_configs(topics_, origin_, unit, name);
  for (const DiscoveryConfig& config : configs) publish_config(config, even_unchanged);
  return configs;
}

void MqttBridge::publish_states() {
  for (const UnitState& unit : services_.fleet.units()) {
    publish_availability(unit);
    publish_state(unit.mac);
  }
}

void MqttBridge::unit_changed(const UnitState& unit) {
  // Also covers the sweep, whose end publishes every unit.
  if (!ready_) return;  // all is published once the link is ready
  if (options_.ha_discovery) {
    // The configs hold the firmware and the name, and nothing else that changes.
    const auto made_with = made_with_.constFind(unit.mac);
    // For example, a firmware update changes made_with_, so the configs are rebuilt, but
    // publish_config resends only those whose bytes changed.
    if (made_with == made_with_.cend() ||
        *made_with != firmware_of(unit) + '\n' + services_.documents.name_of(unit.mac))
      (void)publish_unit_configs(unit, false);
  }
  publish_availability(unit);
  for (const Wall& wall : walls_)
    for (const WallMember& member : wall.members)
      if (member.mac == unit.mac) publish_wall(wall);
  // State sent at t=1000 and a change at t=1100: held, and sent by the first hold tick at or after
  // t=1250. A unit never sent goes out at once.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (now - state_sent_ms_.value(unit.mac, 0) >= kStateGapMs) return publish_state(unit.mac);
  held_states_.insert(unit.mac);
  if (!hold_.isActive()) hold_.start();
}

void MqttBridge::release_held_states() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  for (auto it = held_states_.begin(); it != held_states_.end();) {
    if (now - state_sent_ms_.value(*it, 0) < kStateGapMs) {
      ++it;
      continue;
    }
    publish_state(*it);
    it = held_states_.erase(it);
  }
  // The timer runs only while some state is held.
  if (held_states_.isEmpty()) hold_.stop();
}

void MqttBridge::unit_removed(const QString& mac_text) {
  const std::optional<Mac> mac = Mac::parse(mac_text);
  if (!mac) return;
  // The bookkeeping is cleared even while not ready, so a unit added again starts afresh.
  made_with_.remove(mac_text);
  availability_.remove(mac_text);
  state_sent_ms_.remove(mac_text);
  held_states_.remove(mac_text);
  if (!ready_) return;  // the next connect's sweep clears what is left
  const QString object = mac12(*mac) + '_';
  for (const QString& topic : configs_.keys())
    if (topics_.config_object(topic).startsWith(object)) {
      configs_.remove(topic);
      send(Pacer::Lane::Discovery, topic, {}, 1, true);
    }
  // Empty retained payloads clear the unit's availability and state on the broker.
  send(Pacer::Lane::State, topics_.unit(*mac, "availability"), {}, 1, true);
  send(Pacer::Lane::State, topics_.unit(*mac, "state"), {}, 1, true);
}

void MqttBridge::publish_availability(const UnitState& unit) {
  const std::optional<Mac> mac = Mac::parse(unit.mac);
  if (!mac) return;
  const auto known = availability_.constFind(unit.mac);
  // Sent only when the unit's online flag changes since the last one sent.
  if (known != availability_.cend() && *known == unit.online) return;
  availability_.insert(unit.mac, unit.online);
  send(Pacer::Lane::State, topics_.unit(*mac, "availability"), unit.online ? "online" : "offline",
       1, true);
}

void MqttBridge::publish_state(const QString& mac_text) {
  const std::optional<Mac> mac = Mac::parse(mac_text);
  const std::optional<UnitState> unit = services_.fleet.unit(mac_text);
  if (!mac || !unit) return;
  // The time is noted before sending, and unit_changed and release_held_states measure the gap
  // from it.
  state_sent_ms_.insert(mac_text, QDateTime::currentMSecsSinceEpoch());
  send(Pacer::Lane::State, topics_.unit(*mac, "state"), services_.documents.document(*unit), 1,
       true);
}

void MqttBridge::walls_changed() {
  if (!ready_) return;  // read again once the link is ready
  // The walls before the reread, so that the ones now gone can be cleared.
  const std::vector<Wall> before = walls_;
  read_walls();
  for (const Wall& old : before) {
    const bool kept = std::any_of(walls_.begin(), walls_.end(),
                                  [&](const Wall& wall) { return wall.name == old.name; });
    // A name that cannot be a topic level was never published, so there is nothing to clear.
    if (kept || !fits_topic(old.name)) continue;
    send(Pacer::Lane::State, topics_.wall(old.name, "availability"), {}, 1, true);
    send(Pacer::Lane::State, topics_.wall(old.name, "state"), {}, 1, true);
  }
  // Configs of walls gone are cleared, those of new ones published.
  publish_configs(false);
  for (const Wall& wall : walls_) publish_wall(wall);
}

// Each MAC the fleet knows is treated as a change of that unit. Unknown ones are skipped.
void MqttBridge::units_noted(const QStringList& macs) {
  for (const QString& mac : macs)
    if (const std::optional<UnitState> unit = services_.fleet.unit(mac)) unit_changed(*unit);
}

void MqttBridge::read_walls() {
  Result<std::vector<Wall>> walls = services_.store.walls();
  // On a store error, walls_ and scenes_ stay as they were.
  if (!walls) return;  // kept as they were until the next change
  walls_ = std::move(*walls);
  scenes_.clear();
  // A wall whose scenes cannot be read gets no entry, so its scene select is dropped from the
  // configs.
  for (const Wall& wall : walls_)
    if (const Result<std::vector<Scene>> scenes = services_.store.scenes(wall.name))
      for (const Scene& scene : *scenes) scenes_[wall.name] << scene.name;
}

void MqttBridge::publish_wall(const Wall& wall) {
  if (!fits_topic(wall.name)) return;
  std::vector<UnitState> members;
  // Members the fleet does not know are left out of the state.
  for (const WallMember& member : wall.members)
    if (std::optional<UnitState> unit = services_.fleet.unit(member.mac))
      members.push_back(std::move(*unit));
  const QJsonObject state = wall_state(wall, members);
  send(Pacer::Lane::State, topics_.wall(wall.name, "availability"),
       state.value("online").toInt() > 0 ? "online" : "offline", 1, true);
  send(Pacer::Lane::State, topics_.wall(wall.name, "state"), compact(state), 1, true);
}

void MqttBridge::event_stored(const Event& event) {
  if (!client_.connected()) return;  // not kept: the history has them
  send(Pacer::Lane::Prompt, topics_.events(), compact(event_json(event)), 1, false);
}

void MqttBridge::send(Pacer::Lane lane, const QString& topic, const QByteArray& payload, int qos,
                      bool retain) {
  // Messages are dropped while disconnected. Each connect publishes the current state again.
  if (!client_.connected()) return;
  pacer_.add(lane, {topic, payload, qos, retain});
}

void MqttBridge::record(const QString& mac, const QString& text) {
  services_.record(EventKind::Mqtt, mac, text, {});
}

// Text metrics with HELP and TYPE lines: counters of messages in and out, and a 0/1 gauge for the
// link.
QByteArray MqttBridge::metrics() const {
  return "# HELP mosaicore_mqtt_messages_total MQTT messages taken from and given to the broker.\n"
         "# TYPE mosaicore_mqtt_messages_total counter\n"
         "mosaicore_mqtt_messages_total{direction=\"in\"} " +
         QByteArray::number(client_.messages_in()) +
         "\nmosaicore_mqtt_messages_total{direction=\"out\"} " +
         QByteArray::number(client_.messages_out()) +
         "\n# HELP mosaicore_mqtt_connected Whether the broker is connected (1) or not (0).\n"
         "# TYPE mosaicore_mqtt_connected gauge\nmosaicore_mqtt_connected " +
         QByteArray(client_.connected() ? "1" : "0") + '\n';
}

}  // namespace server
