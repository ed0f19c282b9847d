// mosaicore-server on an MQTT broker, against wallsim and Debian's mosquitto inside the
// private network: Home Assistant's discovery configs for one unit as the golden file
// gives them, the site's birth, will and re-announce, commands carried out or refused
// with their results, retained commands ignored, removed units' configs cleared, a
// wall's state and command, a unit's rename and a wall's scenes, read-only and without
// discovery, a broker that refuses a password or whose certificate does not verify, and a
// broker restart.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <memory>

#include "Broker.h"
#include "ServerFixture.h"
#include "protocol/control/Commands.h"

namespace {

// Topic prefixes of site "main" and of unit 02:00:00:00:00:01, written as twelve lowercase hex
// digits.
const QString kSite = QStringLiteral("mosaicore/main/");
const QString kUnit = kSite + "unit/020000000001/";
const QString kStatus = kSite + "status";

// Bad JSON, a non-object, or the empty payload of a wait that reached its guard all give an empty
// object, which the tests check with isEmpty().
QJsonObject object_of(const QByteArray& payload) {
  return QJsonDocument::fromJson(payload).object();
}

// Every test gets a fresh broker on kBrokerPort, started in SetUp; the ASSERT there stops a test
// whose broker never took connections.
class MqttTest : public ServerTest {
 protected:
  void SetUp() override { ASSERT_TRUE(broker.start()); }
  // Wallsim's units and the server on the broker with `arguments` more.
  void start_site(int units, const QStringList& arguments = {}) {
    QJsonArray rows;
    for (int i = 0; i < units; ++i) rows.append(unit_json(i));
    start_wall(rows, QStringList{"--mqtt-url", broker.url()} + arguments);
  }
  // The events of kind mqtt that the history holds, as texts.
  QStringList mqtt_events() const {
    QStringList texts;
    for (const QJsonValue& event : get("/api/v1/events?kind=mqtt&limit=1000").array())
      texts << event.toObject().value("text").toString();
    return texts;
  }
  // True once the joined event texts hold `part`, checked again and again through eventually.
  bool mqtt_event(const QString& part) const {
    return eventually([&] { return mqtt_events().join('\n').contains(part); });
  }

  Broker broker;
};

TEST_F(MqttTest, DiscoveryConfigsOfOneUnitAreTheGoldenOnes) {
  // Made before the site starts, so it sees every config from the first one published.
  Watcher configs(QStringLiteral("homeassistant/+/mosaicore_main/+/config"));
  ASSERT_NO_FATAL_FAILURE(start_site(1));
  // The last of the unit's configs in the order they go out, made once its firmware was read
  // and discovery had given its description (which may come after the status read).
  ASSERT_FALSE(
      configs
          .wait_containing("homeassistant/binary_sensor/mosaicore_main/020000000001_online/config",
                           "\"name\":\"Unit 1\",\"sw_version\"")
          .topic.isEmpty());
  QJsonObject got;
  for (const Seen& message : configs.seen()) {
    QByteArray payload = message.payload;
    // The server's version is replaced by a fixed word so that the golden file does not change
    // with every release.
    payload.replace(QByteArray("\"" SERVER_VERSION "\""), "\"VERSION\"");
    // insert replaces an earlier value, so a topic published more than once is compared by its
    // latest config.
    got.insert(message.topic, object_of(payload));
  }
  QFile golden(QStringLiteral(GOLDEN_DIR "/discovery.json"));
  // With MQTT_GOLDEN_WRITE set the test rewrites the golden file from what it got and compares
  // nothing.
  if (qEnvironmentVariableIsSet("MQTT_GOLDEN_WRITE")) {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
    golden.write(QJsonDocument(got).toJson());
    return;
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QJsonObject want = QJsonDocument::fromJson(golden.readAll()).object();
  // Keys are compared first, so a missing or extra topic is reported on its own before the
  // per-topic differences.
  EXPECT_EQ(got.keys(), want.keys());
  for (const QString& topic : want.keys())
    EXPECT_EQ(got.value(topic), want.value(topic)) << topic.toStdString();
}

TEST_F(MqttTest, BirthThenReannounceWhenHomeAssistantComesOnline) {
  Watcher site;
  ASSERT_NO_FATAL_FAILURE(start_site(1));
  EXPECT_FALSE(site.wait_for(kStatus, "online").topic.isEmpty());
  ASSERT_FALSE(site.wait_for(kUnit + "state").topic.isEmpty());
  EXPECT_EQ(site.wait_for(kUnit + "availability").payload, "online");
  // wait_for returns the earliest state message, the same one matched two lines above.
  EXPECT_TRUE(object_of(site.wait_for(kUnit + "state").payload).value("online").toBool());

  // Retained ones come at once to a new subscriber; the re-announce comes live.
  Watcher again;
  // Retained 1 accepts only the copy the broker delivers on subscribing.
  ASSERT_TRUE(again.wait_for(kStatus, "online", 1).retained);
  ASSERT_TRUE(publish("homeassistant/status", "online"));
  // Retained 0 skips the retained copy already seen, so only the republish after Home Assistant's
  // "online" matches.
  EXPECT_FALSE(again.wait_for(kStatus, "online", 0).topic.isEmpty());
  EXPECT_FALSE(
      again.wait_for("homeassistant/switch/mosaicore_main/020000000001_power/config", {}, 0)
          .topic.isEmpty());
  EXPECT_FALSE(again.wait_for(kUnit + "state", {}, 0).topic.isEmpty());
}

TEST_F(MqttTest, TheWillSaysOfflineAfterAKill) {
  Watcher site(kStatus);
  ASSERT_NO_FATAL_FAILURE(start_site(1));
  ASSERT_FALSE(site.wait_for(kStatus, "online").topic.isEmpty());
  // The client ends without an MQTT DISCONNECT, so the broker publishes the will it registered.
  server.kill();
  EXPECT_FALSE(site.wait_for(kStatus, "offline").topic.isEmpty());
}

// One command published on a unit's topic, with the result expected on its result topic.
struct CommandCase {
  const char* name;
  const char* leaf;  // after .../unit/<mac12>/
  const char* payload;
  bool ok;
  const char* error_part;  // in the result's error when not ok
  // Expected echo of the payload's transaction, Null when the payload has none.
  QJsonValue transaction;
};

class MqttCommandTest : public MqttTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(MqttCommandTest, IsAnsweredOnTheResultTopic) {
  const CommandCase& c = GetParam();
  Watcher results(kUnit + "result");
  ASSERT_NO_FATAL_FAILURE(start_site(1));
  // Count of lines unit 0 has received before the command, so growth afterwards is put down to
  // this command.
  const int before = int(received(0).size());
  ASSERT_TRUE(publish(kUnit + c.leaf, c.payload));
  const QJsonObject result = object_of(results.wait_for(kUnit + "result").payload);
  ASSERT_FALSE(result.isEmpty());
  EXPECT_EQ(result.value("ok").toBool(), c.ok) << result.value("error").toString().toStdString();
  EXPECT_EQ(result.value("transaction"), c.transaction);
  if (c.ok) {
    EXPECT_GT(received(0).size(), before);  // carried out on the unit, read back
    EXPECT_EQ(result.value("settings").toArray().first().toObject().value("state"), "confirmed");
  } else {
    EXPECT_TRUE(result.value("error").toString().contains(c.error_part))
        << result.value("error").toString().toStdString();
    EXPECT_EQ(received(0).size(), before);
  }
  // Only checks that the inbound message counter is exported, not its value.
  EXPECT_TRUE(get("/metrics").body.contains("mosaicore_mqtt_messages_total{direction=\"in\"} "));
}

// Each case's name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Commands, MqttCommandTest,
    ::testing::Values(
        CommandCase{"OneSetting", "set/mute", "on", true, "", QJsonValue::Null},
        CommandCase{"JsonWithTransaction", "set",
                    R"({"settings": ["bezel-h=20"], "transaction": "t-1"})", true, "", "t-1"},
        CommandCase{"ValueOutOfRange", "set/brightness.A", "101", false, "bad value",
                    QJsonValue::Null},
        CommandCase{"UnknownSetting", "set/colour", "red", false, "unknown setting",
                    QJsonValue::Null},
        CommandCase{"NotJson", "set", "power off", false, "not a JSON object", QJsonValue::Null},
        CommandCase{"UnknownField", "set", R"({"settings": ["power=on"], "at": 1})", false,
                    "unknown field", QJsonValue::Null},
        CommandCase{
            "TooOld", "set",
            R"({"settings": ["power=off"], "transaction": 7, "time": "2020-01-01T00:00:00Z"})",
            false, "older than 30 s", 7}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST_F(MqttTest, ARetainedCommandIsIgnored) {
  // Published and retained before the server exists, so the server gets it as retained when it
  // subscribes.
  ASSERT_TRUE(publish(kUnit + "set/power", "off", true));
  start_wall(QJsonArray{unit_json(0)}, {"--mqtt-url", broker.url()});
  EXPECT_TRUE(mqtt_event("ignored a retained command on " + kUnit + "set/power"));
  // The unit must not have received the power-off line that the command would have sent.
  EXPECT_FALSE(received(0).contains(QString::fromStdString(mosaic::set_power(false))));
}

TEST_F(MqttTest, AnOfflineUnitsCommandIsRefusedNotQueued) {
  Watcher unit(kUnit + "#");
  ASSERT_NO_FATAL_FAILURE(start_site(1));
  // With the simulator reset, the unit is expected to go offline before the command is sent.
  wallsim.reset();
  ASSERT_FALSE(unit.wait_for(kUnit + "availability", "offline").topic.isEmpty());
  ASSERT_TRUE(publish(kUnit + "set/power", "off"));
  const QJsonObject result = object_of(unit.wait_for(kUnit + "result").payload);
  EXPECT_FALSE(result.value("ok").toBool());
  // Refused at once with "offline" rather than kept until the unit comes back.
  EXPECT_EQ(result.value("error"), "offline");
}

TEST_F(MqttTest, ConfigsOfUnitsNoLongerKnownAreCleared) {
  const QString stale = "homeassistant/switch/mosaicore_main/020000000099_power/config";
  const QString power = "homeassistant/switch/mosaicore_main/020000000001_power/config";
  // A retained config of unit 020000000099, which the site does not have.
  ASSERT_TRUE(publish(stale, R"({"name": "Power"})", true));
  Watcher configs(QStringLiteral("homeassistant/#"));
  start_wall(QJsonArray{unit_json(0)}, {"--mqtt-url", broker.url()});
  // Retained 0 and an empty payload: the live clearing message the server sends at start, not the
  // retained original.
  EXPECT_FALSE(configs.wait_for(stale, "", 0).topic.isEmpty());  // at start
  ASSERT_FALSE(configs.wait_for(power).topic.isEmpty());
  // Removing the unit through the API must clear its configs in the same way.
  ASSERT_EQ(http("DELETE", "/api/v1/units/02:00:00:00:00:01", admin).status, 204);
  EXPECT_FALSE(configs.wait_for(power, "", 0).topic.isEmpty());  // on removal
}

TEST_F(MqttTest, AWallShowsItsMembersAndCarriesOutACommandOnEachUntilRemoved) {
  const QString wall = kSite + "wall/lobby/";
  const QString power = "homeassistant/switch/mosaicore_main/wall_lobby_power/config";
  Watcher topics(wall + "#");
  Watcher config(power);
  ASSERT_NO_FATAL_FAILURE(start_site(2));
  ASSERT_EQ(http("PUT", "/api/v1/walls/lobby", admin,
                 json_body({{"units", QJsonArray{unit_mac(0), unit_mac(1)}}}))
                .status,
            200);
  // Waits for the state with both members online; earlier states may count fewer.
  const QJsonObject state =
      object_of(topics.wait_containing(wall + "state", "\"online\":2").payload);
  EXPECT_EQ(state.value("units"), 2);
  // Both simulated units report power on, so the wall shows that value.
  EXPECT_EQ(state.value("values").toObject().value("power"), "on");  // both agree
  EXPECT_EQ(topics.wait_for(wall + "availability").payload, "online");

  ASSERT_TRUE(publish(wall + "set", R"({"settings": ["mute=on"], "transaction": "w-1"})"));
  const QJsonObject result = object_of(topics.wait_for(wall + "result").payload);
  EXPECT_TRUE(result.value("ok").toBool());
  EXPECT_EQ(result.value("transaction"), "w-1");
  // One result per member of the wall.
  EXPECT_EQ(result.value("results").toArray().size(), 2);
  EXPECT_FALSE(topics.wait_containing(wall + "state", "\"mute\":\"on\"").topic.isEmpty());
  EXPECT_EQ(object_of(config.wait_for(power).payload).value("command_topic"), wall + "set/power");

  ASSERT_EQ(http("DELETE", "/api/v1/walls/lobby", admin).status, 204);
  // Removing the wall clears its config and state with empty payloads.
  EXPECT_FALSE(config.wait_for(power, "").topic.isEmpty());
  EXPECT_FALSE(topics.wait_for(wall + "state", "").topic.isEmpty());
}

TEST_F(MqttTest, ARenamedUnitsDeviceTakesItsName) {
  const QString power = "homeassistant/switch/mosaicore_main/020000000001_power/config";
  Watcher configs(power);
  ASSERT_NO_FATAL_FAILURE(start_site(1));
  // Waits for the config made after the firmware was read, so the renamed config below cannot be
  // mistaken for an earlier one.
  ASSERT_FALSE(configs.wait_containing(power, "\"sw_version\"").topic.isEmpty());
  ASSERT_EQ(
      http("PUT", "/api/v1/units/02:00:00:00:00:01", admin, json_body({{"name", "Lobby left"}}))
          .status,
      200);
  const QJsonObject config = object_of(configs.wait_containing(power, "Lobby left").payload);
  EXPECT_EQ(config.value("device").toObject().value("name"), "Lobby left");
}

TEST_F(MqttTest, AWallsSceneIsRecalledByNameAndOfferedAsASelect) {
  const QString wall = kSite + "wall/lobby/";
  const QString select = "homeassistant/select/mosaicore_main/wall_lobby_scene/config";
  Watcher topics(wall + "result");
  Watcher config(select);
  ASSERT_NO_FATAL_FAILURE(start_site(2));
  ASSERT_EQ(http("PUT", "/api/v1/walls/lobby", admin,
                 json_body({{"units", QJsonArray{unit_mac(0), unit_mac(1)}}}))
                .status,
            200);
  const QJsonArray mute{"mute=on"};
  ASSERT_EQ(http("PUT", "/api/v1/walls/lobby/scenes/evening", admin,
                 json_body({{"settings", QJsonObject{{unit_mac(0), mute}, {unit_mac(1), mute}}}}))
                .status,
            200);
  // A scene saved through the API is offered at once.
  const QJsonObject offered = object_of(config.wait_containing(select, "evening").payload);
  // Only the scene saved above is offered.
  EXPECT_EQ(offered.value("options"), QJsonArray{"evening"});
  EXPECT_EQ(offered.value("command_topic"), wall + "set/scene");

  const struct {
    QByteArray payload;
    // Needed because the watcher keeps every result and each wait scans from the first, so without
    // a distinct part the second recall would match the first recall's result.
    QByteArray in_result;  // a part of the result that tells it from the others
    bool ok;
  } recalls[] = {{"evening", "\"ok\":true", true},
                 {"morning", "unknown scene", false},
                 {"", "printable characters", false}};
  for (const auto& recall : recalls) {
    SCOPED_TRACE(recall.payload.toStdString());
    const int before = int(received(0).size());
    ASSERT_TRUE(publish(wall + "set/scene", recall.payload));
    const QJsonObject result =
        object_of(topics.wait_containing(wall + "result", recall.in_result).payload);
    ASSERT_FALSE(result.isEmpty());
    EXPECT_EQ(result.value("ok").toBool(), recall.ok);
    // Two results on success, one for each member; none when refused.
    EXPECT_EQ(result.value("results").toArray().size(), recall.ok ? 2 : 0);
    // Lines reach unit 0 only when the recall succeeds.
    EXPECT_EQ(received(0).size() > before, recall.ok);
  }
}

struct OptionCase {
  const char* name;
  const char* option;
  // Null: the option is passed without a value.
  const char* value;  // none when null
  bool configs;       // Home Assistant's configs published
  bool commands;      // commands taken
};

class MqttOptionTest : public MqttTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(MqttOptionTest, PublishesAndTakesCommandsAsItSays) {
  const OptionCase& c = GetParam();
  Watcher all;
  QStringList arguments{c.option};
  // The option is passed alone or with its value, after --mqtt-url.
  if (c.value) arguments << c.value;
  ASSERT_NO_FATAL_FAILURE(start_site(1, arguments));
  // The state goes out after every config.
  ASSERT_FALSE(all.wait_for(kUnit + "state").topic.isEmpty());
  const std::vector<Seen> seen = all.seen();
  EXPECT_EQ(std::any_of(seen.begin(), seen.end(),
                        [](const Seen& m) { return m.topic.startsWith("homeassistant/"); }),
            c.configs);
  const int before = int(received(0).size());
  ASSERT_TRUE(publish(kUnit + "set/mute", "on"));
  // Read-only: nothing subscribes to the set topics, so nothing answers.
  const Seen result = all.wait_for(kUnit + "result", {}, -1, c.commands ? 20000 : 3000);
  EXPECT_EQ(!result.topic.isEmpty(), c.commands);
  EXPECT_EQ(received(0).size() > before, c.commands);
}

INSTANTIATE_TEST_SUITE_P(
    Options, MqttOptionTest,
    ::testing::Values(OptionCase{"ReadOnly", "--mqtt-readonly", nullptr, true, false},
                      OptionCase{"DiscoveryOff", "--ha-discovery", "off", false, true}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

struct PasswordCase {
  const char* name;
  const char* password;
  bool taken;
};

class MqttPasswordTest : public MqttTest, public ::testing::WithParamInterface<PasswordCase> {
 protected:
  // A second broker on the next port, for user "site" and password "right"; the fixture's own
  // broker still starts in SetUp.
  Broker guarded{kBrokerPort + 1, QStringLiteral("site"), QStringLiteral("right")};
};

TEST_P(MqttPasswordTest, TheBrokerTakesOnlyTheRightOne) {
  ASSERT_TRUE(guarded.start());
  start_wall(QJsonArray{unit_json(0)},
             {"--mqtt-url", guarded.url(), "--mqtt-user", "site", "--mqtt-password-file",
              guarded.password_file(GetParam().password)});
  EXPECT_TRUE(mqtt_event(GetParam().taken ? "connected to the broker"
                                          : "Connection Refused: not authorised"))
      << mqtt_events().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Passwords, MqttPasswordTest,
                         ::testing::Values(PasswordCase{"Right", "right", true},
                                           PasswordCase{"Wrong", "wrong", false}),
                         [](const ::testing::TestParamInfo<PasswordCase>& info) {
                           return info.param.name;
                         });

struct TlsCase {
  const char* name;
  // Its and Another pass ca_file() or other_ca_file() with --mqtt-ca; Systems passes no --mqtt-ca.
  enum class Ca { Its, Another, Systems } ca;  // given with --mqtt-ca, or the system's
  const char* event;
};

class MqttTlsTest : public MqttTest, public ::testing::WithParamInterface<TlsCase> {
 protected:
  // The TLS broker on the port after the password broker's, so both can run beside the fixture's
  // broker.
  Broker secure{kBrokerPort + 2, Broker::Tls{}};
};

TEST_P(MqttTlsTest, TheBrokersCertificateIsVerified) {
  ASSERT_TRUE(secure.start());
  QStringList options{"--mqtt-url", secure.url()};
  if (GetParam().ca != TlsCase::Ca::Systems)
    options << "--mqtt-ca"
            << (GetParam().ca == TlsCase::Ca::Its ? secure.ca_file() : secure.other_ca_file());
  start_wall(QJsonArray{unit_json(0)}, options);
  EXPECT_TRUE(mqtt_event(GetParam().event)) << mqtt_events().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, MqttTlsTest,
    ::testing::Values(TlsCase{"ItsOwnCa", TlsCase::Ca::Its, "connected to the broker"},
                      TlsCase{"AnotherCa", TlsCase::Ca::Another, "certificate verify failed"},
                      // A private CA is not among the system's.
                      TlsCase{"SystemsCas", TlsCase::Ca::Systems, "certificate verify failed"}),
    [](const ::testing::TestParamInfo<TlsCase>& info) { return info.param.name; });

TEST_F(MqttTest, AfterABrokerRestartTheSiteIsOnlineAgain) {
  ASSERT_NO_FATAL_FAILURE(start_site(1));
  ASSERT_TRUE(mqtt_event("connected to the broker"));
  // Killed, so the server sees the connection drop.
  broker.stop();
  ASSERT_TRUE(mqtt_event("disconnected from the broker"));
  ASSERT_TRUE(broker.start());
  // Without persistence the broker forgot everything: the server published it again.
  Watcher site;
  // Up to 60 s for the server to reconnect and publish its status again.
  EXPECT_FALSE(site.wait_for(kStatus, "online", -1, 60000).topic.isEmpty());
  EXPECT_FALSE(site.wait_for(kUnit + "state").topic.isEmpty());
}

}  // namespace
