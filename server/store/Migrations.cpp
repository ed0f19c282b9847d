#include "server/store/Migrations.h"

namespace server {

const std::vector<QStringList>& migrations() {
  static const std::vector<QStringList> steps = {
      // 1: every table. Times are milliseconds since 1970 UTC; an event without a MAC or
      // a token keeps an empty text. AUTOINCREMENT: an id is never given twice, even
      // after the history has been pruned.
      {
          QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId),
          "CREATE TABLE units (mac TEXT PRIMARY KEY NOT NULL, address TEXT NOT NULL)",
          "CREATE TABLE walls (name TEXT PRIMARY KEY NOT NULL)",
          "CREATE TABLE wall_members (wall TEXT NOT NULL, position INTEGER NOT NULL,"
          " mac TEXT NOT NULL, grid_row INTEGER, grid_column INTEGER, PRIMARY KEY (wall, mac))",
          "CREATE TABLE tokens (name TEXT PRIMARY KEY NOT NULL, hash TEXT NOT NULL UNIQUE,"
          " read_only INTEGER NOT NULL, created_ms INTEGER NOT NULL)",
          "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, time_ms INTEGER NOT NULL,"
          " kind TEXT NOT NULL, mac TEXT NOT NULL, text TEXT NOT NULL, token TEXT NOT NULL)",
      },
      // 2: a removed unit leaves every wall through one look-up, not a scan of all members.
      {
          "CREATE INDEX wall_members_by_mac ON wall_members (mac)",
      },
      // 3: the alerts' webhooks, one row at most; the URLs one a line.
      {
          "CREATE TABLE alerts (id INTEGER PRIMARY KEY CHECK (id = 1), urls TEXT NOT NULL,"
          " offline_delay_s INTEGER NOT NULL)",
      },
      // 4: schedules. The target is a unit's MAC or a wall's name (the other empty); the
      // settings a JSON list of texts; days a bit set (bit 0 Monday); time "HH:MM" local.
      {
          "CREATE TABLE schedules (name TEXT PRIMARY KEY NOT NULL, unit TEXT NOT NULL,"
          " wall TEXT NOT NULL, settings TEXT NOT NULL, days INTEGER NOT NULL,"
          " time TEXT NOT NULL, enabled INTEGER NOT NULL, catch_up INTEGER NOT NULL,"
          " last_run_ms INTEGER)",
      },
      // 5: the history read by unit or by kind, newest or oldest first, without a scan of
      // every event.
      {
          "CREATE INDEX events_by_mac ON events (mac, id)",
          "CREATE INDEX events_by_kind ON events (kind, id)",
      },
      // 6: the time the last run of a schedule was due, so that a clock stepped back
      // never runs that occurrence again; none until its next run.
      {
          "ALTER TABLE schedules ADD COLUMN last_occurrence_ms INTEGER",
      },
      // 7: the history of one unit (or of each member of a wall) and one kind read through
      // one index, not by walking every event of that kind and testing its unit.
      {
          "CREATE INDEX events_by_mac_kind ON events (mac, kind, id)",
      },
      // 8: what the panel at a wall shows. A unit's name (empty: none) and the preset and
      // wall size last sent to it with their times (NULL: never), which no read gives back;
      // a wall's layout size (0: none; its members' places are wall_members' grid_row and
      // grid_column); the scenes, their settings a JSON object of lists by MAC; the sign-in
      // sessions, by the id's SHA-256 (never the id); the name of an event's unit when it
      // happened; a schedule's scene (empty: its settings go out).
      {
          "ALTER TABLE units ADD COLUMN name TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE units ADD COLUMN preset TEXT",
          "ALTER TABLE units ADD COLUMN preset_ms INTEGER",
          "ALTER TABLE units ADD COLUMN wall_size TEXT",
          "ALTER TABLE units ADD COLUMN wall_size_ms INTEGER",
          "ALTER TABLE walls ADD COLUMN grid_rows INTEGER NOT NULL DEFAULT 0",
          "ALTER TABLE walls ADD COLUMN grid_columns INTEGER NOT NULL DEFAULT 0",
          "CREATE TABLE scenes (wall TEXT NOT NULL, name TEXT NOT NULL, settings TEXT NOT NULL,"
          " saved_ms INTEGER NOT NULL, PRIMARY KEY (wall, name))",
          "CREATE TABLE sessions (key TEXT PRIMARY KEY NOT NULL, token TEXT NOT NULL,"
          " token_created_ms INTEGER NOT NULL, expires_ms INTEGER NOT NULL)",
          "ALTER TABLE events ADD COLUMN unit_name TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE schedules ADD COLUMN scene TEXT NOT NULL DEFAULT ''",
      },
  };
  return steps;
}

}  // namespace server
