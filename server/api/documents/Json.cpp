#include "server/api/documents/Json.h"

#include <QTimeZone>

#include "links/StepReport.h"
#include "server/schedules/NextRun.h"

namespace server {

namespace {

QString text_of(const std::string& text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// As `mosaicore-cli status --json` writes it: a number, a text, or null when unreadable.
QJsonValue value_json(const settings::Value& value) {
  if (!value.readable) return QJsonValue(QJsonValue::Null);
  if (value.is_number) return QJsonValue(text_of(value.text).toLongLong());
  return QJsonValue(text_of(value.text));
}

QJsonValue text_or_null(const QString& text) {
  return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

}  // namespace

QJsonValue json_time(const QDateTime& time) {
  if (!time.isValid()) return QJsonValue(QJsonValue::Null);
  return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QJsonArray walls_of(const QString& mac, const std::vector<Wall>& walls) {
  QJsonArray names;
  for (const Wall& wall : walls)
    for (const WallMember& member : wall.members)
      if (member.mac == mac) names.append(wall.name);
  return names;
}

QJsonObject unit_json(const UnitState& unit, const std::vector<Wall>& walls) {
  QJsonObject values;
  for (const settings::Value& value : unit.values)
    values.insert(text_of(value.name), value_json(value));
  return {{"mac", unit.mac},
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
  if (!result.ok) object.insert("error", result.error);
  return object;
}

QJsonObject event_json(const Event& event) {
  return {{"id", event.id},
          {"time", json_time(event.time)},
          {"kind", event_kind_name(event.kind)},
          {"mac", text_or_null(event.mac)},
          {"text", event.text},
          {"token", text_or_null(event.token)}};
}

QJsonObject wall_json(const Wall& wall) {
  QJsonArray units;
  for (const WallMember& member : wall.members) units.append(member.mac);
  return {{"name", wall.name}, {"units", units}};
}

QJsonObject schedule_json(const Schedule& schedule, const QDateTime& next_run) {
  const QJsonObject target = schedule.unit.isEmpty() ? QJsonObject{{"wall", schedule.wall}}
                                                     : QJsonObject{{"unit", schedule.unit}};
  return {{"name", schedule.name},
          {"target", target},
          {"settings", QJsonArray::fromStringList(schedule.settings)},
          {"days", QJsonArray::fromStringList(day_names(schedule.days))},
          {"time", schedule.time.toString(u"HH:mm")},
          {"enabled", schedule.enabled},
          {"catch_up", schedule.catch_up},
          {"last_run", json_time(schedule.last_run)},
          {"next_run", json_time(next_run)}};
}

}  // namespace server
