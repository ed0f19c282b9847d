// What the server says of a write is what the units read back: each setting confirmed by
// the unit's own read before the next goes out, a wall answered 502 unless every member
// is ok, the remaining settings "not sent" after a cut link; and the full status read
// every --refresh-interval that brings in a value changed by another client.
#include <QTcpSocket>

#include "ServerFixture.h"
#include "protocol/settings/UnitValues.h"

namespace {

// The queries of the status read each link makes when it opens.
const int kConnectReads = int(settings::status_reads().size());

QJsonObject setting(const char* name, const char* command, const char* state) {
  return {{"setting", name}, {"command", command}, {"state", state}};
}

QJsonObject unit_values(const QJsonObject& unit) { return unit.value("values").toObject(); }

class ConfirmedWrites : public ServerTest {
 protected:
  HttpReply set(int unit, const QJsonArray& settings) const {
    return post("/api/v1/units/" + unit_mac(unit) + "/settings", {{"settings", settings}});
  }
  QJsonObject unit(int i) const { return get("/api/v1/units/" + unit_mac(i)).object(); }
};

TEST_F(ConfirmedWrites, AWallAnswers502UnlessEveryMemberReadsBackWhatWasSet) {
  // Unit 2 answers the connect's read, then nothing from "SMUTE" on, its link open;
  // unit 3 takes "SMUTE" in without carrying it out.
  start_wall({unit_json(0), unit_json(1), unit_json(2, {{"silent_from", "SMUTE"}}),
              unit_json(3, {{"ignored_commands", QJsonArray{"SMUTE"}}})},
             {"--poll-interval", "0"});
  const QJsonArray members{unit_mac(0), unit_mac(1), unit_mac(2), unit_mac(3)};
  ASSERT_EQ(http("PUT", "/api/v1/walls/lobby", admin, json_body({{"units", members}})).status, 200);

  const HttpReply reply =
      post("/api/v1/walls/lobby/settings", {{"settings", QJsonArray{"mute=on"}}});
  EXPECT_EQ(reply.status, 502);
  const QJsonArray results = reply.object().value("results").toArray();
  struct Row {
    bool ok;
    QJsonObject setting;
    const char* cached;  // the server's mute afterwards; nullptr: not checked
  };
  const QJsonObject confirmed = setting("mute=on", "SMUTE 1", "confirmed");
  QJsonObject differs = setting("mute=on", "SMUTE 1", "differs");
  differs.insert("read", "off");
  const Row rows[] = {{true, confirmed, "on"},
                      {true, confirmed, "on"},
                      // Reopened after its silence, its link reads it whole again.
                      {false, setting("mute=on", "SMUTE 1", "unconfirmed"), nullptr},
                      {false, differs, "off"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject result = unit_in(results, unit_mac(i));
    EXPECT_EQ(result.value("ok").toBool(), rows[i].ok);
    EXPECT_EQ(result.value("settings").toArray(), QJsonArray{rows[i].setting});
    EXPECT_EQ(result.value("sent").toArray(), QJsonArray{"SMUTE 1"});
    EXPECT_EQ(result.contains("error"), !rows[i].ok);
    if (rows[i].cached) EXPECT_EQ(unit_values(unit(i)).value("mute").toString(), rows[i].cached);
  }
  const QStringList commands = received(0);
  EXPECT_EQ(commands.mid(commands.size() - 2), (QStringList{"SMUTE 1", "RMUTE"}));
  const QString differs_error = unit_in(results, unit_mac(3)).value("error").toString();
  EXPECT_TRUE(differs_error.contains("mute=on reads back \"off\"")) << differs_error.toStdString();
}

TEST_F(ConfirmedWrites, ALinkCutHalfwayLeavesTheRemainingSettingsNotSent) {
  // The unit answers the connect's read, "SMUTE", "RMUTE" and "SBH", then closes.
  start_wall({unit_json(0, {{"close_after", kConnectReads + 3}})}, {"--poll-interval", "0"});
  const HttpReply reply = set(0, {"mute=on", "bezel-h=10", "bezel-v=11", "osd-h=3"});
  ASSERT_EQ(reply.status, 200);
  const QJsonObject result = reply.object().value("results").toArray().at(0).toObject();
  EXPECT_FALSE(result.value("ok").toBool());
  const QJsonArray settings = result.value("settings").toArray();
  ASSERT_EQ(settings.size(), 4);
  EXPECT_EQ(settings[0], setting("mute=on", "SMUTE 1", "confirmed"));
  // "SBH" was answered; its read went out, or not, as the cut was noticed.
  EXPECT_EQ(settings[1].toObject().value("state").toString(), "unconfirmed");
  EXPECT_EQ(settings[2], setting("bezel-v=11", "SBV 11", "not sent"));
  EXPECT_EQ(settings[3], setting("osd-h=3", "SOSDH 3", "not sent"));
  EXPECT_EQ(result.value("sent").toArray(), (QJsonArray{"SMUTE 1", "SBH 10"}));
  EXPECT_FALSE(received(0).contains("SBV 11"));
}

TEST_F(ConfirmedWrites, AValueChangedByAnotherClientShowsWithinTheRefreshInterval) {
  start_wall({unit_json(0)}, {"--refresh-interval", "5", "--poll-interval", "0"});
  const QJsonObject before = unit(0);
  const QDateTime first_read =
      QDateTime::fromString(before.value("read_at").toString(), Qt::ISODateWithMs);
  ASSERT_TRUE(first_read.isValid()) << before.value("read_at").toString().toStdString();
  EXPECT_EQ(first_read.timeSpec(), Qt::UTC);
  ASSERT_NE(unit_values(before).value("brightness.A").toInt(), 42);

  // Another controller on the unit's own port.
  QTcpSocket other;
  other.connectToHost(unit_ip_text(0), 23);
  ASSERT_TRUE(other.waitForConnected(5000));
  other.write("SBRI 1 42\r\n");
  ASSERT_TRUE(other.waitForBytesWritten(5000));
  ASSERT_TRUE(wallsim->wait_for(0, "tcp-rx", "SBRI 1 42"));

  ASSERT_TRUE(
      eventually([&] { return unit_values(unit(0)).value("brightness.A").toInt() == 42; }, 15000));
  const QJsonObject after = unit(0);
  EXPECT_GT(QDateTime::fromString(after.value("read_at").toString(), Qt::ISODateWithMs),
            first_read);

  // Offline, the unit keeps what was last read.
  wallsim.reset();
  ASSERT_TRUE(eventually([&] { return !unit(0).value("online").toBool(); }));
  const QJsonObject offline = unit(0);
  EXPECT_EQ(unit_values(offline).value("brightness.A").toInt(), 42);
  EXPECT_FALSE(offline.value("read_at").isNull());
}

}  // namespace
