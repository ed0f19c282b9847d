/*
 * Builds the OpenAPI 3.0.3 document from the router's route table at each request. Every
 * documented route becomes an operation under its pattern, with its statuses described, the
 * answers that token checking adds, its body schema and its path parameters. The shared schemas
 * come from a fixed table joined with the request readers' body schemas.
 */
#include "server/api/controllers/OpenApiController.h"

#include <QJsonArray>
#include <QRegularExpression>

#include "server/api/access/Credentials.h"
#include "server/api/documents/Requests.h"
#include "server/api/documents/Schema.h"
#include "server/store/EventKind.h"

namespace server {

namespace {

// A JSON reference to a schema named under components/schemas, used for request bodies and nested
// objects.
QJsonObject ref(const QString& schema) { return {{"$ref", "#/components/schemas/" + schema}}; }

// Every event kind's name, from the one table of them.
QJsonArray event_kind_names() {
  QJsonArray names;
  // Taken from kEventKinds, so a kind added there appears in the Event schema's enum with no
  // change here.
  for (const EventKindName& known : kEventKinds) names.append(known.name.toString());
  return names;
}

// The answers of the API table, and the request bodies as their readers describe them.
QJsonObject schemas() {
  // mac, nullable text and time are built once and shared by several schemas below; time is a
  // nullable date-time string.
  const QJsonObject mac = mac_schema();
  const QJsonObject nullable_text{{"type", "string"}, {"nullable", true}};
  const QJsonObject time{{"type", "string"}, {"format", "date-time"}, {"nullable", true}};
  // Unit, Result, SettingResult and Event are written out by hand with only a type and properties;
  // the others go through object_schema with a list of their field names.
  QJsonObject schemas{
      {"Error", object_schema({{"error", text_schema()}}, {"error"})},
      {"Unit",
       QJsonObject{{"type", "object"},
                   {"properties", QJsonObject{{"mac", mac},
                                              {"name", nullable_text},
                                              {"address", text_schema()},
                                              {"online", QJsonObject{{"type", "boolean"}}},
                                              {"since", time},
                                              {"last_seen", time},
                                              {"read_at", time},
                                              {"error", nullable_text},
                                              {"walls", list_schema(text_schema())},
                                              {"last_sent", ref("LastSent")},
                                              {"values", QJsonObject{{"type", "object"}}}}}}},
      {"LastSent", object_schema({{"preset", nullable_text},
                                  {"at", time},
                                  {"wall_size", nullable_text},
                                  {"wall_size_at", time}},
                                 {"preset", "at", "wall_size", "wall_size_at"})},
      {"Layout", object_schema({{"rows", QJsonObject{{"type", "integer"}}},
                                {"columns", QJsonObject{{"type", "integer"}}},
                                {"cells", list_schema({{"type", "string"}, {"nullable", true}})}},
                               {"rows", "columns", "cells"})},
      {"WallDocument", object_schema({{"name", text_schema()},
                                      {"units", list_schema(mac)},
                                      {"layout", QJsonObject{{"allOf", QJsonArray{ref("Layout")}},
                                                             {"nullable", true}}}},
                                     {"name", "units", "layout"})},
      {"SceneDocument",
       object_schema(
           {{"wall", text_schema()},
            {"name", text_schema()},
            {"settings",
             QJsonObject{{"type", "object"}, {"additionalProperties", list_schema(text_schema())}}},
            {"saved", time}},
           {"wall", "name", "settings", "saved"})},
      {"Result",
       QJsonObject{{"type", "object"},
                   {"properties", QJsonObject{{"mac", mac},
                                              {"ok", QJsonObject{{"type", "boolean"}}},
                                              {"error", text_schema()},
                                              {"sent", list_schema(text_schema())},
                                              {"settings", list_schema(ref("SettingResult"))}}}}},
      {"SettingResult",
       QJsonObject{
           {"type", "object"},
           {"properties",
            QJsonObject{
                {"setting", text_schema()},
                {"command", text_schema()},
                {"state", QJsonObject{{"type", "string"},
                                      {"enum", QJsonArray{"confirmed", "acknowledged", "differs",
                                                          "unconfirmed", "not sent"}}}},
                {"read", QJsonObject{}}}}}},
      {"Results", object_schema({{"results", list_schema(ref("Result"))}}, {"results"})},
      {"Event",
       QJsonObject{{"type", "object"},
                   {"properties", QJsonObject{{"id", QJsonObject{{"type", "integer"}}},
                                              {"time", time},
                                              {"kind", QJsonObject{{"type", "string"},
                                                                   {"enum", event_kind_names()}}},
                                              {"mac", nullable_text},
                                              {"name", nullable_text},
                                              {"text", text_schema()},
                                              {"token", nullable_text}}}}},
  };
  // Each route's body name is referenced as #/components/schemas/<name>, so it must be a key of
  // this table or of the fixed one above.
  const QJsonObject bodies = body_schemas();
  // A body schema whose name matches a fixed one replaces it, since insert overwrites the key.
  for (auto it = bodies.begin(); it != bodies.end(); ++it) schemas.insert(it.key(), it.value());
  return schemas;
}

QString status_text(int status) {
  // Each status the routes list gets one sentence; any other status, such as 502, falls to the
  // default, which puts it on a unit.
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
      return QStringLiteral("No such unit, wall, scene or schedule");
    case 412:
      return QStringLiteral("If-None-Match: * and the name is taken");
    case 426:
      return QStringLiteral("Not a WebSocket request");
    case 429:
      return QStringLiteral("Too many failed token attempts from this address");
    case 500:
      return QStringLiteral("The store refused the write or failed the read, named in the error");
    case 503:
      return QStringLiteral("Busy: the database (try again), or too many sessions live");
    default:
      return QStringLiteral("A unit did not do it, named in the answer");
  }
}

}  // namespace

void OpenApiController::add_routes(Router& router) {
  router.add({.method = "GET",
              .pattern = "/api/v1/openapi.json",
              .open = true,
              .summary = "This document",
              .statuses = {200},
              .handler = [&router](const Call& call) -> Result<void> {
                // Built anew from router.routes() at each request, and the handler holds a
                // reference to the router, so the router must outlive it.
                call.reply->json(200, openapi(router.routes()));
                return {};
              }});
}

QJsonObject OpenApiController::openapi(const std::vector<Route>& routes) {
  QJsonObject paths;
  // Compiled once; it captures the word between each pair of braces in a pattern.
  static const QRegularExpression parameter(QStringLiteral("\\{(\\w+)\\}"));
  for (const Route& route : routes) {
    // Routes marked not documented, such as the panel's, are left out.
    if (!route.documented) continue;
    QJsonObject responses;
    for (int status : route.statuses)
      responses.insert(QString::number(status), QJsonObject{{"description", status_text(status)}});
    // Routes that need a token also get 401, 403 and 429 and the store's 500 and 503; insert
    // overwrites, so a route that lists one of these codes itself gets the text here instead.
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
      // The token is looked up in the store, which may fail the read.
      for (int status : {500, 503})
        responses.insert(QString::number(status),
                         QJsonObject{{"description", status_text(status)}});
    }
    // The summary comes verbatim from the route table, so the text a route gives in add is what
    // the document shows.
    QJsonObject operation{{"summary", route.summary}, {"responses", responses}};
    // An empty security list lifts the document-wide bearer-or-cookie requirement for this one
    // operation.
    if (route.open) operation.insert("security", QJsonArray{});
    // Only a route that names a body schema gets requestBody, with its required flag taken from
    // body_needed.
    if (!route.body.isEmpty())
      operation.insert(
          "requestBody",
          QJsonObject{{"required", route.body_needed},
                      {"content", QJsonObject{{"application/json",
                                               QJsonObject{{"schema", ref(route.body)}}}}}});
    QJsonArray parameters;
    // Each {name} in the pattern becomes a required string path parameter: a pattern
    // "/a/{x}/b/{y}" would give x and y.
    for (auto it = parameter.globalMatch(route.pattern); it.hasNext();)
      parameters.append(QJsonObject{{"name", it.next().captured(1)},
                                    {"in", "path"},
                                    {"required", true},
                                    {"schema", text_schema()}});
    if (!parameters.isEmpty()) operation.insert("parameters", parameters);
    // Operations merge into the pattern's existing entry, so a GET and a PUT on one path, as for
    // the alerts, share one path item.
    QJsonObject path = paths.value(route.pattern).toObject();
    // route.method is Latin-1 bytes such as "GET", lowered to "get" because OpenAPI keys
    // operations by lower-case method.
    path.insert(QString::fromLatin1(route.method).toLower(), operation);
    paths.insert(route.pattern, path);
  }
  // At the top level come the paths, a requirement met by either the bearer token or the session
  // cookie (two alternatives in the array), and the schemas and security schemes under components.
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
