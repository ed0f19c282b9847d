#include "server/store/EventQuery.h"

namespace server {

EventQuery event_query(const EventFilter& filter) {
  EventQuery query;
  query.sql = "SELECT e.id, e.time_ms, e.kind, e.mac, e.text, e.token, e.unit_name";
  // CROSS JOIN keeps the members the outer loop: SQLite, which keeps no statistics here,
  // would otherwise walk the kind's index over every unit's events.
  if (filter.wall.isEmpty()) {
    query.sql += " FROM events e WHERE";
  } else {
    query.sql += " FROM wall_members m CROSS JOIN events e ON e.mac = m.mac WHERE m.wall = ? AND";
    query.values << filter.wall;
  }
  query.sql += " e.id > ? AND e.id < ?";
  query.values << filter.after << filter.before;
  if (!filter.mac.isEmpty()) {
    query.sql += " AND e.mac = ?";
    query.values << filter.mac;
  }
  if (filter.kind) {
    query.sql += " AND e.kind = ?";
    query.values << event_kind_name(*filter.kind);
  }
  query.sql += filter.newest_first ? " ORDER BY e.id DESC LIMIT ?" : " ORDER BY e.id LIMIT ?";
  query.values << filter.limit;
  return query;
}

}  // namespace server
