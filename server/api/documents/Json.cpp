/*
 * Turns the server's records (live unit states, write results, events, walls, scenes and
 * schedules) into the JSON objects the API returns. Helpers in the anonymous namespace handle the
 * shared pieces: Latin-1 text, null in place of empty texts and unreadable values, and what was
 * last sent to a unit. Every time goes through json_time, which gives null for an unset time.
 * unit_json is the only builder that merges sources: it takes the live state, the store's record
 * for the unit if any, and the full wall list, and searches that list for the walls that hold the
 * unit.
 */
#include "server/api/documents/Json.h"

#include <QTimeZone>

#include "links/StepReport.h"
#include "server/schedules/NextRun.h"

namespace server {

namespace {

// Each byte becomes one character as Latin-1, with no UTF-8 decoding, so any byte sequence
// converts without failing.
QString text_of(const std::string& text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// As `mosaicore-cli status --json` writes it: a number, a text, or null when unreadable.
QJsonValue value_json(const settings::Value& value) {
  // A value that could not be read is null whatever its text; a numeric one goes through
  // toLongLong, so numeric text that does not parse comes out as 0.
  if (!value.readable) return QJsonValue(QJsonValue::Null);
  if (value.is_number) return QJsonValue(text_of(value.text).toLongLong());
  return QJsonValue(text_of(value.text));
}

// An empty or null QString both become JSON null, so a missing name, error or token never shows as
// "".
QJsonValue text_or_null(const QString& text) {
  return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// {"preset": "4x2", "at": time, "wall_size": "3x3", "wall_size_at": time}; null where
// nothing was sent (or the store does not keep the unit).
QJsonObject last_sent_json(const StoredUnit* stored) {
  // Both lambdas give an empty QJsonValue when nothing was sent, so value and time stay empty
  // together.
  const auto value = [](const std::optional<SentValue>& sent) {
    return sent ? QJsonValue(sent->value) : QJsonValue();
  };
  const auto time = [](const std::optional<SentValue>& sent) {
    return sent ? json_time(sent->at) : QJsonValue();
  };
  // A default StoredUnit, whose optionals are empty, stands in when the store keeps no record, so
  // all four keys take the same path.
  const StoredUnit none{};
  const StoredUnit& unit = stored ? *stored : none;
  return {{"preset", value(unit.preset)},
          {"at", time(unit.preset)},
          {"wall_size", value(unit.wall_size)},
          {"wall_size_at", time(unit.wall_size)}};
}

}  // namespace

QJsonValue json_time(const QDateTime& time) {
  if (!time.isValid()) return QJsonValue(QJsonValue::Null);
  // Converting to UTC first keeps the literal trailing "Z" true whatever zone the time carries,
  // and "zzz" always writes three digits of milliseconds.
  return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Scans every member of every wall, so a unit in several walls gets each wall's name in wall
// order, once per member entry that matches.
QJsonArray walls_of(const QString& mac, const std::vector<Wall>& walls) {
  QJsonArray names;
  for (const Wall& wall : walls)
    for (const WallMember& member : wall.members)
      if (member.mac == mac) names.append(wall.name);
  return names;
}

QJsonObject unit_json(const UnitState& unit, const std::vector<Wall>& walls,
                      const StoredUnit* stored) {
  QJsonObject values;
  for (const settings::Value& value : unit.values)
    values.insert(text_of(value.name), value_json(value));
  // The stored name wins only when it is non-empty; otherwise the discovery description is used,
  // and text_or_null turns an empty one into null.
  const QString name = stored && !stored->name.isEmpty() ? stored->name : unit.description;
  return {{"mac", unit.mac},
          {"name", text_or_null(name)},
          {"last_sent", last_sent_json(stored)},
          {"address", unit.address},
          {"online", unit.online},
          {"since", json_time(unit.since)},
          {"last_seen", json_time(unit.last_seen)},
          {"read_at", json_time(unit.read_at)},
          {"error", text_or_null(unit.error)},
          {"walls", walls_of(unit.mac, walls)},
          {"values", values}};
}

QJsonObject result_json(const WriteResult& result) {
  QJsonObject object{{"mac", result.mac},
                     {"ok", result.ok},
                     {"sent", QJsonArray::fromStringList(result.sent)},
                     {"settings", links::json_of(result.settings)}};
  // "error" is added only on failure, so a successful result has no such key at all.
  if (!result.ok) object.insert("error", result.error);
  return object;
}

QJsonObject event_json(const Event& event) {
  return {{"id", event.id},
          {"time", json_time(event.time)},
          {"kind", event_kind_name(event.kind)},
          {"mac", text_or_null(event.mac)},
          {"name", text_or_null(event.unit_name)},
          {"text", event.text},
          {"token", text_or_null(event.token)}};
}

QJsonObject wall_json(const Wall& wall) {
  QJsonArray units;
  for (const WallMember& member : wall.members) units.append(member.mac);
  // A wall whose rows or columns are not positive has a null layout, though its "units" are still
  // listed.
  if (wall.rows <= 0 || wall.columns <= 0)
    return {{"name", wall.name}, {"units", units}, {"layout", QJsonValue()}};
  QJsonArray cells;
  // Cells start as null, row by row; a member at row 1, column 2 of a 3-column wall lands at index
  // 1 * 3 + 2 = 5. A member lacking either coordinate appears only in "units".
  for (int i = 0; i < wall.rows * wall.columns; ++i) cells.append(QJsonValue());
  for (const WallMember& member : wall.members)
    if (member.row && member.column)
      cells[*member.row * wall.columns + *member.column] = member.mac;
  return {
      {"name", wall.name},
      {"units", units},
      {"layout", QJsonObject{{"rows", wall.rows}, {"columns", wall.columns}, {"cells", cells}}}};
}

QJsonObject scene_json(const Scene& scene) {
  QJsonObject settings;
  // Each scene setting maps a unit's MAC text to its list of setting texts.
  for (auto it = scene.settings.begin(); it != scene.settings.end(); ++it)
    settings.insert(it.key(), QJsonArray::fromStringList(it.value()));
  return {{"wall", scene.wall},
          {"name", scene.name},
          {"settings", settings},
          {"saved", json_time(scene.saved)}};
}

QJsonObject schedule_json(const Schedule& schedule, const QDateTime& next_run) {
  // A schedule with a unit targets that unit; only when the unit is empty does the target name the
  // wall.
  const QJsonObject target = schedule.unit.isEmpty() ? QJsonObject{{"wall", schedule.wall}}
                                                     : QJsonObject{{"unit", schedule.unit}};
  return {{"name", schedule.name},
          {"target", target},
          {"settings", QJsonArray::fromStringList(schedule.settings)},
          {"days", QJsonArray::fromStringList(day_names(schedule.days))},
          {"time", schedule.time.toString(u"HH:mm")},
          {"scene", text_or_null(schedule.scene)},
          {"enabled", schedule.enabled},
          {"catch_up", schedule.catch_up},
          {"last_run", json_time(schedule.last_run)},
          {"next_run", json_time(next_run)}};
}

}  // namespace server
