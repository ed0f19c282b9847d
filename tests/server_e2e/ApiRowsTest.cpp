// The API's rows for units, settings, lines, events and the service's own pages, against
// two wallsim units found by the discovery search at start.
#include <QUrlQuery>

#include "ServerFixture.h"

namespace {

class ApiRows : public ServerTest {
 protected:
  void SetUp() override { start_wall({unit_json(0), unit_json(1)}); }
  // Builds a unit's API path from its MAC, with rest appended as given; for example, unit_path(1,
  // "/settings") gives "/api/v1/units/" followed by unit_mac(1) and "/settings".
  QString unit_path(int unit, const QString& rest = {}) const {
    return QStringLiteral("/api/v1/units/") + unit_mac(unit) + rest;
  }
};

TEST_F(ApiRows, HealthAndTheApiDocumentAnswerWithoutAToken) {
  // The empty token argument makes this a request without credentials, and the health answer must
  // still count both started units as online.
  const HttpReply health = http("GET", QStringLiteral("/healthz"), {});
  ASSERT_EQ(health.status, 200);
  EXPECT_EQ(health.object(), (QJsonObject{{"status", "ok"}, {"units", 2}, {"online", 2}}));

  const HttpReply document = http("GET", QStringLiteral("/api/v1/openapi.json"), {});
  ASSERT_EQ(document.status, 200);
  // Only the major version is pinned, so any OpenAPI 3.x document passes.
  EXPECT_TRUE(document.object().value("openapi").toString().startsWith("3."));
  const QJsonObject paths = document.object().value("paths").toObject();
  // Keys are matched literally, so templated paths must keep their {mac} and {name} placeholders
  // as written here.
  for (const char* path :
       {"/healthz", "/api/v1/units", "/api/v1/units/{mac}/settings", "/api/v1/walls/{name}/restore",
        "/api/v1/events", "/api/v1/stream", "/metrics"})
    EXPECT_TRUE(paths.contains(QLatin1String(path))) << path;
}

TEST_F(ApiRows, UnitsAreListedByMacWithWhatTheStatusReadGives) {
  // The list is expected in MAC order, which is why index 0 is unit_mac(0) and index 1 is
  // unit_mac(1).
  const QJsonArray list = units();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].toObject().value("mac").toString(), unit_mac(0));
  EXPECT_EQ(list[1].toObject().value("mac").toString(), unit_mac(1));
  const QJsonObject unit = list[0].toObject();
  EXPECT_EQ(unit.value("address").toString(), unit_ip_text(0));
  // A healthy unit has error as JSON null, not as an empty string.
  EXPECT_TRUE(unit.value("error").isNull());
  EXPECT_TRUE(unit.value("walls").toArray().isEmpty());
  EXPECT_FALSE(unit.value("since").toString().isEmpty());
  EXPECT_FALSE(unit.value("last_seen").toString().isEmpty());
  const QJsonObject values = unit.value("values").toObject();
  EXPECT_EQ(values.value("power").toString(), "on");
  EXPECT_EQ(values.value("firmware").toString(), "2.05");
  EXPECT_EQ(values.value("ip").toString(), unit_ip_text(0));
  // Numeric settings come back as JSON numbers and are read with toInt, while firmware stays a
  // string.
  EXPECT_EQ(values.value("bezel-h").toInt(), 10);

  // A MAC in any case names the same unit; an unknown one is not found.
  const HttpReply one = get(unit_path(0).toLower());
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(one.object().value("mac").toString(), unit_mac(0));
  const HttpReply unknown = get(QStringLiteral("/api/v1/units/02:00:00:00:00:7F"));
  EXPECT_EQ(unknown.status, 404);
  EXPECT_FALSE(unknown.object().value("error").toString().isEmpty());
}

TEST_F(ApiRows, SettingsGoOutInOrderAndTheUnitShowsTheirValues) {
  // The request names a single unit, so results must hold exactly one entry, for unit 1.
  const HttpReply reply = post(unit_path(1, "/settings"),
                               {{"settings", QJsonArray{"bezel=on", "bezel-h=12", "osd-gain=7"}}});
  ASSERT_EQ(reply.status, 200) << reply.body.constData();
  const QJsonArray results = reply.object().value("results").toArray();
  ASSERT_EQ(results.size(), 1);
  const QJsonObject result = results[0].toObject();
  EXPECT_EQ(result.value("mac").toString(), unit_mac(1));
  EXPECT_TRUE(result.value("ok").toBool()) << result.value("error").toString().toStdString();
  const QJsonArray sent = result.value("sent").toArray();
  ASSERT_EQ(sent.size(), 3);

  // What the result says went out is what the unit received, in that order.
  const QStringList got = received(1);
  // The position carries over between lookups, so each sent line must be found at or after the
  // previous one. This checks order while allowing other lines, such as reads, in between; for
  // example, if the first line is found at 5, the second is searched from 5 on.
  qsizetype at = 0;
  for (const QJsonValue& line : sent) {
    at = got.indexOf(line.toString(), at);
    ASSERT_GE(at, 0) << line.toString().toStdString();
  }
  // The unit alone and the list of every unit show the new values.
  for (const QJsonObject& unit : {get(unit_path(1)).object(), unit_in(units(), unit_mac(1))}) {
    const QJsonObject values = unit.value("values").toObject();
    EXPECT_EQ(values.value("bezel").toString(), "on");
    EXPECT_EQ(values.value("bezel-h").toInt(), 12);
    EXPECT_EQ(values.value("osd-gain").toInt(), 7);
  }
}

// Every bad body is refused with its field named, and no unit hears anything.
TEST_F(ApiRows, ABadBodyIsRefusedNamingItsFaultAndNothingIsSent) {
  // The count taken before the bad requests is compared at the end, which shows that none of them
  // reached unit 0.
  const qsizetype before = received(0).size();
  const struct {
    QByteArray body;
    const char* named;
  } cases[] = {
      {R"({"settings": ["bezel-h=999"]})", "bezel-h"},
      {R"({"settings": ["bezel=on", "colour=red"]})", "colour"},
      {R"({"settings": "bezel=on"})", "settings"},
      {R"({"settings": [12]})", "settings"},
      {R"({"settings": ["bezel=on"], "force": true})", "force"},
      {R"({})", "settings"},
      {R"({"settings": ["bezel=on"])", ""},
      {R"(["bezel=on"])", ""},
  };
  // Cases with an empty named text only require a non-empty error, because contains("") always
  // holds. Those bodies are malformed JSON or a top-level array, so there is no field to name.
  for (const auto& c : cases) {
    const HttpReply reply = http("POST", unit_path(0, "/settings"), admin, c.body);
    EXPECT_EQ(reply.status, 400) << c.body.constData();
    const QString error = reply.object().value("error").toString();
    EXPECT_FALSE(error.isEmpty()) << c.body.constData();
    EXPECT_TRUE(error.contains(QLatin1String(c.named))) << error.toStdString();
  }
  // A line carrying CR LF could hold two commands, so it is refused rather than split.
  const HttpReply line = http("POST", unit_path(0, "/send"), admin, R"({"line": "RVER\r\nSDEF"})");
  EXPECT_EQ(line.status, 400);
  EXPECT_EQ(received(0).size(), before);
}

TEST_F(ApiRows, ALineGetsTheUnitsRepliesAndARefreshReadsEverything) {
  const HttpReply line = post(unit_path(0, "/send"), {{"line", "RVER"}});
  ASSERT_EQ(line.status, 200) << line.body.constData();
  EXPECT_EQ(line.object().value("replies").toArray(), QJsonArray{"VERS205"});

  // The refresh must send exactly one more RVER by the time it answers, so its reply comes after
  // the full read has gone out.
  const qsizetype before = received(0).count(QStringLiteral("RVER"));
  const HttpReply refresh = http("POST", unit_path(0, "/refresh"), admin);
  ASSERT_EQ(refresh.status, 200);
  EXPECT_EQ(refresh.object().value("mac").toString(), unit_mac(0));
  EXPECT_EQ(received(0).count(QStringLiteral("RVER")), before + 1);
}

TEST_F(ApiRows, EventsComeOldestFirstAfterTheGivenId) {
  post(unit_path(0, "/settings"), {{"settings", QJsonArray{"mute=on"}}});
  const QJsonArray all = get(QStringLiteral("/api/v1/events?limit=1000")).array();
  ASSERT_GE(all.size(), 3);  // two links up and the write at least
  // Ids must rise by exactly one from row to row, which means the list is oldest first with no
  // gaps.
  for (qsizetype k = 1; k < all.size(); ++k)
    EXPECT_EQ(all[k].toObject().value("id").toInteger(),
              all[k - 1].toObject().value("id").toInteger() + 1);
  // The mute=on post was the last action, so its write event is expected at the end. Its token
  // field holds the token's name, not its secret.
  const QJsonObject write = all.last().toObject();
  EXPECT_EQ(write.value("kind").toString(), "write");
  EXPECT_EQ(write.value("mac").toString(), unit_mac(0));
  EXPECT_EQ(write.value("token").toString(), "admin");
  EXPECT_TRUE(write.value("time").toString().endsWith('Z'));

  const qint64 first = all[0].toObject().value("id").toInteger();
  // The after parameter is exclusive, so after=first with limit=1 returns only the event with id
  // first+1.
  const QJsonArray page = get(QStringLiteral("/api/v1/events?after=%1&limit=1").arg(first)).array();
  ASSERT_EQ(page.size(), 1);
  EXPECT_EQ(page[0].toObject().value("id").toInteger(), first + 1);
  // Valid limits run from 1 to 1000, and a non-numeric limit or a negative after is answered 400.
  for (const char* bad : {"limit=0", "limit=1001", "limit=x", "after=-1"})
    EXPECT_EQ(get(QStringLiteral("/api/v1/events?") + QLatin1String(bad)).status, 400) << bad;
}

TEST_F(ApiRows, MetricsAreInPrometheusText) {
  const HttpReply metrics = get(QStringLiteral("/metrics"));
  ASSERT_EQ(metrics.status, 200);
  EXPECT_TRUE(metrics.header("content-type").startsWith("text/plain"));
  EXPECT_TRUE(metrics.body.contains("# TYPE"));
  EXPECT_TRUE(metrics.body.contains("_bucket{"));  // the round-trip histogram
}

class UnitsByAddress : public ServerTest {};

TEST_F(UnitsByAddress, AUnitIsAddedByItsAddressAndRemoved) {
  // No unit is listed at start, so the unit can only appear through the POST below.
  start_wall({unit_json(0)}, {"--discovery-interval", "0"}, 0);
  EXPECT_TRUE(units().isEmpty());

  const HttpReply added = post(QStringLiteral("/api/v1/units"), {{"address", unit_ip_text(0)}});
  // A 201 reply carries the MAC read from the unit itself, since the caller gave only an address.
  ASSERT_EQ(added.status, 201) << added.body.constData();
  EXPECT_EQ(added.object().value("mac").toString(), unit_mac(0));
  EXPECT_TRUE(eventually([&] { return online_units() == 1; }));

  // No unit at that address: nothing is added.
  const HttpReply nobody = post(QStringLiteral("/api/v1/units"), {{"address", unit_ip_text(5)}});
  EXPECT_EQ(nobody.status, 502);
  EXPECT_FALSE(nobody.object().value("error").toString().isEmpty());
  // A truncated address, a hostname, the unspecified address and broadcast are each refused as
  // 400.
  for (const char* bad : {"10.77.0", "localhost", "0.0.0.0", "255.255.255.255"})
    EXPECT_EQ(post(QStringLiteral("/api/v1/units"), {{"address", bad}}).status, 400) << bad;
  EXPECT_EQ(units().size(), 1);

  // The DELETE answers 204, after which both the single lookup and the list show the unit gone.
  EXPECT_EQ(http("DELETE", QStringLiteral("/api/v1/units/") + unit_mac(0), admin).status, 204);
  EXPECT_EQ(get(QStringLiteral("/api/v1/units/") + unit_mac(0)).status, 404);
  EXPECT_TRUE(units().isEmpty());
}

}  // namespace
