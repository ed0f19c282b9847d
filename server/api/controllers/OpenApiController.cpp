#include "server/api/controllers/OpenApiController.h"

#include <QJsonArray>
#include <QRegularExpression>

#include "server/api/access/Credentials.h"
#include "server/schedules/NextRun.h"
#include "server/store/EventKind.h"
#include "server/store/RecordLimits.h"

namespace server {

namespace {

QJsonObject ref(const QString& schema) { return {{"$ref", "#/components/schemas/" + schema}}; }

QJsonObject text_schema() { return {{"type", "string"}}; }

QJsonObject list_of(const QJsonObject& items) { return {{"type", "array"}, {"items", items}}; }

// Every event kind's name, from the one table of them.
QJsonArray event_kind_names() {
  QJsonArray names;
  for (const EventKindName& known : kEventKinds) names.append(known.name.toString());
  return names;
}

QJsonObject object_of(const QJsonObject& properties, const QStringList& required) {
  return {{"type", "object"},
          {"additionalProperties", false},
          {"properties", properties},
          {"required", QJsonArray::fromStringList(required)}};
}

// The request bodies and answers of the API table.
QJsonObject schemas() {
  const QJsonObject mac{{"type", "string"}, {"pattern", "^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"}};
  const QJsonObject nullable_text{{"type", "string"}, {"nullable", true}};
  const QJsonObject time{{"type", "string"}, {"format", "date-time"}, {"nullable", true}};
  QJsonArray days;
  for (const char* day : kDayNames) days.append(QLatin1String(day));
  return {
      {"Error", object_of({{"error", text_schema()}}, {"error"})},
      {"Unit",
       QJsonObject{{"type", "object"},
                   {"properties", QJsonObject{{"mac", mac},
                                              {"address", text_schema()},
                                              {"online", QJsonObject{{"type", "boolean"}}},
                                              {"since", time},
                                              {"last_seen", time},
                                              {"read_at", time},
                                              {"error", nullable_text},
                                              {"walls", list_of(text_schema())},
                                              {"values", QJsonObject{{"type", "object"}}}}}}},
      {"Result", QJsonObject{{"type", "object"},
                             {"properties", QJsonObject{{"mac", mac},
                                                        {"ok", QJsonObject{{"type", "boolean"}}},
                                                        {"error", text_schema()},
                                                        {"sent", list_of(text_schema())},
                                                        {"settings", list_of(ref("SettingResult"))}}}}},
      {"SettingResult",
       QJsonObject{{"type", "object"},
                   {"properties",
                    QJsonObject{{"setting", text_schema()},
                                {"command", text_schema()},
                                {"state", QJsonObject{{"type", "string"},
                                                      {"enum", QJsonArray{"confirmed", "acknowledged",
                                                                          "differs", "unconfirmed",
                                                                          "not sent"}}}},
                                {"read", QJsonObject{}}}}}},
      {"Results", object_of({{"results", list_of(ref("Result"))}}, {"results"})},
      {"Event",
       QJsonObject{{"type", "object"},
                   {"properties",
                    QJsonObject{{"id", QJsonObject{{"type", "integer"}}},
                                {"time", time},
                                {"kind", QJsonObject{{"type", "string"},
                                                     {"enum", event_kind_names()}}},
                                {"mac", nullable_text},
                                {"text", text_schema()},
                                {"token", nullable_text}}}}},
      {"AddUnit", object_of({{"address", text_schema()}}, {"address"})},
      {"Settings", object_of({{"settings", list_of(text_schema())}}, {"settings"})},
      {"SignIn", object_of({{"token", text_schema()}}, {"token"})},
      {"Send", object_of({{"line", text_schema()}}, {"line"})},
      {"Wall", object_of({{"units", list_of(mac)}}, {"units"})},
      {"Alerts",
       object_of(
           {{"urls", QJsonObject{{"type", "array"},
                                 {"maxItems", kMaxAlertUrls},
                                 {"items", QJsonObject{{"type", "string"},
                                                       {"format", "uri"},
                                                       {"maxLength", kMaxAlertUrlChars}}}}},
            {"offline_delay_s",
             QJsonObject{{"type", "integer"}, {"minimum", 0}, {"maximum", kMaxOfflineDelay}}}},
           {"urls"})},
      {"Restore", object_of({{"format", QJsonObject{{"type", "integer"}, {"enum", QJsonArray{1}}}},
                             {"wall", text_schema()},
                             {"units", list_of(QJsonObject{{"type", "object"}})},
                             {"network", QJsonObject{{"type", "boolean"}}},
                             {"replace", QJsonObject{{"type", "object"},
                                                     {"additionalProperties", text_schema()}}}},
                            {"format", "wall", "units"})},
      {"Schedule",
       object_of({{"target", QJsonObject{{"type", "object"},
                                         {"properties",
                                          QJsonObject{{"unit", mac}, {"wall", text_schema()}}}}},
                  {"settings", list_of(text_schema())},
                  {"days", list_of(QJsonObject{{"type", "string"}, {"enum", days}})},
                  {"time", QJsonObject{{"type", "string"}, {"pattern", "^[0-2][0-9]:[0-5][0-9]$"}}},
                  {"enabled", QJsonObject{{"type", "boolean"}}},
                  {"catch_up", QJsonObject{{"type", "boolean"}}}},
                 {"target", "settings", "days", "time"})},
  };
}

QString status_text(int status) {
  switch (status) {
    case 101:
      return QStringLiteral("Switching to the WebSocket");
    case 200:
      return QStringLiteral("Done");
    case 201:
      return QStringLiteral("Created");
    case 204:
      return QStringLiteral("Done, no body");
    case 400:
      return QStringLiteral("A bad request, named in the error");
    case 401:
      return QStringLiteral("An unknown token");
    case 403:
      return QStringLiteral("Not sent from this server's own pages (Origin, or Referer)");
    case 404:
      return QStringLiteral("No such unit or wall");
    case 426:
      return QStringLiteral("Not a WebSocket request");
    case 429:
      return QStringLiteral("Too many failed token attempts from this address");
    case 500:
      return QStringLiteral("The store refused the write, named in the error");
    case 503:
      return QStringLiteral("Busy: the database (try again), or too many sessions live");
    default:
      return QStringLiteral("A unit did not do it, named in the answer");
  }
}

}  // namespace

void OpenApiController::add_routes(Router& router) {
  router.add({"GET",
              "/api/v1/openapi.json",
              true,
              "This document",
              {},
              {200},
              [&router](const Call& call) { call.reply->json(200, openapi(router.routes())); }});
}

QJsonObject OpenApiController::openapi(const std::vector<Route>& routes) {
  QJsonObject paths;
  static const QRegularExpression parameter(QStringLiteral("\\{(\\w+)\\}"));
  for (const Route& route : routes) {
    if (!route.documented) continue;
    QJsonObject responses;
    for (int status : route.statuses)
      responses.insert(QString::number(status), QJsonObject{{"description", status_text(status)}});
    if (!route.open) {
      responses.insert("401", QJsonObject{{"description",
                                           "No token, or an unknown one; or a session that has "
                                           "ended"}});
      responses.insert("403",
                       QJsonObject{{"description",
                                    "A read-only token's write, or a Host of another site; or a "
                                    "session cookie from another site's page, or with a write "
                                    "lacking X-Requested-With"}});
      responses.insert(
          "429", QJsonObject{{"description", "Too many failed token attempts from this address"}});
    }
    QJsonObject operation{{"summary", route.summary}, {"responses", responses}};
    if (route.open) operation.insert("security", QJsonArray{});
    if (!route.body.isEmpty())
      operation.insert(
          "requestBody",
          QJsonObject{{"required", true},
                      {"content", QJsonObject{{"application/json",
                                               QJsonObject{{"schema", ref(route.body)}}}}}});
    QJsonArray parameters;
    for (auto it = parameter.globalMatch(route.pattern); it.hasNext();)
      parameters.append(QJsonObject{{"name", it.next().captured(1)},
                                    {"in", "path"},
                                    {"required", true},
                                    {"schema", text_schema()}});
    if (!parameters.isEmpty()) operation.insert("parameters", parameters);
    QJsonObject path = paths.value(route.pattern).toObject();
    path.insert(QString::fromLatin1(route.method).toLower(), operation);
    paths.insert(route.pattern, path);
  }
  return {{"openapi", "3.0.3"},
          {"info", QJsonObject{{"title", "mosaicore-server"}, {"version", "1"}}},
          {"paths", paths},
          {"security", QJsonArray{QJsonObject{{"bearer", QJsonArray{}}},
                                  QJsonObject{{"cookie", QJsonArray{}}}}},
          {"components",
           QJsonObject{{"schemas", schemas()},
                       {"securitySchemes",
                        QJsonObject{{"bearer", QJsonObject{{"type", "http"}, {"scheme", "bearer"}}},
                                    {"cookie", QJsonObject{{"type", "apiKey"},
                                                           {"in", "cookie"},
                                                           {"name", kSessionCookie}}}}}}}};
}

}  // namespace server
