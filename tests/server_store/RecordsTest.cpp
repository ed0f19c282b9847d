// Units, walls and the alert setting: kept across a reopening, units keyed by MAC in upper
// case, walls replaced whole, a removed unit gone from every wall, and malformed records
// refused; a write refused while another process holds the file says it was busy.
#include <QString>
#include <variant>

#include <gtest/gtest.h>

#include "RawDatabase.h"
#include "StoreFixture.h"

namespace server {
namespace {

using Lines = std::vector<std::string>;

// Nothing is added: these tests use only open() and file() from the base fixture.
class StoreRecords : public StoreTest {};

// "...:0a" and "...:0A" are one key, so the fourth put moves that unit instead of adding one: the
// reopened store lists three units sorted by MAC, with the MAC in upper case.
TEST_F(StoreRecords, UnitsAreKeptByMacInUpperCaseAndMoveToANewAddress) {
  auto store = open();
  EXPECT_TRUE(store->put_unit({"02:00:00:00:00:02", "10.77.0.12"}));
  EXPECT_TRUE(store->put_unit({"02:00:00:00:00:0a", "10.77.0.20"}));
  EXPECT_TRUE(store->put_unit({"02:00:00:00:00:01", "10.77.0.11"}));
  EXPECT_TRUE(store->put_unit({"02:00:00:00:00:0A", "10.77.0.21"}));  // moved
  store.reset();

  store = open();
  EXPECT_EQ(shown(ok(store->units())),
            (Lines{"02:00:00:00:00:01 10.77.0.11", "02:00:00:00:00:02 10.77.0.12",
                   "02:00:00:00:00:0A 10.77.0.21"}));
}

// put_wall on an existing name replaces the whole member list rather than merging; walls list by
// name while members keep the order given, an unset row or column shows as "-", and member MACs
// come back in upper case.
TEST_F(StoreRecords, WallsAreReplacedWholeAndKeepTheirMembersInOrder) {
  auto store = open();
  EXPECT_TRUE(
      store->put_wall({"lobby", {{"02:00:00:00:00:01", 0, 1}, {"02:00:00:00:00:02", {}, {}}}}));
  EXPECT_TRUE(store->put_wall({"atrium", {}}));
  EXPECT_TRUE(
      store->put_wall({"lobby", {{"02:00:00:00:00:0b", 1, 0}, {"02:00:00:00:00:02", {}, 3}}}));
  store.reset();

  store = open();
  EXPECT_EQ(shown(ok(store->walls())),
            (Lines{"atrium:", "lobby: 02:00:00:00:00:0B@1,0 02:00:00:00:00:02@-,3"}));
  // The first removal succeeds; removing it again or removing a wall never stored both give a
  // failing Result.
  EXPECT_TRUE(store->remove_wall("atrium"));
  EXPECT_FALSE(store->remove_wall("atrium"));
  EXPECT_FALSE(store->remove_wall("nowhere"));
  EXPECT_EQ(shown(ok(store->walls())),
            (Lines{"lobby: 02:00:00:00:00:0B@1,0 02:00:00:00:00:02@-,3"}));
}

// Removing a unit takes it out of each wall it belonged to while the walls themselves stay, the
// emptied one with no members.
TEST_F(StoreRecords, ARemovedUnitLeavesEveryWall) {
  auto store = open();
  ASSERT_TRUE(store->put_unit({"02:00:00:00:00:01", "10.77.0.11"}));
  ASSERT_TRUE(store->put_unit({"02:00:00:00:00:02", "10.77.0.12"}));
  ASSERT_TRUE(
      store->put_wall({"east", {{"02:00:00:00:00:01", 0, 0}, {"02:00:00:00:00:02", 0, 1}}}));
  ASSERT_TRUE(store->put_wall({"west", {{"02:00:00:00:00:01", {}, {}}}}));

  EXPECT_TRUE(store->remove_unit("02:00:00:00:00:01"));
  // The second removal finds nothing and fails.
  EXPECT_FALSE(store->remove_unit("02:00:00:00:00:01"));
  store.reset();

  store = open();
  EXPECT_EQ(shown(ok(store->units())), (Lines{"02:00:00:00:00:02 10.77.0.12"}));
  EXPECT_EQ(shown(ok(store->walls())), (Lines{"east: 02:00:00:00:00:02@0,1", "west:"}));
}

TEST_F(StoreRecords, MalformedRecordsAreRefusedWithAReasonAndNothingStored) {
  std::vector<WallMember> too_many;
  // i runs from 0 to 1024, so there are 1025 members; i / 256 and i % 256 as two hex pairs make
  // each MAC distinct and well formed (i = 300 gives "...:01:2c"), so only the count is at fault.
  for (int i = 0; i <= 1024; ++i) {
    too_many.push_back({QStringLiteral("02:00:00:00:%1:%2")
                            .arg(i / 256, 2, 16, QChar('0'))
                            .arg(i % 256, 2, 16, QChar('0')),
                        {},
                        {}});
  }
  const struct {
    const char* what;
    std::variant<StoredUnit, Wall> record;
  } cases[] = {
      {"short MAC", StoredUnit{"02:00:00:00:00", "10.77.0.11"}},
      {"MAC with dashes", StoredUnit{"02-00-00-00-00-01", "10.77.0.11"}},
      {"MAC not hex", StoredUnit{"02:00:00:00:00:0G", "10.77.0.11"}},
      {"empty address", StoredUnit{"02:00:00:00:00:01", ""}},
      {"address of 256 characters", StoredUnit{"02:00:00:00:00:01", QString(256, 'a')}},
      {"address with a line end", StoredUnit{"02:00:00:00:00:01", "10.77.0.11\n"}},
      {"wall without a name", Wall{"", {}}},
      {"wall name of 65 characters", Wall{QString(65, 'w'), {}}},
      {"wall name with an escape", Wall{"lobby\x1b[2J", {}}},
      {"wall member not a MAC", Wall{"lobby", {{"lobby", {}, {}}}}},
      {"wall member twice",
       Wall{"lobby", {{"02:00:00:00:00:0a", {}, {}}, {"02:00:00:00:00:0A", 1, 1}}}},
      {"wall of 1025 members", Wall{"lobby", too_many}},
  };
  auto store = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The variant picks the call: a unit goes to put_unit, anything else is a Wall and goes to
    // put_wall.
    const StoredUnit* unit = std::get_if<StoredUnit>(&c.record);
    const Result<void> put =
        unit ? store->put_unit(*unit) : store->put_wall(std::get<Wall>(c.record));
    ASSERT_FALSE(put);
    EXPECT_FALSE(put.error().message.isEmpty());
    // After each refused put both lists stay empty, so no part of a refused record is written.
    EXPECT_TRUE(ok(store->units()).empty());
    EXPECT_TRUE(ok(store->walls()).empty());
  }
  // "all" is not a MAC, and remove_unit refuses it with a reason.
  const Result<void> removed = store->remove_unit("all");
  ASSERT_FALSE(removed);
  EXPECT_FALSE(removed.error().message.isEmpty());
}

TEST_F(StoreRecords, TheAlertSettingIsKeptWholeAndABadOneLeavesItAsItWas) {
  auto store = open();
  // A new store has no URLs and a 60 second offline delay.
  EXPECT_TRUE(ok(store->alerts()).urls.isEmpty());
  EXPECT_EQ(ok(store->alerts()).offline_delay_s, 60);
  EXPECT_TRUE(store->put_alerts({{"http://10.77.0.1:9000/hook", "https://a.example/x"}, 5}));
  store.reset();

  store = open();
  const QStringList kept = {"http://10.77.0.1:9000/hook", "https://a.example/x"};
  const struct {
    const char* what;
    AlertSettings settings;
  } refused[] = {
      {"17 URLs", {QStringList(17, "http://a/"), 60}},
      {"a URL of 2049 characters", {{QString(2049, 'a')}, 60}},
      {"a URL with a line end", {{"http://a/\nhttp://b/"}, 60}},
      {"a negative delay", {{}, -1}},
      {"a delay over a day", {{}, 86401}},
  };
  // Each refused setting leaves both the two kept URLs and the delay of 5, so put_alerts applies
  // the whole setting or nothing.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const Result<void> put = store->put_alerts(c.settings);
    ASSERT_FALSE(put);
    EXPECT_FALSE(put.error().message.isEmpty());
    EXPECT_EQ(ok(store->alerts()).urls, kept);
    EXPECT_EQ(ok(store->alerts()).offline_delay_s, 5);
  }
  // No URL at all switches the webhooks off.
  EXPECT_TRUE(store->put_alerts({{}, 60}));
  // The new store reads the empty list back from the file, so an empty list is stored as such.
  store = open();
  EXPECT_TRUE(ok(store->alerts()).urls.isEmpty());
}

TEST_F(StoreRecords, AWriteRefusedWhileAnotherProcessHoldsTheFileIsBusy) {
  auto store = open();
  const Wall wall{"lobby", {{"02:00:00:00:00:01", {}, {}}}};
  // A malformed wall fails with some kind other than Busy, so the Busy check below tells a held
  // lock apart from a refused record.
  const Result<void> bad = store->put_wall({"lobby", {{"not a mac", {}, {}}}});
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().kind, Error::Kind::Busy);
  {
    RawDatabase other(file());
    other.exec("BEGIN IMMEDIATE");  // its write lock, held past the store's busy wait
    const Result<void> held = store->put_wall(wall);
    ASSERT_FALSE(held);
    EXPECT_EQ(held.error().kind, Error::Kind::Busy) << held.error().message.toStdString();
    // The rollback releases the other connection's lock, after which the same wall is accepted.
    other.exec("ROLLBACK");
  }
  EXPECT_TRUE(store->put_wall(wall));
  EXPECT_EQ(ok(store->walls()).size(), 1u);
}

}  // namespace
}  // namespace server
