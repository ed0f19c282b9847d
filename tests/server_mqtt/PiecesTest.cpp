// The MQTT pieces that need no broker: which topics are commands and for what, how a
// command's payload is read (the API's checks, the JSON form's fields, its age), how a
// wall's members agree on a value, and the order and coalescing of the send lanes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>

#include "server/mqtt/Commands.h"
#include "server/mqtt/Pacer.h"
#include "server/mqtt/Topics.h"
#include "server/mqtt/WallState.h"

namespace server {
namespace {

TEST(MqttTopics, ReadTheUnitOrWallAndTheSettingOfACommandAndNothingElse) {
  // Topics of site "north", with configs under the "homeassistant" prefix.
  const Topics topics(QStringLiteral("north"), QStringLiteral("homeassistant"));
  const struct {
    const char* topic;
    const char* mac;  // empty: none
    const char* wall;
    const char* setting;
    bool command;
  } cases[] = {
      {"mosaicore/north/unit/0200000000ab/set/power", "02:00:00:00:00:AB", "", "power", true},
      {"mosaicore/north/unit/0200000000ab/set", "02:00:00:00:00:AB", "", "", true},
      {"mosaicore/north/wall/lobby/set/preset", "", "lobby", "preset", true},
      {"mosaicore/north/wall/lobby/set", "", "lobby", "", true},
      {"mosaicore/south/unit/0200000000ab/set/power", "", "", "", false},
      {"mosaicore/north/unit/0200000000ab/state", "", "", "", false},
      {"mosaicore/north/unit/02000000ab/set/power", "", "", "", false},
      {"mosaicore/north/unit/0200000000zz/set/power", "", "", "", false},
      {"mosaicore/north/unit/0200000000ab/set/power/extra", "", "", "", false},
      {"mosaicore/north/lamp/x/set/power", "", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic);
    const std::optional<SetTopic> read = topics.read_set(QString::fromLatin1(c.topic));
    ASSERT_EQ(read.has_value(), c.command);
    if (!read) continue;
    EXPECT_EQ(read->mac ? read->mac->text() : QString(), QString::fromLatin1(c.mac));
    EXPECT_EQ(read->wall, QString::fromLatin1(c.wall));
    EXPECT_EQ(read->setting, QString::fromLatin1(c.setting));
  }
  // Yields the object id only for this site's node, mosaicore_north; another site's config gives
  // an empty string.
  EXPECT_EQ(topics.config_object("homeassistant/switch/mosaicore_north/0200000000ab_power/config"),
            "0200000000ab_power");
  EXPECT_EQ(topics.config_object("homeassistant/switch/mosaicore_south/0200000000ab_power/config"),
            "");
}

TEST(MqttCommands, AreReadAsStrictlyAsTheApiReadsARequest) {
  // A fixed clock, so the ages of the time fields below are exact.
  const QDateTime now = QDateTime::fromString("2026-12-13T10:00:00Z", Qt::ISODate);
  const struct {
    const char* setting;
    const char* payload;
    const char* settings;  // joined by spaces when good
    const char* error;     // a part of it when bad
  } cases[] = {
      {"preset", "4x2", "preset=4x2", ""},
      {"wall-reset", "", "wall-reset", ""},
      {"power", "", "", "power needs a value"},
      {"brightness.A", "101", "", "bad value \"101\""},
      {"", R"({"settings": ["power=on", "mute=off"], "transaction": 3})", "power=on mute=off", ""},
      {"", R"({"settings": ["power=on"], "time": "2026-12-13T09:59:31Z"})", "power=on", ""},
      {"", R"({"settings": ["power=on"], "time": "2026-12-13T09:59:29Z"})", "", "older than 30 s"},
      {"", R"({"settings": ["power=on"], "time": "yesterday"})", "", "ISO 8601"},
      {"", R"({"settings": []})", "", "\"settings\" is empty"},
      {"", R"({"settings": "power=on"})", "", "must be a list"},
      {"", R"({"settings": ["power=on"], "transaction": {"a": 1}})", "", "\"transaction\""},
      {"", R"(["power=on"])", "", "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.payload);
    const MqttCommand command = read_command(QString::fromLatin1(c.setting), c.payload, now, 30);
    EXPECT_TRUE(command.error.contains(QString::fromLatin1(c.error)))
        << command.error.toStdString();
    // A case with an empty error must read with no error at all.
    EXPECT_EQ(command.error.isEmpty(), !*c.error);
    QStringList settings;
    for (const std::string& setting : command.settings) settings << QString::fromStdString(setting);
    EXPECT_EQ(settings.join(' '), QString::fromLatin1(c.settings));
  }
  // One byte over kLargestCommand is refused for size.
  EXPECT_TRUE(read_command("power", QByteArray(kLargestCommand + 1, 'o'), now, 30)
                  .error.contains("larger than"));
}

// A member's state with its MAC, online flag and read values.
UnitState member(const char* mac, bool online, const std::vector<settings::Value>& values) {
  UnitState unit;
  unit.mac = QString::fromLatin1(mac);
  unit.online = online;
  unit.values = values;
  return unit;
}

TEST(MqttWallState, CountsMembersOnlineAndShowsOnlyTheValuesTheyAgreeOn) {
  const Wall wall{"lobby",
                  {{"02:00:00:00:00:01", {}, {}},
                   {"02:00:00:00:00:02", {}, {}},
                   {"02:00:00:00:00:03", {}, {}}}};
  // The third member has no state at all, yet counts among the wall's units.
  const QJsonObject state = wall_state(
      wall, {member("02:00:00:00:00:01", true, {{"power", "on"}, {"brightness.A", "50", true}}),
             member("02:00:00:00:00:02", false, {{"power", "on"}, {"brightness.A", "60", true}})});
  EXPECT_EQ(state.value("name"), "lobby");
  EXPECT_EQ(state.value("units"), 3);
  EXPECT_EQ(state.value("online"), 1);
  // Power is "on" for both members with a state, the offline one included; brightness is 50
  // against 60, so it is left out.
  EXPECT_EQ(state.value("values").toObject(), (QJsonObject{{"power", "on"}}));
}

// Lets events run until `done` holds or the guard ends.
bool pump_until(const std::function<bool()>& done) {
  // Ten seconds at most, after which the last check of done() is returned.
  const QDeadlineTimer guard(10000);
  while (!done() && !guard.hasExpired()) {
    // A fresh loop for each 20 ms slice lets the pacer's timers and queued events run between
    // checks.
    QEventLoop pause;
    QTimer::singleShot(20, &pause, &QEventLoop::quit);
    pause.exec();
  }
  return done();
}

TEST(MqttPacer, SendsPromptThenDiscoveryThenStatesAndOnlyTheLatestOfATopic) {
  QStringList sent;
  Pacer pacer([&](const MqttMessage& m) { sent << m.topic + '=' + m.payload; }, 2);
  // With nothing waiting, the first message goes out straight away.
  pacer.add(Pacer::Lane::State, {"s1", "old"});  // a quiet link sends it at once
  pacer.add(Pacer::Lane::State, {"s2", "old"});
  pacer.add(Pacer::Lane::Discovery, {"c1", "a"});
  pacer.add(Pacer::Lane::State, {"s2", "new"});
  pacer.add(Pacer::Lane::Prompt, {"p1", "x"});
  pacer.add(Pacer::Lane::Prompt, {"p1", "y"});
  ASSERT_TRUE(pump_until([&] { return pacer.waiting() == 0; }));
  // s1 went at once; then both prompt messages, which are not merged although they share a topic;
  // then the discovery config; then only the latest value of s2.
  EXPECT_EQ(sent, (QStringList{"s1=old", "p1=x", "p1=y", "c1=a", "s2=new"}));
}

}  // namespace
}  // namespace server

int main(int argc, char** argv) {
  // Qt's default event dispatcher, since these tests need no broker or server.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
