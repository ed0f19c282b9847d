/*
 * Keeps an in-memory store and fleet that the API tests run requests against. FakeStore holds
 * units, walls, scenes, schedules, sessions, tokens and an event history in plain containers. Its
 * refuse_writes, refuse_reads and refuse_token_reads switches make calls return failure(), whose
 * kind is chosen by busy. FakeFleet keeps UnitState entries and answers from found_at and failing.
 * It appends one line of text to calls for each unit action, and tests read calls to see what was
 * asked. Writes through apply can stay suspended until release resumes them.
 */
#include "Fakes.h"

#include <algorithm>
#include <tuple>

#include "protocol/settings/Delivery.h"

namespace server_test {

// Every refusing method returns this. busy picks a Busy error and otherwise a Refused one, so a
// test chooses the kind before turning a refusal switch on.
Error FakeStore::failure() const {
  return busy ? Error{Error::Kind::Busy, QStringLiteral("database is locked")}
              : Error{Error::Kind::Refused, QStringLiteral("database or disk is full")};
}

Result<void> FakeStore::put_unit(const StoredUnit& unit) {
  if (refuse_writes) return failure();
  // Replaces by MAC: the old entry is erased and the new one appended, so a replaced unit moves to
  // the end. Unlike walls, units are not sorted.
  std::erase_if(stored, [&](const StoredUnit& u) { return u.mac == unit.mac; });
  stored.push_back(unit);
  return {};
}

Result<void> FakeStore::remove_unit(const QString& mac) {
  if (refuse_writes) return failure();
  // Membership is stripped from every wall before the unit is looked up. This happens even when
  // the unit is not stored and NotFound is returned.
  for (Wall& wall : wall_list)
    std::erase_if(wall.members, [&](const WallMember& m) { return m.mac == mac; });
  if (std::erase_if(stored, [&](const StoredUnit& u) { return u.mac == mac; }) == 0)
    return Error{Error::Kind::NotFound, "no unit " + mac};
  return {};
}

// For a stored unit, only the address and name change, and its sent preset and wall size are kept.
// An unknown unit is appended whole.
Result<void> FakeStore::name_unit(const StoredUnit& unit) {
  if (refuse_writes) return failure();
  for (StoredUnit& kept : stored) {
    if (kept.mac != unit.mac) continue;
    kept.address = unit.address;
    kept.name = unit.name;
    return {};
  }
  stored.push_back(unit);
  return {};
}

Result<void> FakeStore::mark_sent(const QString& mac, const std::optional<SentValue>& preset,
                                  const std::optional<SentValue>& wall_size) {
  if (refuse_writes) return failure();
  // Only the values given are overwritten. An unknown MAC changes nothing and still succeeds.
  for (StoredUnit& kept : stored) {
    if (kept.mac != mac) continue;
    if (preset) kept.preset = preset;
    if (wall_size) kept.wall_size = wall_size;
  }
  return {};
}

Result<void> FakeStore::put_wall(const Wall& wall) {
  if (refuse_writes) return failure();
  std::erase_if(wall_list, [&](const Wall& w) { return w.name == wall.name; });
  wall_list.push_back(wall);
  // Sorted by name after each write, so listings come out alphabetically whatever the order of
  // puts.
  std::sort(wall_list.begin(), wall_list.end(),
            [](const Wall& a, const Wall& b) { return a.name < b.name; });
  return {};
}

Result<void> FakeStore::remove_wall(const QString& name) {
  if (refuse_writes) return failure();
  if (std::erase_if(wall_list, [&](const Wall& w) { return w.name == name; }) == 0)
    return Error{Error::Kind::NotFound, "no wall " + name};
  // The wall's scenes go with it, but only once the wall was found.
  std::erase_if(scene_list, [&](const Scene& s) { return s.wall == name; });
  return {};
}

Result<std::vector<Scene>> FakeStore::scenes(const QString& wall) const {
  if (refuse_reads) return failure();
  std::vector<Scene> scenes;
  for (const Scene& scene : scene_list)
    if (scene.wall == wall) scenes.push_back(scene);
  return scenes;
}

Result<void> FakeStore::put_scene(const Scene& scene) {
  if (refuse_writes) return failure();
  // A scene needs its wall, which is why the fixtures store a wall before its scenes. A scene of
  // an unknown wall is NotFound.
  if (std::none_of(wall_list.begin(), wall_list.end(),
                   [&](const Wall& w) { return w.name == scene.wall; }))
    return Error{Error::Kind::NotFound, "no wall " + scene.wall};
  std::erase_if(scene_list,
                [&](const Scene& s) { return s.wall == scene.wall && s.name == scene.name; });
  scene_list.push_back(scene);
  // Sorted by wall, then by name, which is the order scenes() returns them in.
  std::sort(scene_list.begin(), scene_list.end(), [](const Scene& a, const Scene& b) {
    return std::tie(a.wall, a.name) < std::tie(b.wall, b.name);
  });
  return {};
}

Result<void> FakeStore::remove_scene(const QString& wall, const QString& name) {
  if (refuse_writes) return failure();
  if (std::erase_if(scene_list, [&](const Scene& s) { return s.wall == wall && s.name == name; }) ==
      0)
    return Error{Error::Kind::NotFound, "no scene " + name};
  return {};
}

Result<void> FakeStore::put_session(const StoredSession& session) {
  if (refuse_writes) return failure();
  session_list.push_back(session);
  return {};
}

Result<void> FakeStore::remove_sessions(const std::vector<QByteArray>& keys) {
  if (refuse_writes) return failure();
  std::erase_if(session_list, [&](const StoredSession& s) {
    return std::find(keys.begin(), keys.end(), s.key) != keys.end();
  });
  return {};
}

Result<void> FakeStore::put_alerts(const AlertSettings& settings) {
  if (refuse_writes) return failure();
  alert_settings = settings;
  return {};
}

Result<void> FakeStore::put_schedule(const Schedule& schedule) {
  if (refuse_writes) return failure();
  // lower_bound needs schedule_list sorted by name. Inserting at the position it finds keeps that
  // true.
  auto at = std::lower_bound(
      schedule_list.begin(), schedule_list.end(), schedule.name,
      [](const Schedule& stored, const QString& name) { return stored.name < name; });
  if (at != schedule_list.end() && at->name == schedule.name) {
    // A replaced schedule keeps the stored last_run and last_occurrence. A PUT of "night" whose
    // body has none therefore does not reset when it last ran.
    const Schedule before = *at;
    *at = schedule;
    at->last_run = before.last_run;
    at->last_occurrence = before.last_occurrence;
  } else {
    schedule_list.insert(at, schedule);
  }
  return {};
}

Result<void> FakeStore::remove_schedule(const QString& name) {
  if (refuse_writes) return failure();
  if (std::erase_if(schedule_list, [&](const Schedule& s) { return s.name == name; }) == 0)
    return Error{Error::Kind::NotFound, "no schedule " + name};
  return {};
}

Result<void> FakeStore::mark_schedule_run(const QString& name, const QDateTime& time,
                                          const QDateTime& occurrence) {
  if (refuse_writes) return failure();
  for (Schedule& schedule : schedule_list) {
    if (schedule.name != name) continue;
    schedule.last_run = time;
    schedule.last_occurrence = occurrence;
  }
  return {};
}

Result<std::optional<TokenInfo>> FakeStore::check_token(QByteArrayView presented) const {
  if (refuse_token_reads) return failure();
  // The presented bytes must match a key exactly. An unknown token is a success holding no
  // TokenInfo, which is distinct from a failed read.
  const auto it = tokens.find(presented.toByteArray());
  if (it == tokens.end()) return std::optional<TokenInfo>();
  return std::optional(it->second);
}

Result<std::optional<TokenInfo>> FakeStore::token_named(const QString& name) const {
  if (refuse_token_reads) return failure();
  // Linear search by name; the first match in the map's key order wins.
  for (const auto& [token, info] : tokens)
    if (info.name == name) return std::optional(info);
  return std::optional<TokenInfo>();
}

Result<Event> FakeStore::add_event(EventKind kind, const QString& mac, const QString& text,
                                   const QString& token) {
  // Goes through add_events and takes its single entry.
  return add_events({{kind, mac, text, token}})->front();
}

Result<std::vector<Event>> FakeStore::add_events(const std::vector<NewEvent>& events) {
  std::vector<Event> stored;
  for (const NewEvent& event : events) {
    // Ids follow the history's length, so the first event is 1 and each next one is one higher.
    // This path reads no refusal switch, so refuse_writes does not stop events.
    history.push_back({qint64(history.size()) + 1, QDateTime::currentDateTimeUtc(), event.kind,
                       event.mac, event.text, event.token, event.unit_name});
    stored.push_back(history.back());
  }
  return stored;
}

Result<std::vector<Event>> FakeStore::events(const EventFilter& filter) const {
  if (refuse_reads) return failure();
  QStringList members;
  for (const Wall& wall : wall_list)
    if (wall.name == filter.wall)
      for (const WallMember& member : wall.members) members << member.mac;
  // after and before are exclusive bounds on the id. A wall filter matches by the wall's current
  // members, so events of a unit that has left are no longer found, and a wall that is not stored
  // matches nothing.
  const auto matches = [&](const Event& event) {
    return event.id > filter.after && event.id < filter.before &&
           (filter.mac.isEmpty() || event.mac == filter.mac) &&
           (filter.wall.isEmpty() || members.contains(event.mac)) &&
           (!filter.kind || event.kind == *filter.kind);
  };
  std::vector<Event> list;
  // The limit counts matches in the order walked. With ids 1 to 5, after 1, before 5 and limit 2,
  // newest first gives 4 and 3, and oldest first gives 2 and 3.
  const auto take = [&](const Event& event) {
    if (matches(event) && int(list.size()) < filter.limit) list.push_back(event);
  };
  if (filter.newest_first)
    std::for_each(history.rbegin(), history.rend(), take);
  else
    std::for_each(history.begin(), history.end(), take);
  return list;
}

std::optional<UnitState> FakeFleet::unit(const QString& mac) const {
  for (const UnitState& state : states)
    if (state.mac == mac) return state;
  return std::nullopt;
}

links::Task<std::variant<UnitState, QString>> FakeFleet::add(const QString& address) {
  calls << "add " + address;
  // The call is recorded before the address is checked. An address missing from found_at gets the
  // error text instead of a unit.
  if (!found_at.contains(address)) co_return QStringLiteral("no answer within 2 s");
  // Every added unit starts as unit_number(0) and takes only its MAC and address from found_at and
  // the request, so its values are those of unit 0.
  UnitState unit = unit_number(0);
  unit.mac = found_at.value(address);
  unit.address = address;
  states.push_back(unit);
  emit unit_added(unit);
  co_return unit;
}

bool FakeFleet::remove(const QString& mac) {
  calls << "remove " + mac;
  // The call is recorded even for an unknown MAC; unit_removed is emitted only when a state was
  // erased.
  if (std::erase_if(states, [&](const UnitState& u) { return u.mac == mac; }) == 0) return false;
  emit unit_removed(mac);
  return true;
}

links::Task<WriteResult> FakeFleet::apply(const QString& mac, std::vector<std::string> settings) {
  QStringList sent;
  for (const std::string& setting : settings) sent << QString::fromStdString(setting);
  calls << "apply " + mac + ' ' + sent.join(' ');
  // A write can stay suspended here; release resumes every handle in held.
  co_await Hold{*this};
  // The result is ok unless the MAC is in failing, whose text becomes the error. Only a successful
  // write echoes the settings that were sent.
  WriteResult result{mac, !failing.contains(mac), failing.value(mac),
                     failing.contains(mac) ? QStringList{} : sent};
  if (report_steps && result.ok) {
    // With report_steps, a successful result carries the steps planned from the settings, each
    // marked Acknowledged.
    result.settings = settings::steps_of(settings::plan_settings(settings).commands);
    for (settings::Step& step : result.settings) step.delivery = settings::Delivery::Acknowledged;
  }
  co_return result;
}

links::Task<std::variant<UnitState, QString>> FakeFleet::refresh(const QString& mac) {
  calls << "refresh " + mac;
  if (failing.contains(mac)) co_return failing.value(mac);
  // The MAC is expected to be in states. A failing MAC returns its text before the lookup.
  co_return *unit(mac);
}

links::Task<std::variant<QStringList, QString>> FakeFleet::send_line(const QString& mac,
                                                                     QString line) {
  calls << "send " + mac + ' ' + line;
  if (failing.contains(mac)) co_return failing.value(mac);
  co_return QStringList{"VERS205"};
}

links::Task<std::variant<QJsonObject, QString>> FakeFleet::backup(const QString& mac) {
  calls << "backup " + mac;
  if (failing.contains(mac)) co_return failing.value(mac);
  co_return QJsonObject{{"format", 1}, {"mac", mac}, {"values", QJsonObject{{"power", "on"}}}};
}

links::Task<WriteResult> FakeFleet::restore(const QString& mac, QJsonObject document,
                                            bool network) {
  // Records the target and the MAC named in the document, for example "restore 02:00:00:00:00:01
  // from 02:00:00:00:00:03 network".
  calls << QStringLiteral("restore %1 from %2%3")
               .arg(mac, document.value("mac").toString(), network ? " network" : "");
  co_return WriteResult{mac, !failing.contains(mac), failing.value(mac), {}};
}

void FakeFleet::change(const UnitState& unit) {
  // unit_changed is emitted even when no stored state has that MAC.
  for (UnitState& state : states)
    if (state.mac == unit.mac) state = unit;
  emit unit_changed(unit);
}

void FakeFleet::release() {
  hold_writes = false;
  // hold_writes is cleared first, and held is swapped for an empty list before resuming. The loop
  // therefore walks its own copy, and a handle added to held during a resume is not resumed by it.
  for (std::coroutine_handle<> handle : std::exchange(held, {})) handle.resume();
}

UnitState unit_number(int n) {
  UnitState unit;
  // MAC and address follow n: n = 3 gives 02:00:00:00:00:03 at 10.77.0.13. The MAC's last part is
  // n in at least two zero-padded decimal digits.
  unit.mac = QStringLiteral("02:00:00:00:00:%1").arg(n, 2, 10, QChar('0'));
  unit.address = QStringLiteral("10.77.0.%1").arg(10 + n);
  unit.online = true;
  unit.since = QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC);
  unit.last_seen = unit.since;
  unit.values = {{"power", "on", false, true}, {"brightness", "50", true, true}};
  return unit;
}

}  // namespace server_test
