/*
 * Parses each API request body and query string into typed records, and publishes the same rules
 * as OpenAPI schemas. Every body has a static table of fields; read_object parses the JSON, then
 * checked_object uses that table to refuse unknown fields, wrong JSON types and missing required
 * ones. After that, each read_* function checks ranges, formats and rules that span fields, in its
 * own words. body_schemas builds the schema document from the same tables, so a field added to a
 * table is both accepted and documented. Every failure is a BadRequest whose message names the
 * field at fault, with user text cut to 40 or 80 characters.
 */
#include "server/api/documents/Requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "protocol/settings/SettingKeys.h"
#include "protocol/settings/UnitAddress.h"
#include "server/api/documents/Schema.h"
#include "server/schedules/NextRun.h"

namespace server {

namespace {

// Every error this file returns is built here, so all of them have the BadRequest kind.
Error bad(const QString& message) { return {Error::Kind::BadRequest, message}; }

// A field of a body: its name, its JSON schema (whose "type" the reader checks before
// anything else; the rest the reader checks in its own words) and whether it must be there.
struct Field {
  const char* name;
  QJsonObject schema;
  bool required;
};
using Fields = std::vector<Field>;

// "integer" and "number" both map to Double because JSON numbers parse as doubles in Qt, which
// leaves whole-number and range checks to the readers. A schema with no known "type" yields Null,
// and then only a null value passes the type check.
QJsonValue::Type type_of(const QJsonObject& schema) {
  static const std::pair<const char*, QJsonValue::Type> kTypes[] = {
      {"string", QJsonValue::String},  {"boolean", QJsonValue::Bool},
      {"integer", QJsonValue::Double}, {"number", QJsonValue::Double},
      {"array", QJsonValue::Array},    {"object", QJsonValue::Object}};
  for (const auto& [name, type] : kTypes)
    if (schema.value("type") == QLatin1String(name)) return type;
  return QJsonValue::Null;
}

// The wording that fills "must be %1" in checked_object's messages, one phrase per JSON type.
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

// Fields become the schema's properties, and those marked required go into its "required" list, so
// the published schema and checked_object share one table.
QJsonObject schema_of(const Fields& fields) {
  QJsonObject properties;
  QStringList required;
  for (const Field& field : fields) {
    properties.insert(QLatin1String(field.name), field.schema);
    if (field.required) required << QLatin1String(field.name);
  }
  return object_schema(properties, required);
}

QJsonObject boolean_schema() { return {{"type", "boolean"}}; }

// The schema with exactly one of `fields` required.
QJsonObject one_of(QJsonObject schema, const QStringList& fields) {
  // Each choice is {"required": [field]}, so under oneOf a body with both fields or neither fails;
  // read_schedule enforces the same rule itself.
  QJsonArray choices;
  for (const QString& field : fields) choices.append(QJsonObject{{"required", QJsonArray{field}}});
  schema.insert("oneOf", choices);
  return schema;
}

// Each body's fields: what its reader takes, and its schema in the OpenAPI document.
const Fields& add_unit_fields() {
  // Each table is a function-local static built on first use, so the returned reference stays
  // valid and its schema objects are built only once.
  static const Fields fields{{"address", text_schema(), true}};
  return fields;
}
const Fields& settings_fields() {
  static const Fields fields{{"settings", list_schema(text_schema()), true}};
  return fields;
}
const Fields& send_fields() {
  static const Fields fields{{"line", text_schema(), true}};
  return fields;
}
QJsonObject side_schema() {
  // Bounds for the published schema; layout_of checks the same range itself, because
  // checked_object looks only at "type".
  return {{"type", "integer"}, {"minimum", 1}, {"maximum", kMaxLayoutSide}};
}
const Fields& layout_fields() {
  static const Fields fields{
      {"rows", side_schema(), true},
      {"columns", side_schema(), true},
      {"cells",
       list_schema(
           {{"type", "string"}, {"nullable", true}, {"pattern", mac_schema().value("pattern")}}),
       true}};
  return fields;
}
const Fields& wall_fields() {
  static const Fields fields{{"units", list_schema(mac_schema()), true},
                             {"layout", schema_of(layout_fields()), false}};
  return fields;
}
const Fields& unit_fields() {
  static const Fields fields{
      {"name", {{"type", "string"}, {"nullable", true}, {"maxLength", kMaxNameChars}}, true}};
  return fields;
}
const Fields& scene_fields() {
  static const Fields fields{
      {"settings",
       {{"type", "object"}, {"additionalProperties", list_schema(text_schema())}},
       true}};
  return fields;
}
const Fields& restore_fields() {
  static const Fields fields{
      {"format", {{"type", "integer"}, {"enum", QJsonArray{1}}}, true},
      {"wall", text_schema(), true},
      {"units", list_schema({{"type", "object"}}), true},
      {"network", boolean_schema(), false},
      {"replace", {{"type", "object"}, {"additionalProperties", text_schema()}}, false}};
  return fields;
}
const Fields& alerts_fields() {
  static const Fields fields{
      {"urls",
       {{"type", "array"},
        {"maxItems", kMaxAlertUrls},
        {"items",
         QJsonObject{{"type", "string"}, {"format", "uri"}, {"maxLength", kMaxAlertUrlChars}}}},
       true},
      {"offline_delay_s",
       {{"type", "integer"}, {"minimum", 0}, {"maximum", kMaxOfflineDelay}},
       false}};
  return fields;
}
const Fields& schedule_fields() {
  // The table is built by a lambda called once, because the "days" enum comes from kDayNames. The
  // "time" pattern is looser than read_schedule's own check, which also refuses hours 24 to 29.
  static const Fields fields = [] {
    QJsonArray days;
    for (const char* day : kDayNames) days.append(QLatin1String(day));
    return Fields{{"target",
                   {{"type", "object"},
                    {"properties", QJsonObject{{"unit", mac_schema()}, {"wall", text_schema()}}}},
                   true},
                  {"settings", list_schema(text_schema()), false},
                  {"scene", text_schema(), false},
                  {"days", list_schema({{"type", "string"}, {"enum", days}}), true},
                  {"time", {{"type", "string"}, {"pattern", "^[0-2][0-9]:[0-5][0-9]$"}}, true},
                  {"enabled", boolean_schema(), false},
                  {"catch_up", boolean_schema(), false}};
  }();
  return fields;
}
const Fields& sign_in_fields() {
  static const Fields fields{{"token", text_schema(), true}};
  return fields;
}

// The object holding only the given fields, each of its type (or null where its schema
// allows), every required one present; `where` names it in a message ("" for the body).
Result<QJsonObject> checked_object(const QJsonObject& object, const Fields& fields,
                                   const QString& where = {}) {
  // Stops at the first unknown or mistyped field, in the object's key order; an unknown key is
  // quoted with at most 40 characters, and `where` prefixes every message, e.g. "\"layout\".".
  for (auto it = object.begin(); it != object.end(); ++it) {
    const auto known = std::find_if(fields.begin(), fields.end(), [&](const Field& f) {
      return it.key() == QLatin1String(f.name);
    });
    if (known == fields.end())
      return bad(QStringLiteral("unknown field %1\"%2\"").arg(where, it.key().left(40)));
    // Null is accepted only where the field's schema says "nullable"; that field still counts as
    // present for the required check below.
    if (it.value().isNull() && known->schema.value("nullable").toBool()) continue;
    if (const QJsonValue::Type type = type_of(known->schema); it.value().type() != type)
      return bad(QStringLiteral("%1\"%2\" must be %3").arg(where, it.key(), kind_of(type)));
  }
  // The required check runs after the type check, so a body with both an unknown field and a
  // missing one reports the unknown one.
  for (const Field& field : fields)
    if (field.required && !object.contains(QLatin1String(field.name)))
      return bad(QStringLiteral("%1\"%2\" is missing").arg(where, QLatin1String(field.name)));
  return object;
}

// The body as a JSON object holding only the given fields, as checked_object says.
Result<QJsonObject> read_object(const QByteArray& body, const Fields& fields) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  // The message gives Qt's error text and the byte offset where parsing stopped.
  if (error.error != QJsonParseError::NoError)
    return bad(QStringLiteral("malformed JSON: %1 at offset %2")
                   .arg(error.errorString())
                   .arg(error.offset));
  // Valid JSON that is an array or a scalar is refused before any field is looked at.
  if (!document.isObject()) return bad(QStringLiteral("the body must be a JSON object"));
  return checked_object(document.object(), fields);
}

// Every entry of a list field a text, or the message naming the first that is not.
Result<QStringList> texts_of(const QJsonArray& list, const char* field) {
  QStringList texts;
  // Stops at the first entry that is not a string: for ["a", 3] with field "settings" the message
  // is "\"settings\"[1] must be a text".
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (!list[i].isString())
      return bad(QStringLiteral("\"%1\"[%2] must be a text").arg(QLatin1String(field)).arg(i));
    texts << list[i].toString();
  }
  return texts;
}

// A MAC field's value, or the message naming the field.
Result<Mac> mac_of(const QString& text, const QString& where) {
  const std::optional<Mac> mac = Mac::parse(text);
  // The bad text is quoted with at most 40 characters, after `where`, which names the field.
  if (!mac) return bad(QStringLiteral("%1 is not a MAC address: \"%2\"").arg(where, text.left(40)));
  return *mac;
}

// A "settings" list: texts that the command line's `set` would take.
Result<SettingsBody> settings_of(const QJsonArray& list) {
  // Checks run in order: every entry a text, at least one, the count and length limits, then
  // plan_settings, which judges the settings as the command line's `set` would. The first failure
  // is returned.
  const Result<QStringList> texts = texts_of(list, "settings");
  if (!texts) return texts.error();
  if (texts->isEmpty()) return bad(QStringLiteral("\"settings\" is empty"));
  if (texts->size() > kMaxSceneSettings ||
      std::any_of(texts->begin(), texts->end(),
                  [](const QString& text) { return text.size() > kMaxSettingChars; }))
    return bad(QStringLiteral("\"settings\" holds at most %1 settings of at most %2 characters")
                   .arg(kMaxSceneSettings)
                   .arg(kMaxSettingChars));
  SettingsBody settings;
  for (const QString& text : *texts) settings.settings.push_back(text.toStdString());
  const settings::SettingsPlan plan = settings::plan_settings(settings.settings);
  // A non-empty plan error means the list was refused, and its text goes into the message after
  // the field name.
  if (!plan.error.empty())
    return bad(QStringLiteral("\"settings\": %1").arg(QString::fromStdString(plan.error)));
  return settings;
}

// A wall's "layout" object: its size, and its cells each empty or one of `members`, once.
Result<LayoutBody> layout_of(const QJsonObject& object, const std::vector<Mac>& members) {
  // The "\"layout\"." prefix makes messages read as "\"layout\".\"rows\" must be a number".
  const Result<QJsonObject> checked =
      checked_object(object, layout_fields(), QStringLiteral("\"layout\"."));
  if (!checked) return checked.error();
  LayoutBody layout;
  // Rows and columns are written through pointers in one loop: 2.5 fails because it is not its own
  // floor, and 0 fails the lower bound.
  for (auto [field, side] : {std::pair{"rows", &layout.rows}, {"columns", &layout.columns}}) {
    const double n = checked->value(QLatin1String(field)).toDouble();
    if (n != std::floor(n) || n < 1 || n > kMaxLayoutSide)
      return bad(QStringLiteral("\"layout\".\"%1\" must be a whole number from 1 to %2")
                     .arg(QLatin1String(field))
                     .arg(kMaxLayoutSide));
    *side = int(n);
  }
  const QJsonArray cells = checked->value("cells").toArray();
  // The cell count must match exactly: 2 rows by 3 columns need 6 cells, row by row.
  if (cells.size() != layout.rows * layout.columns)
    return bad(QStringLiteral("\"layout\".\"cells\" must hold rows x columns = %1 cells, not %2")
                   .arg(layout.rows * layout.columns)
                   .arg(cells.size()));
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (cells[i].isNull()) {
      // A null cell becomes an empty optional, so index i still maps to row i / columns and column
      // i % columns.
      layout.cells.emplace_back();
      continue;
    }
    const QString where = QStringLiteral("\"layout\".\"cells\"[%1]").arg(i);
    if (!cells[i].isString()) return bad(QStringLiteral("%1 must be a MAC or null").arg(where));
    const Result<Mac> mac = mac_of(cells[i].toString(), where);
    if (!mac) return mac.error();
    // A MAC cell must name one of the wall's already parsed units and may appear only once; a MAC
    // that does not parse fails before either check.
    if (std::find(members.begin(), members.end(), *mac) == members.end())
      return bad(QStringLiteral("%1: %2 is not in \"units\"").arg(where, mac->text()));
    if (std::find(layout.cells.begin(), layout.cells.end(), std::optional(*mac)) !=
        layout.cells.end())
      return bad(QStringLiteral("%1: %2 is in the layout twice").arg(where, mac->text()));
    layout.cells.emplace_back(*mac);
  }
  return layout;
}

// A name as the store keeps it, 1..64 printable characters; `what`: "a wall's name".
Result<QString> name_of(const QString& text, const char* what) {
  // Shared by wall and scene names; `what` begins the message, e.g. "a wall's name has 1 to N
  // printable characters".
  if (!is_printable_name(text, kMaxNameChars))
    return bad(QStringLiteral("%1 has 1 to %2 printable characters")
                   .arg(QLatin1String(what))
                   .arg(kMaxNameChars));
  return text;
}

}  // namespace

Result<QString> read_wall_name(const QString& text) { return name_of(text, "a wall's name"); }

Result<QString> read_scene_name(const QString& text) { return name_of(text, "a scene's name"); }

Result<AddUnitBody> read_add_unit(const QByteArray& body) {
  const Result<QJsonObject> object = read_object(body, add_unit_fields());
  if (!object) return object.error();
  const QString address = object->value("address").toString();
  static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  bool in_range = dotted.match(address).hasMatch();
  for (const QString& number : address.split('.')) in_range = in_range && number.toInt() <= 255;
  if (!in_range)
    return bad(QStringLiteral("\"address\" must be an IPv4 address: \"%1\"").arg(address.left(40)));
  // not_a_unit_address gives a description when the address is of a kind refused as a unit, and
  // that description ends the message.
  if (const auto kind = settings::not_a_unit_address(address.toStdString()))
    return bad(QStringLiteral("\"address\" %1 is %2").arg(address, QString::fromStdString(*kind)));
  return AddUnitBody{address};
}

Result<SettingsBody> read_settings(const QByteArray& body) {
  const Result<QJsonObject> object = read_object(body, settings_fields());
  if (!object) return object.error();
  return settings_of(object->value("settings").toArray());
}

Result<SendBody> read_send(const QByteArray& body) {
  const Result<QJsonObject> object = read_object(body, send_fields());
  if (!object) return object.error();
  const QString line = object->value("line").toString();
  // Only characters 0x20 to 0x7e count, so tabs, line breaks and any non-ASCII character make the
  // line unprintable.
  const bool printable = std::all_of(
      line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
  if (line.isEmpty() || line.size() > kMaxLine || !printable)
    return bad(QStringLiteral("\"line\" must be 1 to %1 printable ASCII characters").arg(kMaxLine));
  return SendBody{line};
}

Result<WallBody> read_wall(const QByteArray& body) {
  const Result<QJsonObject> object = read_object(body, wall_fields());
  if (!object) return object.error();
  const Result<QStringList> texts = texts_of(object->value("units").toArray(), "units");
  if (!texts) return texts.error();
  // The count limit is checked before any MAC is parsed, then each MAC is parsed and duplicates
  // refused in list order.
  if (texts->size() > kMaxWallMembers)
    return bad(QStringLiteral("a wall has at most %1 units").arg(kMaxWallMembers));
  WallBody wall;
  for (const QString& text : *texts) {
    const Result<Mac> mac = mac_of(text, QStringLiteral("an entry of \"units\""));
    if (!mac) return mac.error();
    if (std::find(wall.units.begin(), wall.units.end(), *mac) != wall.units.end())
      return bad(QStringLiteral("\"units\" names %1 twice").arg(mac->text()));
    wall.units.push_back(*mac);
  }
  // With no "layout" the wall keeps the default layout; otherwise cells are checked against the
  // units just parsed, so a cell can name only a listed unit.
  if (!object->contains("layout")) return wall;
  const Result<LayoutBody> layout = layout_of(object->value("layout").toObject(), wall.units);
  if (!layout) return layout.error();
  wall.layout = *layout;
  return wall;
}

Result<UnitBody> read_unit(const QByteArray& body) {
  const Result<QJsonObject> object = read_object(body, unit_fields());
  if (!object) return object.error();
  const QJsonValue name = object->value("name");
  // A null name gives a UnitBody with no name, the form the error message calls clearing it.
  if (name.isNull()) return UnitBody{};
  if (!is_printable_name(name.toString(), kMaxNameChars))
    return bad(QStringLiteral("\"name\" has 1 to %1 printable characters, or is null to clear it")
                   .arg(kMaxNameChars));
  return UnitBody{name.toString()};
}

Result<SceneBody> read_scene(const QByteArray& body) {
  const Result<QJsonObject> object = read_object(body, scene_fields());
  if (!object) return object.error();
  const QJsonObject units = object->value("settings").toObject();
  // An empty object and one with more units than a wall may hold are both refused.
  if (units.isEmpty()) return bad(QStringLiteral("\"settings\" names no unit"));
  if (units.size() > kMaxWallMembers)
    return bad(QStringLiteral("\"settings\" names at most %1 units").arg(kMaxWallMembers));
  SceneBody scene;
  for (auto it = units.begin(); it != units.end(); ++it) {
    const Result<Mac> mac = mac_of(it.key(), QStringLiteral("a key of \"settings\""));
    if (!mac) return mac.error();
    // JSON keys are unique, but two different spellings that parse to the same MAC text are caught
    // here.
    if (scene.settings.contains(mac->text()))
      return bad(QStringLiteral("\"settings\" names %1 twice").arg(mac->text()));
    if (!it.value().isArray())
      return bad(QStringLiteral("\"settings\".\"%1\" must be a list").arg(mac->text()));
    const Result<SettingsBody> settings = settings_of(it.value().toArray());
    // The settings error is prefixed with the unit's MAC, so the message shows which unit's list
    // was refused.
    if (!settings) return bad(QStringLiteral("%1: %2").arg(mac->text(), settings.error().message));
    QStringList& texts = scene.settings[mac->text()];
    for (const std::string& setting : settings->settings) texts << QString::fromStdString(setting);
  }
  return scene;
}

Result<RestoreBody> read_restore(const QByteArray& body) {
  const Result<QJsonObject> read = read_object(body, restore_fields());
  if (!read) return read.error();
  const QJsonObject& object = *read;
  // "format" is already known to be a number; any value but 1 is refused.
  if (object.value("format").toDouble() != 1) return bad(QStringLiteral("\"format\" must be 1"));
  // "network" is false when absent, since toBool defaults to false.
  RestoreBody restore{{}, object.value("network").toBool(), {}};
  const QJsonArray units = object.value("units").toArray();
  for (qsizetype i = 0; i < units.size(); ++i) {
    const QString where = QStringLiteral("\"units\"[%1]").arg(i);
    if (!units[i].isObject()) return bad(QStringLiteral("%1 must be an object").arg(where));
    // Each entry must hold a "mac" text that parses; the entry is then kept whole as sent, with no
    // other member checked here.
    const QJsonValue mac = units[i].toObject().value("mac");
    if (!mac.isString()) return bad(QStringLiteral("%1 has no \"mac\" text").arg(where));
    const Result<Mac> normal = mac_of(mac.toString(), where + QStringLiteral(".mac"));
    if (!normal) return normal.error();
    restore.units.push_back(units[i].toObject());
  }
  const QJsonObject replace = object.value("replace").toObject();
  // Every key and every value of "replace" must parse as a MAC, and the map stores the parsed
  // pair.
  for (auto it = replace.begin(); it != replace.end(); ++it) {
    const Result<Mac> from = mac_of(it.key(), QStringLiteral("a key of \"replace\""));
    if (!from) return from.error();
    if (!it.value().isString())
      return bad(QStringLiteral("\"replace\".\"%1\" must be a text").arg(it.key()));
    const Result<Mac> to =
        mac_of(it.value().toString(), QStringLiteral("\"replace\".\"%1\"").arg(it.key()));
    if (!to) return to.error();
    restore.replace.insert(*from, *to);
  }
  return restore;
}

Result<AlertsBody> read_alerts(const QByteArray& body) {
  const Result<QJsonObject> object = read_object(body, alerts_fields());
  if (!object) return object.error();
  const Result<QStringList> texts = texts_of(object->value("urls").toArray(), "urls");
  if (!texts) return texts.error();
  // The count is checked here as well as in the schema's maxItems, because checked_object applies
  // only "type".
  if (texts->size() > kMaxAlertUrls)
    return bad(QStringLiteral("\"urls\" holds at most %1 URLs").arg(kMaxAlertUrls));
  AlertsBody alerts;
  for (const QString& text : *texts) {
    const QUrl url(text, QUrl::StrictMode);
    // A URL must be printable and within the length limit, valid in strict mode, http or https,
    // and have a host; duplicates are compared by exact text.
    if (!is_printable_name(text, kMaxAlertUrlChars) || !url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
      return bad(QStringLiteral("an entry of \"urls\" is not an http or https URL of at most %1 "
                                "characters: \"%2\"")
                     .arg(kMaxAlertUrlChars)
                     .arg(text.left(80)));
    if (alerts.urls.contains(text))
      return bad(QStringLiteral("\"urls\" names %1 twice").arg(text.left(80)));
    alerts.urls << text;
  }
  const QJsonValue delay = object->value("offline_delay_s");
  // An absent delay leaves the body's default; a present one must be a whole number from 0 to the
  // maximum.
  if (!delay.isUndefined()) {
    const double seconds = delay.toDouble();
    if (seconds != std::floor(seconds) || seconds < 0 || seconds > kMaxOfflineDelay)
      return bad(QStringLiteral("\"offline_delay_s\" must be a whole number from 0 to %1")
                     .arg(kMaxOfflineDelay));
    alerts.offline_delay_s = int(seconds);
  }
  return alerts;
}

Result<EventsQuery> read_events_query(const QUrlQuery& query) {
  EventsQuery events;
  std::optional<bool> newest_first;  // as "order" says
  bool before = false;
  for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
    // At most 18 ASCII digits keeps toLongLong from overflowing, and signs or non-ASCII digits are
    // refused.
    const bool number = !value.isEmpty() && value.size() <= 18 &&
                        std::all_of(value.begin(), value.end(),
                                    [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
    if (key == QLatin1String("after") || key == QLatin1String("before")) {
      if (!number)
        return bad(QStringLiteral("\"%1\" must be an event id (a whole number from 0)").arg(key));
      (key == QLatin1String("after") ? events.after : events.before) = value.toLongLong();
      before = before || key == QLatin1String("before");
    } else if (key == QLatin1String("limit")) {
      if (!number || value.toLongLong() < 1 || value.toLongLong() > kMaxEventsLimit)
        return bad(
            QStringLiteral("\"limit\" must be a whole number from 1 to %1").arg(kMaxEventsLimit));
      events.limit = value.toInt();
    } else if (key == QLatin1String("mac")) {
      const Result<Mac> mac = mac_of(value, QStringLiteral("\"mac\""));
      if (!mac) return mac.error();
      events.mac = mac->text();
    } else if (key == QLatin1String("wall")) {
      const Result<QString> wall = read_wall_name(value);
      if (!wall) return bad(QStringLiteral("\"wall\": %1").arg(wall.error().message));
      events.wall = *wall;
    } else if (key == QLatin1String("kind")) {
      // An unknown kind name leaves the optional empty, which is what is tested below.
      events.kind = event_kind_named(value);
      if (!events.kind)
        return bad(QStringLiteral("\"kind\" is not an event kind: \"%1\"").arg(value.left(40)));
    } else if (key == QLatin1String("order")) {
      if (value != QLatin1String("newest") && value != QLatin1String("oldest"))
        return bad(QStringLiteral("\"order\" must be newest or oldest"));
      newest_first = value == QLatin1String("newest");
    } else {
      return bad(QStringLiteral("unknown parameter \"%1\"").arg(key.left(40)));
    }
  }
  // With no "order", newest first only when "before" was given: ?before=50 lists newest first,
  // ?after=50 or no bound oldest first.
  events.newest_first = newest_first.value_or(before);
  return events;
}

Result<QString> read_schedule_name(const QString& text) {
  if (!is_printable_name(text, kMaxNameChars))
    return bad(
        QStringLiteral("a schedule's name has 1 to %1 printable characters").arg(kMaxNameChars));
  return text;
}

Result<Schedule> read_schedule(const QByteArray& body) {
  const Result<QJsonObject> read = read_object(body, schedule_fields());
  if (!read) return read.error();
  const QJsonObject& object = *read;
  Schedule schedule;
  const QJsonObject target = object.value("target").toObject();
  // One member, read only once it is known to be there: an empty object has none.
  const QString kind = target.size() == 1 ? target.begin().key() : QString();
  const QJsonValue named = target.size() == 1 ? target.begin().value() : QJsonValue();
  // An empty target, one with two members, another key, or a non-text value all give the same
  // message.
  if ((kind != u"unit" && kind != u"wall") || !named.isString())
    return bad(QStringLiteral("\"target\" must be {\"unit\": MAC} or {\"wall\": name}"));
  if (kind == u"unit") {
    const Result<Mac> mac = mac_of(named.toString(), QStringLiteral("\"target\".\"unit\""));
    if (!mac) return mac.error();
    schedule.unit = mac->text();
  } else {
    const Result<QString> wall = read_wall_name(named.toString());
    if (!wall) return wall.error();
    schedule.wall = *wall;
  }
  // Exactly one of "settings" and "scene" must be present; both or neither are refused.
  if (object.contains("settings") == object.contains("scene"))
    return bad(QStringLiteral("a schedule has \"settings\" or, for a wall, \"scene\""));
  if (object.contains("scene")) {
    // The target was read first, so an empty wall here means the target is a unit, which cannot
    // take a scene.
    if (schedule.wall.isEmpty())
      return bad(QStringLiteral("\"scene\" is for a wall's schedule: a unit's has \"settings\""));
    const Result<QString> scene = read_scene_name(object.value("scene").toString());
    if (!scene) return scene.error();
    schedule.scene = *scene;
  } else {
    const Result<SettingsBody> settings = settings_of(object.value("settings").toArray());
    if (!settings) return settings.error();
    for (const std::string& setting : settings->settings)
      schedule.settings << QString::fromStdString(setting);
  }
  const Result<QStringList> days = texts_of(object.value("days").toArray(), "days");
  if (!days) return days.error();
  for (const QString& day : *days) {
    const auto known = std::find_if(kDayNames.begin(), kDayNames.end(),
                                    [&](const char* name) { return day == QLatin1String(name); });
    // The day at index i of kDayNames gives bit 1 << i, so index 2 gives 4; an unknown name gives
    // 0, and a day already set is refused as a repeat.
    const int bit = known == kDayNames.end() ? 0 : 1 << (known - kDayNames.begin());
    if (!bit || (schedule.days & bit))
      return bad(QStringLiteral("\"days\" holds \"mon\" to \"sun\", each once: not \"%1\"")
                     .arg(day.left(40)));
    schedule.days |= bit;
  }
  // Stricter than the schema's pattern: hours must be 00 to 23, so "24:00" is refused here.
  static const QRegularExpression hh_mm(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
  const QString time = object.value("time").toString();
  if (!hh_mm.match(time).hasMatch())
    return bad(QStringLiteral("\"time\" must be a local time \"HH:MM\" (00:00 to 23:59)"));
  schedule.time = QTime::fromString(time, u"HH:mm");
  // A schedule is enabled unless the body says false; catching up is off unless asked for.
  schedule.enabled = object.value("enabled").toBool(true);
  schedule.catch_up = object.value("catch_up").toBool(false);
  return schedule;
}

Result<SignInBody> read_sign_in(const QByteArray& body) {
  const Result<QJsonObject> object = read_object(body, sign_in_fields());
  if (!object) return object.error();
  const QString token = object->value("token").toString();
  // Only the length is checked, 1 to kMaxSignInToken characters.
  if (token.isEmpty() || token.size() > kMaxSignInToken)
    return bad(QStringLiteral("\"token\" has 1 to %1 characters").arg(kMaxSignInToken));
  return SignInBody{token};
}

// The schema for each body, keyed by name; only "Schedule" adds the oneOf rule for "settings" and
// "scene".
QJsonObject body_schemas() {
  return {{"AddUnit", schema_of(add_unit_fields())},
          {"UnitName", schema_of(unit_fields())},
          {"Settings", schema_of(settings_fields())},
          {"Send", schema_of(send_fields())},
          {"Wall", schema_of(wall_fields())},
          {"Scene", schema_of(scene_fields())},
          {"Restore", schema_of(restore_fields())},
          {"Alerts", schema_of(alerts_fields())},
          {"Schedule", one_of(schema_of(schedule_fields()), {"settings", "scene"})},
          {"SignIn", schema_of(sign_in_fields())}};
}

}  // namespace server
