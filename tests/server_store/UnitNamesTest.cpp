// A unit's name and the preset and wall size last sent to it: kept across a reopening,
// the name cleared by an empty one and left alone when the unit moves, what was sent
// replacing only its own kind, malformed ones refused with nothing stored.
#include <QString>
#include <functional>

#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace server {
namespace {

// Units are keyed by MAC text; a lower-case MAC given to name_unit, such as "02:00:00:00:00:0a",
// comes back from units() upper-cased, as the expected lines show.
const QString kUnit = "02:00:00:00:00:01";
// Sent times are printed as HH:mm, so kMorning shows as 08:00 and kMorning.addSecs(3600) as 09:00.
const QDateTime kMorning(QDate(2026, 12, 13), QTime(8, 0), Qt::UTC);

// "02:00:00:00:00:01 10.77.0.11 [Lobby left] preset 4x2@08:00 size 3x3@09:00"
std::vector<std::string> notes(const std::vector<StoredUnit>& units) {
  // Renders a sent value as "value@HH:mm", or "-" when nothing of that kind was sent; for example
  // "4x2" at kMorning becomes "4x2@08:00".
  const auto sent = [](const std::optional<SentValue>& value) {
    return value ? value->value + '@' + value->at.toString("HH:mm") : QStringLiteral("-");
  };
  std::vector<std::string> lines;
  // One line per stored unit, in the order units() returns them, so the expected lists also check
  // that order.
  for (const StoredUnit& unit : units)
    lines.push_back(
        QStringLiteral("%1 %2 [%3] preset %4 size %5")
            .arg(unit.mac, unit.address, unit.name, sent(unit.preset), sent(unit.wall_size))
            .toStdString());
  return lines;
}

using Lines = std::vector<std::string>;

class StoreUnitNames : public StoreTest {};

TEST_F(StoreUnitNames, ANameAndWhatWasLastSentAreKeptAcrossAReopening) {
  auto store = open();
  // kUnit is put first, but the next call shows that name_unit also succeeds for a MAC that was
  // never put.
  ASSERT_TRUE(store->put_unit({kUnit, "10.77.0.11"}));
  EXPECT_TRUE(store->name_unit({"02:00:00:00:00:0a", "10.77.0.20", "Lobby right"}));  // new
  EXPECT_TRUE(store->name_unit({kUnit, "10.77.0.11", "Lobby left"}));
  // Preset and wall size are separate optional arguments; passing nullopt for one leaves that kind
  // as it was, so both 4x2@08:00 and 3x3@09:00 survive.
  EXPECT_TRUE(store->mark_sent(kUnit, SentValue{"4x2", kMorning}, std::nullopt));
  EXPECT_TRUE(store->mark_sent(kUnit, std::nullopt, SentValue{"3x3", kMorning.addSecs(3600)}));
  EXPECT_TRUE(store->put_unit({kUnit, "10.77.0.31"}));  // moved: keeps its name
  // Assigning a fresh open() replaces the earlier handle, so the reads below see only what was
  // stored.
  store = open();
  EXPECT_EQ(notes(ok(store->units())),
            (Lines{"02:00:00:00:00:01 10.77.0.31 [Lobby left] preset 4x2@08:00 size 3x3@09:00",
                   "02:00:00:00:00:0A 10.77.0.20 [Lobby right] preset - size -"}));

  // The empty name clears the stored one, and it prints as "[]".
  EXPECT_TRUE(store->name_unit({kUnit, "10.77.0.31", ""}));
  // 7200 s after 08:00 is 10:00; the new preset replaces 4x2@08:00, while the wall size stays
  // 3x3@09:00.
  EXPECT_TRUE(store->mark_sent(kUnit, SentValue{"2x2", kMorning.addSecs(7200)}, std::nullopt));
  // This MAC was never put or named; mark_sent still returns true, yet no row for it appears in
  // the lines below.
  EXPECT_TRUE(store->mark_sent("02:00:00:00:00:0b", SentValue{"2x2", kMorning}, std::nullopt));
  store = open();
  EXPECT_EQ(notes(ok(store->units())),
            (Lines{"02:00:00:00:00:01 10.77.0.31 [] preset 2x2@10:00 size 3x3@09:00",
                   "02:00:00:00:00:0A 10.77.0.20 [Lobby right] preset - size -"}));
}

// Every case runs against the same store, and the state is checked after each refusal, so an
// earlier partial write would also show up.
TEST_F(StoreUnitNames, MalformedNamesAndSentValuesAreRefused) {
  const struct {
    const char* what;
    std::function<Result<void>(Store&)> put;
  } cases[] = {
      {"a name of 65 characters",
       [](Store& s) {
         return s.name_unit({kUnit, "10.77.0.11", QString(65, 'n')});
       }},
      {"a name with a line end",
       [](Store& s) {
         return s.name_unit({kUnit, "10.77.0.11", "Lobby\nleft"});
       }},
      {"a name for no MAC",
       [](Store& s) {
         // "lobby" is not MAC text.
         return s.name_unit({"lobby", "10.77.0.11", "Lobby"});
       }},
      {"a name without an address",
       [](Store& s) {
         return s.name_unit({kUnit, "", "Lobby"});
       }},
      {"an empty preset",
       [](Store& s) {
         return s.mark_sent(kUnit, SentValue{"", kMorning}, std::nullopt);
       }},
      {"a wall size of 65 characters",
       [](Store& s) {
         return s.mark_sent(kUnit, std::nullopt, SentValue{QString(65, '3'), kMorning});
       }},
  };
  auto store = open();
  ASSERT_TRUE(store->put_unit({kUnit, "10.77.0.11"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed Result<void> is false, and its error() carries the kind.
    const Result<void> put = c.put(*store);
    ASSERT_FALSE(put);
    EXPECT_EQ(put.error().kind, Error::Kind::BadRequest);
    EXPECT_EQ(notes(ok(store->units())),
              (Lines{"02:00:00:00:00:01 10.77.0.11 [] preset - size -"}));
  }
}

}  // namespace
}  // namespace server
