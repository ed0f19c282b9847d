// The event history's reads as SQLite's planner runs them: each filter goes through the
// index made for it, no read walks a whole table, and a unit's or a wall's events of one
// kind never walk the kind's index. The plan is the same for any ids and limit bound.
#include <QString>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RawDatabase.h"
#include "StoreFixture.h"
#include "server/store/EventQuery.h"

namespace server {
namespace {

class StoreEventPlans : public StoreTest {};

TEST_F(StoreEventPlans, EachFilterReadsThroughItsIndex) {
  const auto store = open();
  ASSERT_TRUE(store);
  RawDatabase raw(file());
  const QString unit = "02:00:00:00:00:01";
  constexpr auto kById = "SEARCH e USING INTEGER PRIMARY KEY (rowid>? AND rowid<?)";
  constexpr auto kByMac = "SEARCH e USING INDEX events_by_mac (mac=? AND id>? AND id<?)";
  constexpr auto kByKind = "SEARCH e USING INDEX events_by_kind (kind=? AND id>? AND id<?)";
  constexpr auto kByMacKind =
      "SEARCH e USING INDEX events_by_mac_kind (mac=? AND kind=? AND id>? AND id<?)";
  const struct {
    const char* what;
    EventFilter filter;
    const char* events_read;  // the plan's line for the events table
    bool sorted_after;        // rows gathered, then sorted: the ids' order is not the index's
  } cases[] = {
      {"every event, oldest first", {}, kById, false},
      {"every event below an id, newest first", {.before = 90, .newest_first = true}, kById, false},
      {"one unit", {.mac = unit}, kByMac, false},
      {"one unit between ids, newest first",
       {.after = 10, .before = 90, .mac = unit, .newest_first = true},
       kByMac,
       false},
      {"one kind", {.kind = EventKind::Write}, kByKind, false},
      {"one kind after an id, newest first",
       {.after = 10, .kind = EventKind::Write, .newest_first = true},
       kByKind,
       false},
      {"one unit and one kind", {.mac = unit, .kind = EventKind::Write}, kByMacKind, false},
      {"one unit and one kind below an id, newest first",
       {.before = 90, .mac = unit, .kind = EventKind::Write, .newest_first = true},
       kByMacKind,
       false},
      {"a wall's members", {.wall = "lobby"}, kByMac, true},
      {"a wall's members, newest first", {.wall = "lobby", .newest_first = true}, kByMac, true},
      {"a wall's members and one kind",
       {.wall = "lobby", .kind = EventKind::Write},
       kByMacKind,
       true},
      {"a wall's members and one kind after an id, newest first",
       {.after = 10, .wall = "lobby", .kind = EventKind::Link, .newest_first = true},
       kByMacKind,
       true},
      {"one unit of a wall", {.mac = unit, .wall = "lobby"}, kByMac, false},
      {"one unit of a wall and one kind",
       {.mac = unit, .wall = "lobby", .kind = EventKind::Write},
       kByMacKind,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EventQuery query = event_query(c.filter);
    std::vector<std::string> plan;  // each line's detail, the last of its columns
    for (const std::string& row : raw.rows("EXPLAIN QUERY PLAN " + query.sql, query.values))
      plan.push_back(row.substr(row.rfind('|') + 1));
    const auto has = [&](const std::string& text) {
      for (const std::string& line : plan)
        if (line.find(text) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(has(c.events_read)) << testing::PrintToString(plan);
    EXPECT_FALSE(has("SCAN ")) << testing::PrintToString(plan);
    EXPECT_EQ(has("USE TEMP B-TREE FOR ORDER BY"), c.sorted_after) << testing::PrintToString(plan);
    if (c.filter.kind && !(c.filter.mac.isEmpty() && c.filter.wall.isEmpty())) {
      EXPECT_FALSE(has("events_by_kind")) << testing::PrintToString(plan);
    }
    if (!c.filter.wall.isEmpty()) {
      EXPECT_TRUE(has("SEARCH m USING COVERING INDEX sqlite_autoindex_wall_members_1 (wall=?"))
          << testing::PrintToString(plan);
    }
  }
}

}  // namespace
}  // namespace server
