// What the wall shows, as far as the server knows: each unit's document carries the last
// preset and wall size sent to it through the server, with when, kept in the store; a
// write to a unit, to a wall and a scene's recall all count; a failed write, or one that
// holds neither, leaves it as it was.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "ApiFixture.h"

namespace server_test {
namespace {

const QString kUnit1 = "02:00:00:00:00:01", kUnit2 = "02:00:00:00:00:02";

struct SentCase {
  const char* name;
  QString path;
  QByteArray body;
  QJsonValue preset, wall_size;  // unit 1's last sent afterwards
};

void PrintTo(const SentCase& c, std::ostream* os) { *os << c.name; }

class LastSentWrites : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    fleet.report_steps = true;
    ASSERT_TRUE(store.put_wall({"lobby", {{kUnit1, {}, {}}, {kUnit2, {}, {}}}}));
    ASSERT_TRUE(store.put_scene(
        {"lobby", "evening", {{kUnit1, {"preset=0", "size=2X3"}}, {kUnit2, {"mute=on"}}}}));
  }
  QJsonObject last_sent(const QString& mac) {
    return call("GET", "/api/v1/units/" + mac).json()["last_sent"].toObject();
  }
};

class LastSent : public LastSentWrites, public ::testing::WithParamInterface<SentCase> {};

TEST_P(LastSent, IsWhatTheLastWriteSentOfThePresetAndWallSize) {
  const SentCase& c = GetParam();
  const QJsonObject never{{"preset", QJsonValue()},
                          {"at", QJsonValue()},
                          {"wall_size", QJsonValue()},
                          {"wall_size_at", QJsonValue()}};
  EXPECT_EQ(last_sent(kUnit1), never);
  const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
  const Answer answer = call("POST", c.path, c.body);
  ASSERT_TRUE(answer.status == 200 || answer.status == 502) << answer.body.toStdString();
  const QJsonObject sent = last_sent(kUnit1);
  EXPECT_EQ(sent["preset"], c.preset);
  EXPECT_EQ(sent["wall_size"], c.wall_size);
  for (const auto& [value, at] : {std::pair{"preset", "at"}, {"wall_size", "wall_size_at"}}) {
    if (sent[value].isNull()) {
      EXPECT_TRUE(sent[at].isNull()) << at;
      continue;
    }
    const QDateTime when = QDateTime::fromString(sent[at].toString(), Qt::ISODateWithMs);
    EXPECT_TRUE(when > before && when <= QDateTime::currentDateTimeUtc()) << at;
  }
  // Kept in the store, so that the next start shows it too.
  const StoredUnit& kept = store.stored[0];
  EXPECT_EQ(kept.preset ? QJsonValue(kept.preset->value) : QJsonValue(), c.preset);
  EXPECT_EQ(kept.wall_size ? QJsonValue(kept.wall_size->value) : QJsonValue(), c.wall_size);
  EXPECT_EQ(last_sent("02:00:00:00:00:03")["wall_size"], QJsonValue());  // of no wall
}

INSTANTIATE_TEST_SUITE_P(
    Api, LastSent,
    ::testing::Values(
        SentCase{"APresetToTheUnitByCaption", "/api/v1/units/" + kUnit1 + "/settings",
                 R"({"settings": ["preset=4x2", "bezel=on"]})", "4x2", QJsonValue()},
        SentCase{"APresetByNumberShownByCaption", "/api/v1/units/" + kUnit1 + "/settings",
                 R"({"settings": ["preset=9"]})", "4x2", QJsonValue()},
        SentCase{"AWallSizeToTheWall", "/api/v1/walls/lobby/settings",
                 R"({"settings": ["size=3x3"]})", QJsonValue(), "3x3"},
        SentCase{
            "BothByASceneRecall", "/api/v1/walls/lobby/scenes/evening/recall", {}, "1x1", "2x3"},
        SentCase{"NeitherInTheWrite", "/api/v1/units/" + kUnit1 + "/settings",
                 R"({"settings": ["mute=on"]})", QJsonValue(), QJsonValue()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LastSentWrites, AFailedOneLeavesItAsItWas) {
  fleet.failing[kUnit1] = "the unit is offline";
  EXPECT_EQ(call("POST", "/api/v1/units/" + kUnit1 + "/settings", R"({"settings": ["preset=4x2"]})")
                .status,
            200);
  EXPECT_TRUE(last_sent(kUnit1)["preset"].isNull());
  EXPECT_FALSE(store.stored[0].preset);
}

}  // namespace
}  // namespace server_test
