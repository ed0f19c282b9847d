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
#include <utility>
#include <vector>

#include "server/store/Mac.h"
#include "server/store/RecordLimits.h"
#include "server/store/Records.h"

namespace server {

// What was wrong with a request, for its 400 answer.
struct Bad {
  QString error;
};

// The value, or nothing with the message for a 400 answer.
template <typename T>
struct Read {
  Read(T read) : value(std::move(read)) {}
  Read(Bad bad) : error(std::move(bad.error)) {}
  std::optional<T> value;
  QString error;
};

struct AddUnitBody {
  QString address;
};
struct SettingsBody {
  std::vector<std::string> settings;  // each checked by plan_settings
};
struct SendBody {
  QString line;
};
struct WallBody {
  std::vector<Mac> units;  // each once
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
Read<QString> read_wall_name(const QString& text);

Read<AddUnitBody> read_add_unit(const QByteArray& body);
Read<SettingsBody> read_settings(const QByteArray& body);
Read<SendBody> read_send(const QByteArray& body);
Read<WallBody> read_wall(const QByteArray& body);
Read<RestoreBody> read_restore(const QByteArray& body);
Read<AlertsBody> read_alerts(const QByteArray& body);
Read<EventsQuery> read_events_query(const QUrlQuery& query);
// The sign-in's body: {"token": "..."}.
Read<SignInBody> read_sign_in(const QByteArray& body);

// A schedule's name: as the store keeps it, 1..64 printable characters.
Read<QString> read_schedule_name(const QString& text);
// A schedule's body: "target" ({"unit": MAC} or {"wall": name}), "settings", "days"
// ("mon".."sun", each once), "time" ("HH:MM"), "enabled" (default true), "catch_up"
// (default false). The schedule without its name.
Read<Schedule> read_schedule(const QByteArray& body);

}  // namespace server
