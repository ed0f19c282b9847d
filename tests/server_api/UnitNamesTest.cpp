// A unit's name over real HTTP against the fake store: given, cleared back to the unit's
// discovery description, refused when malformed; shown in the unit's document, the list
// and the stream, and in each event that names the unit.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QWebSocket>

#include "ApiFixture.h"
#include "EventPump.h"

namespace server_test {
namespace {

// kUnit2 has no description, because SetUp gives one only to the first unit.
const QString kUnit1 = "02:00:00:00:00:01", kUnit2 = "02:00:00:00:00:02";

struct NameCase {
  const char* name;
  QString path;
  QByteArray body;
  int status;
  // For ClearedWithoutADescription the shown name is null.
  QJsonValue shown;     // the answer's "name" on 200, else the error
  QString stored = {};  // the name the store keeps for unit 1 afterwards
  QByteArray token = kAdmin;
};

// Prints a failing case by its name.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class UnitNames : public ApiTest, public ::testing::WithParamInterface<NameCase> {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    // Clearing unit 1's name shows "Unit 1" as its name, while the store keeps an empty name (see
    // ClearedBackToItsDescription).
    fleet.states[0].description = "Unit 1";  // as its discovery answer says
  }
  QString stored_name(const QString& mac) const {
    // A linear search. "(not stored)" tells a missing unit apart from a stored empty name.
    for (const StoredUnit& unit : store.stored)
      if (unit.mac == mac) return unit.name;
    return "(not stored)";
  }
};

// Unit 1 starts as "Old name". Only a 200 on unit 1's own path may change it; every other case, a
// 200 on unit 2 included, must leave it. No case may call the fleet, so naming touches only the
// store.
TEST_P(UnitNames, AreGivenClearedOrRefusedAsTheTableSays) {
  const NameCase& c = GetParam();
  ASSERT_TRUE(store.name_unit({kUnit1, "10.77.0.11", "Old name"}));
  const Answer answer = call("PUT", c.path, c.body, c.token);
  EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
  // Compares the answer's "name" on success, else its error text, against the same `shown` field.
  EXPECT_EQ(answer.status == 200 ? answer.json()["name"] : QJsonValue(answer.error()), c.shown);
  EXPECT_EQ(stored_name(kUnit1),
            c.status == 200 && c.path.endsWith(kUnit1) ? c.stored : "Old name");
  EXPECT_TRUE(fleet.calls.isEmpty());
}

// The limit is 64 characters: 65 and 0 are refused, and so is a line end. Non-ASCII text is
// accepted. The read-only case passes {} for `stored` only to reach the `token` field.
INSTANTIATE_TEST_SUITE_P(
    Api, UnitNames,
    ::testing::Values(
        NameCase{"Named", "/api/v1/units/" + kUnit1, R"({"name": "Lobby left"})", 200, "Lobby left",
                 "Lobby left"},
        NameCase{"NamedBeyondAscii", "/api/v1/units/" + kUnit1, R"({"name": "Écran 1 — gauche"})",
                 200, "Écran 1 — gauche", "Écran 1 — gauche"},
        NameCase{"ClearedBackToItsDescription", "/api/v1/units/" + kUnit1, R"({"name": null})", 200,
                 "Unit 1", ""},
        NameCase{"ClearedWithoutADescription", "/api/v1/units/" + kUnit2, R"({"name": null})", 200,
                 QJsonValue()},
        NameCase{"SixtyFiveCharacters", "/api/v1/units/" + kUnit1,
                 "{\"name\": \"" + QByteArray(65, 'n') + "\"}", 400,
                 "\"name\" has 1 to 64 printable characters, or is null to clear it"},
        NameCase{"Empty", "/api/v1/units/" + kUnit1, R"({"name": ""})", 400,
                 "\"name\" has 1 to 64 printable characters, or is null to clear it"},
        NameCase{"ALineEnd", "/api/v1/units/" + kUnit1, R"({"name": "Lobby\nleft"})", 400,
                 "\"name\" has 1 to 64 printable characters, or is null to clear it"},
        NameCase{"ANumber", "/api/v1/units/" + kUnit1, R"({"name": 7})", 400,
                 "\"name\" must be a text"},
        NameCase{"Missing", "/api/v1/units/" + kUnit1, R"({})", 400, "\"name\" is missing"},
        NameCase{"AnotherField", "/api/v1/units/" + kUnit1, R"({"name": "a", "label": "b"})", 400,
                 "unknown field \"label\""},
        NameCase{"NoSuchUnit", "/api/v1/units/02:00:00:00:00:09", R"({"name": "a"})", 404,
                 "no unit 02:00:00:00:00:09"},
        NameCase{"NotAMac", "/api/v1/units/lobby", R"({"name": "a"})", 400,
                 "\"lobby\" is not a MAC address"},
        NameCase{"ByAReadOnlyToken",
                 "/api/v1/units/" + kUnit1,
                 R"({"name": "a"})",
                 403,
                 "the token \"reader\" may only read",
                 {},
                 kReader}),
    [](const auto& info) { return std::string(info.param.name); });

class UnitNamesShown : public ApiTest {};

// The stream is opened before the rename so that it sees the unit's update. The list puts unit 1
// first with a null name, since it has none and no description, then unit 2 with its new name.
TEST_F(UnitNamesShown, InTheListTheStreamAndTheEventsOfTheUnit) {
  QWebSocket stream;
  QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/stream").arg(port)));
  request.setRawHeader("Authorization", "Bearer " + kAdmin);
  ASSERT_TRUE(connect_stream(stream, request));
  QStringList messages;
  QObject::connect(&stream, &QWebSocket::textMessageReceived,
                   [&](const QString& message) { messages << message; });

  ASSERT_EQ(call("PUT", "/api/v1/units/" + kUnit2, R"({"name": "Lobby right"})").status, 200);
  // The naming itself is stored as an event that carries the new name.
  EXPECT_EQ(store.history.back().text, "named Lobby right");
  EXPECT_EQ(store.history.back().unit_name, "Lobby right");
  const QJsonArray units = call("GET", "/api/v1/units").json().toArray();
  ASSERT_EQ(units.size(), 3);
  EXPECT_TRUE(units[0]["name"].isNull());
  EXPECT_EQ(units[1]["name"], "Lobby right");
  EXPECT_TRUE(pump_until([&] {
    // `any_of` because the snapshot and event messages arrive on the same stream.
    return std::any_of(messages.begin(), messages.end(), [](const QString& m) {
      const QJsonObject message = QJsonDocument::fromJson(m.toUtf8()).object();
      return message["type"] == "unit" && message["unit"]["name"] == "Lobby right";
    });
  }));

  ASSERT_EQ(
      call("POST", "/api/v1/units/" + kUnit2 + "/settings", R"({"settings": ["mute=on"]})").status,
      200);
  // Newest first with limit 1 gives the settings event just made, which must carry the unit's
  // current name.
  const QJsonObject event = call("GET", "/api/v1/events?order=newest&limit=1").json()[0].toObject();
  EXPECT_EQ(event["mac"], kUnit2);
  EXPECT_EQ(event["name"], "Lobby right");
  EXPECT_EQ(event["text"], "settings mute=on: ok");
}

}  // namespace
}  // namespace server_test
