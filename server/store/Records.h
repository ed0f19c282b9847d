#pragma once
// The service's stored records, shared by the store, the fleet and the API: plain values
// that carry no behaviour, so that each passes them on without knowing the others.
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <limits>
#include <optional>
#include <vector>

#include "server/store/EventKind.h"

namespace server {
// A value that no read of the unit gives back (a preset, a wall size), as last sent to it
// through this server: what the wall shows, as far as this server knows.
struct SentValue {
  QString value;  // "4x2", "3x3"
  QDateTime at;
};
struct StoredUnit {
  QString mac;
  QString address;
  QString name = {};  // given through the API; empty while none was
  std::optional<SentValue> preset = {}, wall_size = {};
};  // mac "02:00:00:00:00:01", upper case
struct WallMember {
  QString mac;
  std::optional<int> row, column;
};
// A wall's members, each placed at a row and column of its layout or at none.
struct Wall {
  QString name;
  std::vector<WallMember> members;
  int rows = 0, columns = 0;  // the layout's size; 0 while it has none
};
// Settings kept under a name for the members of a wall, recalled all at once.
struct Scene {
  QString wall, name;
  QMap<QString, QStringList> settings;  // by member MAC: `mosaicore-cli set` keys
  QDateTime saved = {};
};
// A sign-in session as the store keeps it: the SHA-256 of its id, never the id itself.
struct StoredSession {
  QByteArray key;
  QString token;
  QDateTime token_created;  // tells the token from one made again under its name
  QDateTime expires;
};
struct TokenInfo {
  QString name;
  bool read_only = false;
  QDateTime created;
};
struct Event {
  qint64 id = 0;
  QDateTime time;
  EventKind kind = {};
  QString mac;
  QString text;
  QString token;
  QString unit_name = {};  // the unit's name (or description) when it happened
};
//  mac/token/unit_name empty when none
// An event to be stored: the store gives it its id and time.
struct NewEvent {
  EventKind kind = {};
  QString mac;
  QString text;
  QString token;
  QString unit_name = {};
};
// Which events a read gives: ids above `after` and below `before`; of one unit (a normal
// MAC), of a wall's members and of one kind, each empty (or no kind) for any; at most
// `limit`, newest or oldest first.
struct EventFilter {
  qint64 after = 0;
  qint64 before = std::numeric_limits<qint64>::max();
  QString mac{}, wall{};
  std::optional<EventKind> kind = {};
  bool newest_first = false;
  int limit = 100;
};
struct AlertSettings {
  QStringList urls;
  int offline_delay_s = 60;
};  // no URL: no alert
// Settings sent to a unit or a wall at a local time on some days of the week.
struct Schedule {
  QString name;
  QString unit, wall;    // the target: one of the two, the other empty
  QStringList settings;  // `mosaicore-cli set` keys, checked by plan_settings before storing
                         // (empty when a scene of the wall is the schedule's)
  int days = 0;          // bit 0 Monday .. bit 6 Sunday
  QTime time;            // local time, whole minutes
  bool enabled = true;
  bool catch_up = false;           // a run missed by less than an hour is made up at start
  QDateTime last_run;              // invalid while it never ran
  QDateTime last_occurrence = {};  // the time its last run was due; invalid while it never ran
  QString scene = {};              // a scene of `wall` recalled in place of settings; or empty
};
}  // namespace server
