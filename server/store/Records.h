#pragma once
// The service's stored records, shared by the store, the fleet and the API: plain values
// that carry no behaviour, so that each passes them on without knowing the others.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <limits>
#include <optional>
#include <vector>

#include "server/store/EventKind.h"

namespace server {
struct StoredUnit {
  QString mac;
  QString address;
};  // mac "02:00:00:00:00:01", upper case
struct WallMember {
  QString mac;
  std::optional<int> row, column;
};
struct Wall {
  QString name;
  std::vector<WallMember> members;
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
};
//  mac/token empty when none
// An event to be stored: the store gives it its id and time.
struct NewEvent {
  EventKind kind = {};
  QString mac;
  QString text;
  QString token;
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
  int days = 0;          // bit 0 Monday .. bit 6 Sunday
  QTime time;            // local time, whole minutes
  bool enabled = true;
  bool catch_up = false;           // a run missed by less than an hour is made up at start
  QDateTime last_run;              // invalid while it never ran
  QDateTime last_occurrence = {};  // the time its last run was due; invalid while it never ran
};
}  // namespace server
