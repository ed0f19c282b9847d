// A wall's layout and its scenes: the layout's size and its members' places kept with the
// wall, a bad layout refused; scenes kept by wall and name, replaced whole, removed one by
// one or with their wall, and refused when malformed or of no stored wall.
#include <QString>

#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace server {
namespace {

using Lines = std::vector<std::string>;

// The two unit MACs, already in upper case as scenes require.
const QString kUnit1 = "02:00:00:00:00:01", kUnit2 = "02:00:00:00:00:02";
// One fixed save time, so a scene's saved value can be compared exactly after reopening.
const QDateTime kSaved(QDate(2026, 12, 13), QTime(18, 0), Qt::UTC);

// "lobby/evening: 02:00:00:00:00:01 power=on preset=4x2; 02:00:00:00:00:02 brightness.A=40"
std::vector<std::string> shown(const std::vector<Scene>& scenes) {
  // Each scene makes one line: wall/name, then for each unit its key and its settings joined by
  // spaces, units separated by "; ".
  std::vector<std::string> lines;
  for (const Scene& scene : scenes) {
    QStringList units;
    for (auto it = scene.settings.begin(); it != scene.settings.end(); ++it)
      units << it.key() + ' ' + it.value().join(' ');
    lines.push_back((scene.wall + '/' + scene.name + ": " + units.join("; ")).toStdString());
  }
  return lines;
}

class StoreScenes : public StoreTest {};

// A wall put without a layout reads back 0 rows and 0 columns; lobby keeps its 2 by 3 layout and
// each member's place or "-".
TEST_F(StoreScenes, AWallKeepsItsLayoutAndItsMembersPlaces) {
  auto store = open();
  ASSERT_TRUE(store->put_wall({"lobby", {{kUnit1, 1, 2}, {kUnit2, {}, {}}}, 2, 3}));
  ASSERT_TRUE(store->put_wall({"atrium", {{kUnit1, {}, {}}}}));
  store = open();
  const std::vector<Wall> walls = ok(store->walls());
  ASSERT_EQ(walls.size(), 2u);
  // walls[0] is atrium because walls list by name.
  EXPECT_EQ(std::pair(walls[0].rows, walls[0].columns), std::pair(0, 0));
  EXPECT_EQ(std::pair(walls[1].rows, walls[1].columns), std::pair(2, 3));
  EXPECT_EQ(shown(walls), (Lines{"atrium: 02:00:00:00:00:01@-,-",
                                 "lobby: 02:00:00:00:00:01@1,2 02:00:00:00:00:02@-,-"}));
}

// Each case breaks one layout rule; rows and columns count from 0, so column 3 lies outside 3
// columns, a row needs a column, and one cell takes one member.
TEST_F(StoreScenes, ABadLayoutIsRefusedAndTheWallLeftAsItWas) {
  const struct {
    const char* what;
    Wall wall;
  } cases[] = {
      {"16 rows", {"lobby", {}, 16, 1}},
      {"no columns", {"lobby", {}, 2, 0}},
      {"a place outside the layout", {"lobby", {{kUnit1, 0, 3}}, 2, 3}},
      {"a row without a column", {"lobby", {{kUnit1, 1, {}}}, 2, 3}},
      {"two members in one cell", {"lobby", {{kUnit1, 1, 1}, {kUnit2, 1, 1}}, 2, 3}},
  };
  auto store = open();
  // Lobby starts as 1 by 1 with one member at 0,0, and every refused put must leave it that way.
  ASSERT_TRUE(store->put_wall({"lobby", {{kUnit1, 0, 0}}, 1, 1}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<void> put = store->put_wall(c.wall);
    ASSERT_FALSE(put);
    // Each refusal is a BadRequest, not some other failure kind.
    EXPECT_EQ(put.error().kind, Error::Kind::BadRequest);
    EXPECT_EQ(shown(ok(store->walls())), (Lines{"lobby: 02:00:00:00:00:01@0,0"}));
  }
}

TEST_F(StoreScenes, AreKeptByWallAndNameAndGoWithTheirWall) {
  auto store = open();
  ASSERT_TRUE(store->put_wall({"lobby", {{kUnit1, {}, {}}, {kUnit2, {}, {}}}}));
  ASSERT_TRUE(store->put_wall({"atrium", {{kUnit1, {}, {}}}}));
  EXPECT_TRUE(
      store->put_scene({"lobby",
                        "evening",
                        {{kUnit1, {"power=on", "preset=4x2"}}, {kUnit2, {"brightness.A=40"}}},
                        kSaved}));
  EXPECT_TRUE(store->put_scene({"lobby", "dark", {{kUnit1, {"power=off"}}}, kSaved}));
  EXPECT_TRUE(store->put_scene({"atrium", "evening", {{kUnit1, {"mute=on"}}}, kSaved}));
  // Putting lobby/dark again replaces its settings whole: the first unit's power=off is gone and
  // only the second unit's remains.
  EXPECT_TRUE(store->put_scene({"lobby", "dark", {{kUnit2, {"power=off"}}}, kSaved}));  // whole
  store = open();
  // Scenes list by name, so dark comes before evening.
  EXPECT_EQ(shown(ok(store->scenes("lobby"))),
            (Lines{"lobby/dark: 02:00:00:00:00:02 power=off",
                   "lobby/evening: 02:00:00:00:00:01 power=on preset=4x2; "
                   "02:00:00:00:00:02 brightness.A=40"}));
  // front() is dark, whose saved time reads back equal to the one stored.
  EXPECT_EQ(ok(store->scenes("lobby")).front().saved, kSaved);

  EXPECT_TRUE(store->remove_scene("lobby", "dark"));
  const Result<void> again = store->remove_scene("lobby", "dark");
  ASSERT_FALSE(again);
  // A second removal of the same scene reports NotFound.
  EXPECT_EQ(again.error().kind, Error::Kind::NotFound);
  EXPECT_TRUE(store->remove_wall("lobby"));
  // Removing the wall removed its scenes, while atrium's scene of the same name "evening" stays.
  EXPECT_TRUE(ok(store->scenes("lobby")).empty());
  EXPECT_EQ(shown(ok(store->scenes("atrium"))),
            (Lines{"atrium/evening: 02:00:00:00:00:01 mute=on"}));
}

// Each case is refused with its own kind, and no scene is stored for its wall; a lower-case MAC is
// refused as a scene key though units accept one.
TEST_F(StoreScenes, AMalformedSceneOrOneOfNoWallIsRefused) {
  const struct {
    const char* what;
    Scene scene;
    Error::Kind kind;
  } cases[] = {
      {"no name", {"lobby", "", {{kUnit1, {"power=on"}}}}, Error::Kind::BadRequest},
      {"a name with a tab",
       {"lobby", "eve\tning", {{kUnit1, {"power=on"}}}},
       Error::Kind::BadRequest},
      {"a MAC in lower case",
       {"lobby", "evening", {{"02:00:00:00:00:0a", {"power=on"}}}},
       Error::Kind::BadRequest},
      {"a key that is no MAC",
       {"lobby", "evening", {{"lobby", {"power=on"}}}},
       Error::Kind::BadRequest},
      {"65 settings for a unit",
       {"lobby", "evening", {{kUnit1, QStringList(65, "power=on")}}},
       Error::Kind::BadRequest},
      {"a setting of 65 characters",
       {"lobby", "evening", {{kUnit1, {QString(65, 'x')}}}},
       Error::Kind::BadRequest},
      {"no such wall", {"atrium", "evening", {{kUnit1, {"power=on"}}}}, Error::Kind::NotFound},
  };
  auto store = open();
  ASSERT_TRUE(store->put_wall({"lobby", {{kUnit1, {}, {}}}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<void> put = store->put_scene(c.scene);
    ASSERT_FALSE(put);
    EXPECT_EQ(put.error().kind, c.kind);
    // For "no such wall" this reads atrium, which has no stored wall and gives an empty list.
    EXPECT_TRUE(ok(store->scenes(c.scene.wall)).empty());
  }
}

}  // namespace
}  // namespace server
