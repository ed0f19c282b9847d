// The event history: ids growing by one, times in UTC with milliseconds, read oldest
// first from any id or newest first below one, by unit, wall and kind, bounded to the
// newest events, and every field bounded in size; each kind stored as its name, and a row
// of a kind this program does not know left out.
#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include "RawDatabase.h"
#include "StoreFixture.h"
#include "server/store/RecordLimits.h"

namespace server {
namespace {

using Lines = std::vector<std::string>;

class StoreEvents : public StoreTest {};

TEST_F(StoreEvents, EventsComeBackOldestFirstWithIdsGrowingByOne) {
  auto store = open();
  // before and after bracket the adds, so every stored time must fall between them.
  const QDateTime before = QDateTime::currentDateTimeUtc();
  std::vector<Event> added = {
      ok(store->add_event(EventKind::Discovery, "02:00:00:00:00:01", "found at 10.77.0.11", "")),
      ok(store->add_event(EventKind::Link, "02:00:00:00:00:01", "up", "")),
      ok(store->add_event(EventKind::Write, "02:00:00:00:00:01", "preset=4x2: ok", "panel")),
      ok(store->add_event(EventKind::Address, "02:00:00:00:00:01", "10.77.0.11 -> 10.77.0.21", "")),
      ok(store->add_event(EventKind::Write, "",
                          QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"), "panel")),
  };
  const QDateTime after = QDateTime::currentDateTimeUtc();
  // Reopened, so the reads that follow come from the file and not from what the first store held.
  store = open();

  const std::vector<Event> read = ok(store->events({.limit = 100}));
  EXPECT_EQ(shown(read), shown(added));
  // An empty MAC or token leaves its place blank, so the fifth line has two spaces after write.
  EXPECT_EQ(shown(read), (Lines{"1 discovery 02:00:00:00:00:01 [found at 10.77.0.11] by ",
                                "2 link 02:00:00:00:00:01 [up] by ",
                                "3 write 02:00:00:00:00:01 [preset=4x2: ok] by panel",
                                "4 address 02:00:00:00:00:01 [10.77.0.11 -> 10.77.0.21] by ",
                                "5 write  [\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80] by panel"}));
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].time.timeSpec(), Qt::UTC);
    // Equal milliseconds show that the stored time keeps its milliseconds, not just whole seconds.
    EXPECT_EQ(read[i].time.toMSecsSinceEpoch(), added[i].time.toMSecsSinceEpoch());
    EXPECT_TRUE(read[i].time >= before && read[i].time <= after);
  }
  // after is exclusive: after 2 with limit 2 gives ids 3 and 4, that is read[2] and read[3].
  EXPECT_EQ(shown(ok(store->events({.after = 2, .limit = 2}))),
            (Lines{shown(read)[2], shown(read)[3]}));
  EXPECT_TRUE(ok(store->events({.after = 5, .limit = 100})).empty());
  // A limit of 0 gives no events rather than every event.
  EXPECT_TRUE(ok(store->events({.limit = 0})).empty());
  // Ids continue across the reopen: five are stored, so the next one is 6.
  EXPECT_EQ(ok(store->add_event(EventKind::Link, "02:00:00:00:00:01", "down", "")).id, 6);
}

TEST_F(StoreEvents, OnlyTheNewestAreKeptAndIdsGoOnGrowing) {
  // Opened with a bound of five kept events.
  auto store = open(5);
  for (int i = 1; i <= 12; ++i)
    EXPECT_EQ(ok(store->add_event(EventKind::Link, "", QString::number(i), "")).id, i);
  auto ids = [&] {
    std::vector<qint64> ids;
    for (const Event& event : ok(store->events({.limit = 100}))) ids.push_back(event.id);
    return ids;
  };
  // Twelve events added under a bound of five leave ids 8 to 12; the kept ones are not renumbered.
  EXPECT_EQ(ids(), (std::vector<qint64>{8, 9, 10, 11, 12}));

  store = open(5);
  // After reopening, id 13 is new rather than reused, and 8 is dropped to keep five.
  EXPECT_EQ(ok(store->add_event(EventKind::Link, "", "13", "")).id, 13);
  EXPECT_EQ(ids(), (std::vector<qint64>{9, 10, 11, 12, 13}));
}

TEST_F(StoreEvents, ABatchIsStoredWholeInItsOrderOrNotAtAll) {
  auto store = open(4);
  ASSERT_TRUE(store->add_event(EventKind::Link, "", "before", ""));
  const std::vector<Event> stored =
      ok(store->add_events({{EventKind::Write, "02:00:00:00:00:01", "a", "panel"},
                            {EventKind::Write, "02:00:00:00:00:02", "b", "panel"},
                            {EventKind::Write, "02:00:00:00:00:03", "c", "panel"}}));
  // The batch takes ids 2 to 4 after the single event, in the order it was given.
  EXPECT_EQ(shown(stored), (Lines{"2 write 02:00:00:00:00:01 [a] by panel",
                                  "3 write 02:00:00:00:00:02 [b] by panel",
                                  "4 write 02:00:00:00:00:03 [c] by panel"}));
  EXPECT_EQ(shown(ok(store->events({.after = 1}))), shown(stored));

  // The file refuses an event whose text is "e", as a full disk would refuse any.
  RawDatabase(file()).exec(
      "CREATE TRIGGER refuse_e BEFORE INSERT ON events WHEN NEW.text = 'e'"
      " BEGIN SELECT RAISE(ABORT, 'no room'); END");
  // Each batch holds one refused event. Whether it comes last or first, nothing of the batch may
  // be kept.
  const struct {
    const char* what;
    std::vector<NewEvent> batch;
  } refused[] = {
      {"the last refused", {{EventKind::Write, "", "d", ""}, {EventKind::Write, "", "e", ""}}},
      {"the first refused", {{EventKind::Write, "", "e", ""}, {EventKind::Write, "", "d", ""}}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const Result<std::vector<Event>> stored = store->add_events(c.batch);
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error().kind, Error::Kind::Refused);
    EXPECT_FALSE(stored.error().message.isEmpty());
    // The newest id stays 4 after each refusal, so d was not kept even in the batch where it came
    // before e.
    EXPECT_EQ(ok(store->events({.newest_first = true, .limit = 1}))[0].id, 4);
  }
  // An empty batch succeeds and gives no events.
  EXPECT_TRUE(ok(store->add_events({})).empty());

  // Over the bound, the oldest go: the batch's own too, when it alone is larger.
  ASSERT_EQ(ok(store->add_events(std::vector<NewEvent>(6, {EventKind::Link, "", "x", ""}))).size(),
            6u);
  // The refused batches used up no ids, so the six take ids 5 to 10. With a bound of four only 7
  // to 10 remain, yet all six were returned.
  std::vector<qint64> ids;
  for (const Event& event : ok(store->events({}))) ids.push_back(event.id);
  EXPECT_EQ(ids, (std::vector<qint64>{7, 8, 9, 10}));
}

TEST_F(StoreEvents, WhatAnEventKeepsIsBounded) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  const struct {
    const char* what;
    EventKind kind;
    QString mac, text, token;
    // The sizes expected back, in QString units, for the text, MAC and token.
    qsizetype text_size, mac_size, token_size;
  } cases[] = {
      {"text at the bound", EventKind::Write, "", QString(kMaxEventText, 'x'), "", kMaxEventText, 0,
       0},
      {"text over the bound", EventKind::Write, "", QString(kMaxEventText + 100, 'x'), "",
       kMaxEventText, 0, 0},
      {"pair across the bound", EventKind::Write, "", QString(kMaxEventText - 1, 'x') + smile, "",
       kMaxEventText - 1, 0, 0},
      {"long MAC and token name", EventKind::Link, QString(200, 'm'), "", QString(200, 't'), 0, 64,
       64},
      {"an address refused", EventKind::Access, "", "x", "", 1, 0, 0},
      {"no MAC, text or token given", EventKind::Link, QString(), QString(), QString(), 0, 0, 0},
  };
  // Over the bound, text is cut to kMaxEventText and the MAC and token to 64. The pair case
  // expects kMaxEventText - 1, so a pair that would straddle the bound is dropped whole rather
  // than split.
  auto store = open();
  qint64 last = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<Event> added = store->add_event(c.kind, c.mac, c.text, c.token);
    ASSERT_TRUE(added) << added.error().message.toStdString();
    // Reading after the previous id finds only the event just added, as the store kept it.
    const std::vector<Event> after = ok(store->events({.after = last, .limit = 10}));
    ASSERT_EQ(after.size(), 1u);
    last = after[0].id;
    EXPECT_EQ(after[0].text.size(), c.text_size);
    EXPECT_EQ(after[0].mac.size(), c.mac_size);
    EXPECT_EQ(after[0].token.size(), c.token_size);
    // What is kept is the start of the given text.
    EXPECT_TRUE(after[0].text == c.text.first(c.text_size));
  }
}

TEST_F(StoreEvents, EachKindIsStoredAsItsNameAndAnUnknownOneIsLeftOut) {
  auto store = open();
  // Adds one event of each kind, in the table's order.
  for (const EventKindName& known : kEventKinds)
    ASSERT_TRUE(store->add_event(known.kind, "", "", ""));
  // The store is closed before the file is opened raw.
  store.reset();
  {
    RawDatabase raw(file());
    // Each kind is stored as its name text, in the order added.
    EXPECT_EQ(
        raw.rows("SELECT kind FROM events ORDER BY id"),
        (Lines{"link", "address", "write", "discovery", "access", "alert", "schedule", "mqtt"}));
    // As a newer program with a kind of its own would leave it.
    raw.exec(
        "INSERT INTO events (time_ms, kind, mac, text, token) VALUES (0, 'reboot', '', "
        "'', '')");
  }
  // The row with the unknown kind has id 9.
  store = open();
  std::vector<EventKind> kinds;
  for (const Event& event : ok(store->events({.limit = 100}))) kinds.push_back(event.kind);
  std::vector<EventKind> all;
  for (const EventKindName& known : kEventKinds) all.push_back(known.kind);
  // Read back, the unknown row is left out and the known kinds come in their order.
  EXPECT_EQ(kinds, all);
  // The skipped row still holds id 9, so the next id is 10.
  EXPECT_EQ(ok(store->add_event(EventKind::Link, "", "", "")).id, 10);
}

TEST_F(StoreEvents, AFilteredReadGivesTheMatchingIdsInItsOrderUpToItsLimit) {
  auto store = open();
  const QString unit1 = "02:00:00:00:00:01", unit2 = "02:00:00:00:00:02",
                unit3 = "02:00:00:00:00:03";
  // lobby holds unit1 and unit2; hall holds unit3.
  ASSERT_TRUE(store->put_wall({"lobby", {{unit1, 0, 0}, {unit2, 0, 1}}}));
  ASSERT_TRUE(store->put_wall({"hall", {{unit3, {}, {}}}}));
  const struct {
    EventKind kind;
    QString mac;
  } added[] = {{EventKind::Link, unit1}, {EventKind::Write, unit2}, {EventKind::Link, unit3},
               {EventKind::Write, ""},   {EventKind::Write, unit1}, {EventKind::Alert, unit3},
               {EventKind::Link, unit2}, {EventKind::Write, unit3}};
  // These take ids 1 to 8 in order. unit1 has 1 and 5, unit2 has 2 and 7, and unit3 has 3, 6 and
  // 8. Id 4 has no MAC, so only the reads without a MAC or wall filter include it.
  for (const auto& event : added)
    ASSERT_NE(ok(store->add_event(event.kind, event.mac, "", "")).id, 0);

  using Ids = std::vector<qint64>;
  // before and after are both exclusive, so after 2 and before 6 give 3 to 5. When a MAC and a
  // wall are both given, both must hold, so unit3 with lobby gives nothing. lobby's Write events
  // are 2 and 5.
  const struct {
    const char* what;
    EventFilter filter;
    Ids ids;
  } cases[] = {
      {"every event, newest first", {.newest_first = true}, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"the newest three", {.newest_first = true, .limit = 3}, {8, 7, 6}},
      {"below an id, newest first", {.before = 6, .newest_first = true, .limit = 2}, {5, 4}},
      {"between two ids, oldest first", {.after = 2, .before = 6}, {3, 4, 5}},
      {"one unit", {.mac = unit1, .newest_first = true}, {5, 1}},
      {"one kind", {.kind = EventKind::Link}, {1, 3, 7}},
      {"a wall's members", {.wall = "lobby", .newest_first = true}, {7, 5, 2, 1}},
      {"a wall's members of one kind", {.wall = "lobby", .kind = EventKind::Write}, {2, 5}},
      {"a unit of the wall", {.mac = unit2, .wall = "lobby"}, {2, 7}},
      {"a unit not of the wall", {.mac = unit3, .wall = "lobby"}, {}},
      {"a unit, a kind, below an id",
       {.before = 8, .mac = unit3, .kind = EventKind::Link, .newest_first = true},
       {3}},
      {"an unknown wall", {.wall = "attic"}, {}},
      {"a kind never written", {.kind = EventKind::Schedule}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ids ids;
    for (const Event& event : ok(store->events(c.filter))) ids.push_back(event.id);
    EXPECT_EQ(ids, c.ids);
  }
}

}  // namespace
}  // namespace server
