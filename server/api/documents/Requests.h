#pragma once
// The strict readers of what a request carries: its JSON body, its path's MAC and wall
// name, and the events query. Each gives the value or a message naming what is wrong
// (malformed JSON, a field of the wrong type, an unknown or missing field, a setting
// that the command line's `set` would refuse), so that nothing reaches a unit from a
// request that is not wholly good. Qt Core only, and driven by a libFuzzer target.
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Mac.h"
#include "server/store/RecordLimits.h"
#include "server/store/Records.h"
#include "server/store/Result.h"

namespace server {

// Each reader gives the value, or a BadRequest error (400) naming what is wrong.

struct AddUnitBody {
  QString address;
};
struct SettingsBody {
  std::vector<std::string> settings;  // each checked by plan_settings
};
struct SendBody {
  QString line;
};
// A wall's layout: `rows` by `columns` cells, row by row, each a member or empty, each
// member in one cell at most; rows 0 when the wall has none.
struct LayoutBody {
  int rows = 0, columns = 0;
  std::vector<std::optional<Mac>> cells;
};
struct WallBody {
  std::vector<Mac> units;  // each once
  LayoutBody layout = {};
};
// A unit's name; empty to clear it (the body's "name": null).
struct UnitBody {
  QString name;
};
// A scene's settings given whole: each member's `mosaicore-cli set` keys, each list
// checked by plan_settings.
struct SceneBody {
  QMap<QString, QStringList> settings;  // by MAC in normal form
};
// A wall's backup document; its "wall" names the wall it was made of, which may be
// restored onto another.
struct RestoreBody {
  std::vector<QJsonObject> units;  // the unit documents, each with its "mac"
  bool network = false;
  QMap<Mac, Mac> replace;  // old MAC to new MAC
};
// The alerts' webhooks: each an http or https URL with a host, each once.
using AlertsBody = AlertSettings;
struct SignInBody {
  QString token;  // 1..kMaxSignInToken characters
};
// The events' query: "after" and "before" (event ids), "limit", "mac", "wall" (a name;
// whether it exists is the caller's to check), "kind" and "order" ("oldest" or "newest";
// newest first when "before" is given, else oldest first).
using EventsQuery = EventFilter;

inline constexpr int kMaxEventsLimit = 1000;
inline constexpr qsizetype kMaxLine = 256;
inline constexpr qsizetype kMaxSignInToken = 256;

// A wall's name: as the store keeps it, 1..64 printable characters.
Result<QString> read_wall_name(const QString& text);
// A scene's name, the same way.
Result<QString> read_scene_name(const QString& text);

Result<AddUnitBody> read_add_unit(const QByteArray& body);
Result<SettingsBody> read_settings(const QByteArray& body);
Result<SendBody> read_send(const QByteArray& body);
// {"units": [MAC, ...], "layout": {"rows": R, "columns": C, "cells": [MAC or null, ...]}}
// with "layout" optional, 1..15 rows and columns, R x C cells, each MAC of "units".
Result<WallBody> read_wall(const QByteArray& body);
// {"name": "..."} (1..64 printable characters) or {"name": null}.
Result<UnitBody> read_unit(const QByteArray& body);
// {"settings": {MAC: ["preset=4x2", ...], ...}}
Result<SceneBody> read_scene(const QByteArray& body);
Result<RestoreBody> read_restore(const QByteArray& body);
Result<AlertsBody> read_alerts(const QByteArray& body);
Result<EventsQuery> read_events_query(const QUrlQuery& query);
// The sign-in's body: {"token": "..."}.
Result<SignInBody> read_sign_in(const QByteArray& body);

// The JSON schema of each body the readers take, by its name in the OpenAPI document
// ("AddUnit", "UnitName", "Settings", "Send", "Wall", "Scene", "Restore", "Alerts", "Schedule",
// "SignIn"): made
// from the same description of its fields that its reader checks a body against.
QJsonObject body_schemas();

// A schedule's name: as the store keeps it, 1..64 printable characters.
Result<QString> read_schedule_name(const QString& text);
// A schedule's body: "target" ({"unit": MAC} or {"wall": name}), "settings" or, for a
// wall, "scene" (one of the wall's scenes, by name), "days"
// ("mon".."sun", each once), "time" ("HH:MM"), "enabled" (default true), "catch_up"
// (default false). The schedule without its name.
Result<Schedule> read_schedule(const QByteArray& body);

}  // namespace server
