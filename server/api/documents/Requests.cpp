#include "server/api/documents/Requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "protocol/settings/SettingKeys.h"
#include "protocol/settings/UnitAddress.h"
#include "server/schedules/NextRun.h"

namespace server {

namespace {

struct Field {
  const char* name;
  QJsonValue::Type type;
  bool required;
};

QString kind_of(QJsonValue::Type type) {
  switch (type) {
    case QJsonValue::String:
      return QStringLiteral("a text");
    case QJsonValue::Bool:
      return QStringLiteral("true or false");
    case QJsonValue::Double:
      return QStringLiteral("a number");
    case QJsonValue::Array:
      return QStringLiteral("a list");
    case QJsonValue::Object:
      return QStringLiteral("an object");
    default:
      return QStringLiteral("null");
  }
}

// The body as a JSON object holding only the given fields, each of its type, every
// required one present.
Read<QJsonObject> read_object(const QByteArray& body, std::initializer_list<Field> fields) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError)
    return Bad{QStringLiteral("malformed JSON: %1 at offset %2")
                   .arg(error.errorString())
                   .arg(error.offset)};
  if (!document.isObject()) return Bad{QStringLiteral("the body must be a JSON object")};
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    const auto known = std::find_if(fields.begin(), fields.end(), [&](const Field& f) {
      return it.key() == QLatin1String(f.name);
    });
    if (known == fields.end())
      return Bad{QStringLiteral("unknown field \"%1\"").arg(it.key().left(40))};
    if (it.value().type() != known->type)
      return Bad{QStringLiteral("\"%1\" must be %2").arg(it.key(), kind_of(known->type))};
  }
  for (const Field& field : fields)
    if (field.required && !object.contains(QLatin1String(field.name)))
      return Bad{QStringLiteral("\"%1\" is missing").arg(QLatin1String(field.name))};
  return object;
}

// Every entry of a list field a text, or the message naming the first that is not.
Read<QStringList> texts_of(const QJsonArray& list, const char* field) {
  QStringList texts;
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (!list[i].isString())
      return Bad{QStringLiteral("\"%1\"[%2] must be a text").arg(QLatin1String(field)).arg(i)};
    texts << list[i].toString();
  }
  return texts;
}

// A MAC field's value, or the message naming the field.
Read<Mac> mac_of(const QString& text, const QString& where) {
  const std::optional<Mac> mac = Mac::parse(text);
  if (!mac) return Bad{QStringLiteral("%1 is not a MAC address: \"%2\"").arg(where, text.left(40))};
  return *mac;
}

// A "settings" list: texts that the command line's `set` would take.
Read<SettingsBody> settings_of(const QJsonArray& list) {
  const Read<QStringList> texts = texts_of(list, "settings");
  if (!texts.value) return Bad{texts.error};
  if (texts.value->isEmpty()) return Bad{QStringLiteral("\"settings\" is empty")};
  SettingsBody settings;
  for (const QString& text : *texts.value) settings.settings.push_back(text.toStdString());
  const settings::SettingsPlan plan = settings::plan_settings(settings.settings);
  if (!plan.error.empty())
    return Bad{QStringLiteral("\"settings\": %1").arg(QString::fromStdString(plan.error))};
  return settings;
}

}  // namespace

Read<QString> read_wall_name(const QString& text) {
  if (!is_printable_name(text, kMaxNameChars))
    return Bad{QStringLiteral("a wall's name has 1 to %1 printable characters").arg(kMaxNameChars)};
  return text;
}

Read<AddUnitBody> read_add_unit(const QByteArray& body) {
  const Read<QJsonObject> object = read_object(body, {{"address", QJsonValue::String, true}});
  if (!object.value) return Bad{object.error};
  const QString address = object.value->value("address").toString();
  static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  bool in_range = dotted.match(address).hasMatch();
  for (const QString& number : address.split('.')) in_range = in_range && number.toInt() <= 255;
  if (!in_range)
    return Bad{QStringLiteral("\"address\" must be an IPv4 address: \"%1\"").arg(address.left(40))};
  if (const auto kind = settings::not_a_unit_address(address.toStdString()))
    return Bad{QStringLiteral("\"address\" %1 is %2").arg(address, QString::fromStdString(*kind))};
  return AddUnitBody{address};
}

Read<SettingsBody> read_settings(const QByteArray& body) {
  const Read<QJsonObject> object = read_object(body, {{"settings", QJsonValue::Array, true}});
  if (!object.value) return Bad{object.error};
  return settings_of(object.value->value("settings").toArray());
}

Read<SendBody> read_send(const QByteArray& body) {
  const Read<QJsonObject> object = read_object(body, {{"line", QJsonValue::String, true}});
  if (!object.value) return Bad{object.error};
  const QString line = object.value->value("line").toString();
  const bool printable = std::all_of(
      line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
  if (line.isEmpty() || line.size() > kMaxLine || !printable)
    return Bad{QStringLiteral("\"line\" must be 1 to %1 printable ASCII characters").arg(kMaxLine)};
  return SendBody{line};
}

Read<WallBody> read_wall(const QByteArray& body) {
  const Read<QJsonObject> object = read_object(body, {{"units", QJsonValue::Array, true}});
  if (!object.value) return Bad{object.error};
  const Read<QStringList> texts = texts_of(object.value->value("units").toArray(), "units");
  if (!texts.value) return Bad{texts.error};
  if (texts.value->size() > kMaxWallMembers)
    return Bad{QStringLiteral("a wall has at most %1 units").arg(kMaxWallMembers)};
  WallBody wall;
  for (const QString& text : *texts.value) {
    const Read<Mac> mac = mac_of(text, QStringLiteral("an entry of \"units\""));
    if (!mac.value) return Bad{mac.error};
    if (std::find(wall.units.begin(), wall.units.end(), *mac.value) != wall.units.end())
      return Bad{QStringLiteral("\"units\" names %1 twice").arg(mac.value->text())};
    wall.units.push_back(*mac.value);
  }
  return wall;
}

Read<RestoreBody> read_restore(const QByteArray& body) {
  const Read<QJsonObject> read = read_object(body, {{"format", QJsonValue::Double, true},
                                                    {"wall", QJsonValue::String, true},
                                                    {"units", QJsonValue::Array, true},
                                                    {"network", QJsonValue::Bool, false},
                                                    {"replace", QJsonValue::Object, false}});
  if (!read.value) return Bad{read.error};
  const QJsonObject& object = *read.value;
  if (object.value("format").toDouble() != 1) return Bad{QStringLiteral("\"format\" must be 1")};
  RestoreBody restore{{}, object.value("network").toBool(), {}};
  const QJsonArray units = object.value("units").toArray();
  for (qsizetype i = 0; i < units.size(); ++i) {
    const QString where = QStringLiteral("\"units\"[%1]").arg(i);
    if (!units[i].isObject()) return Bad{QStringLiteral("%1 must be an object").arg(where)};
    const QJsonValue mac = units[i].toObject().value("mac");
    if (!mac.isString()) return Bad{QStringLiteral("%1 has no \"mac\" text").arg(where)};
    const Read<Mac> normal = mac_of(mac.toString(), where + QStringLiteral(".mac"));
    if (!normal.value) return Bad{normal.error};
    restore.units.push_back(units[i].toObject());
  }
  const QJsonObject replace = object.value("replace").toObject();
  for (auto it = replace.begin(); it != replace.end(); ++it) {
    const Read<Mac> from = mac_of(it.key(), QStringLiteral("a key of \"replace\""));
    if (!from.value) return Bad{from.error};
    if (!it.value().isString())
      return Bad{QStringLiteral("\"replace\".\"%1\" must be a text").arg(it.key())};
    const Read<Mac> to =
        mac_of(it.value().toString(), QStringLiteral("\"replace\".\"%1\"").arg(it.key()));
    if (!to.value) return Bad{to.error};
    restore.replace.insert(*from.value, *to.value);
  }
  return restore;
}

Read<AlertsBody> read_alerts(const QByteArray& body) {
  const Read<QJsonObject> object = read_object(
      body, {{"urls", QJsonValue::Array, true}, {"offline_delay_s", QJsonValue::Double, false}});
  if (!object.value) return Bad{object.error};
  const Read<QStringList> texts = texts_of(object.value->value("urls").toArray(), "urls");
  if (!texts.value) return Bad{texts.error};
  if (texts.value->size() > kMaxAlertUrls)
    return Bad{QStringLiteral("\"urls\" holds at most %1 URLs").arg(kMaxAlertUrls)};
  AlertsBody alerts;
  for (const QString& text : *texts.value) {
    const QUrl url(text, QUrl::StrictMode);
    if (!is_printable_name(text, kMaxAlertUrlChars) || !url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
      return Bad{QStringLiteral("an entry of \"urls\" is not an http or https URL of at most %1 "
                                "characters: \"%2\"")
                     .arg(kMaxAlertUrlChars)
                     .arg(text.left(80))};
    if (alerts.urls.contains(text))
      return Bad{QStringLiteral("\"urls\" names %1 twice").arg(text.left(80))};
    alerts.urls << text;
  }
  const QJsonValue delay = object.value->value("offline_delay_s");
  if (!delay.isUndefined()) {
    const double seconds = delay.toDouble();
    if (seconds != std::floor(seconds) || seconds < 0 || seconds > kMaxOfflineDelay)
      return Bad{QStringLiteral("\"offline_delay_s\" must be a whole number from 0 to %1")
                     .arg(kMaxOfflineDelay)};
    alerts.offline_delay_s = int(seconds);
  }
  return alerts;
}

Read<EventsQuery> read_events_query(const QUrlQuery& query) {
  EventsQuery events;
  std::optional<bool> newest_first;  // as "order" says
  bool before = false;
  for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
    const bool number = !value.isEmpty() && value.size() <= 18 &&
                        std::all_of(value.begin(), value.end(),
                                    [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
    if (key == QLatin1String("after") || key == QLatin1String("before")) {
      if (!number)
        return Bad{QStringLiteral("\"%1\" must be an event id (a whole number from 0)").arg(key)};
      (key == QLatin1String("after") ? events.after : events.before) = value.toLongLong();
      before = before || key == QLatin1String("before");
    } else if (key == QLatin1String("limit")) {
      if (!number || value.toLongLong() < 1 || value.toLongLong() > kMaxEventsLimit)
        return Bad{
            QStringLiteral("\"limit\" must be a whole number from 1 to %1").arg(kMaxEventsLimit)};
      events.limit = value.toInt();
    } else if (key == QLatin1String("mac")) {
      const Read<Mac> mac = mac_of(value, QStringLiteral("\"mac\""));
      if (!mac.value) return Bad{mac.error};
      events.mac = mac.value->text();
    } else if (key == QLatin1String("wall")) {
      const Read<QString> wall = read_wall_name(value);
      if (!wall.value) return Bad{QStringLiteral("\"wall\": %1").arg(wall.error)};
      events.wall = *wall.value;
    } else if (key == QLatin1String("kind")) {
      events.kind = event_kind_named(value);
      if (!events.kind)
        return Bad{QStringLiteral("\"kind\" is not an event kind: \"%1\"").arg(value.left(40))};
    } else if (key == QLatin1String("order")) {
      if (value != QLatin1String("newest") && value != QLatin1String("oldest"))
        return Bad{QStringLiteral("\"order\" must be newest or oldest")};
      newest_first = value == QLatin1String("newest");
    } else {
      return Bad{QStringLiteral("unknown parameter \"%1\"").arg(key.left(40))};
    }
  }
  events.newest_first = newest_first.value_or(before);
  return events;
}

Read<QString> read_schedule_name(const QString& text) {
  if (!is_printable_name(text, kMaxNameChars))
    return Bad{
        QStringLiteral("a schedule's name has 1 to %1 printable characters").arg(kMaxNameChars)};
  return text;
}

Read<Schedule> read_schedule(const QByteArray& body) {
  const Read<QJsonObject> read = read_object(body, {{"target", QJsonValue::Object, true},
                                                    {"settings", QJsonValue::Array, true},
                                                    {"days", QJsonValue::Array, true},
                                                    {"time", QJsonValue::String, true},
                                                    {"enabled", QJsonValue::Bool, false},
                                                    {"catch_up", QJsonValue::Bool, false}});
  if (!read.value) return Bad{read.error};
  const QJsonObject& object = *read.value;
  Schedule schedule;
  const QJsonObject target = object.value("target").toObject();
  // One member, read only once it is known to be there: an empty object has none.
  const QString kind = target.size() == 1 ? target.begin().key() : QString();
  const QJsonValue named = target.size() == 1 ? target.begin().value() : QJsonValue();
  if ((kind != u"unit" && kind != u"wall") || !named.isString())
    return Bad{QStringLiteral("\"target\" must be {\"unit\": MAC} or {\"wall\": name}")};
  if (kind == u"unit") {
    const Read<Mac> mac = mac_of(named.toString(), QStringLiteral("\"target\".\"unit\""));
    if (!mac.value) return Bad{mac.error};
    schedule.unit = mac.value->text();
  } else {
    const Read<QString> wall = read_wall_name(named.toString());
    if (!wall.value) return Bad{wall.error};
    schedule.wall = *wall.value;
  }
  const Read<SettingsBody> settings = settings_of(object.value("settings").toArray());
  if (!settings.value) return Bad{settings.error};
  for (const std::string& setting : settings.value->settings)
    schedule.settings << QString::fromStdString(setting);
  const Read<QStringList> days = texts_of(object.value("days").toArray(), "days");
  if (!days.value) return Bad{days.error};
  for (const QString& day : *days.value) {
    const auto known = std::find_if(kDayNames.begin(), kDayNames.end(),
                                    [&](const char* name) { return day == QLatin1String(name); });
    const int bit = known == kDayNames.end() ? 0 : 1 << (known - kDayNames.begin());
    if (!bit || (schedule.days & bit))
      return Bad{QStringLiteral("\"days\" holds \"mon\" to \"sun\", each once: not \"%1\"")
                     .arg(day.left(40))};
    schedule.days |= bit;
  }
  static const QRegularExpression hh_mm(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
  const QString time = object.value("time").toString();
  if (!hh_mm.match(time).hasMatch())
    return Bad{QStringLiteral("\"time\" must be a local time \"HH:MM\" (00:00 to 23:59)")};
  schedule.time = QTime::fromString(time, u"HH:mm");
  schedule.enabled = object.value("enabled").toBool(true);
  schedule.catch_up = object.value("catch_up").toBool(false);
  return schedule;
}

Read<SignInBody> read_sign_in(const QByteArray& body) {
  const Read<QJsonObject> object = read_object(body, {{"token", QJsonValue::String, true}});
  if (!object.value) return Bad{object.error};
  const QString token = object.value->value("token").toString();
  if (token.isEmpty() || token.size() > kMaxSignInToken)
    return Bad{QStringLiteral("\"token\" has 1 to %1 characters").arg(kMaxSignInToken)};
  return SignInBody{token};
}

}  // namespace server
