// The alerts' webhooks against a receiver on loopback, with wallsim's units taken down
// and brought back: an offline alert after the delay and an online one after it, none
// for a unit switched off by a power setting, and a delivery tried again while the
// receiver is down; no URL at all switches them off.
#include "ServerFixture.h"
#include "WebhookReceiver.h"

namespace {

class Alerts : public ServerTest {
 public:
  void set_alerts(const QString& url, int delay_s) {
    const QJsonObject body{{"urls", QJsonArray{url}}, {"offline_delay_s", delay_s}};
    ASSERT_EQ(http("PUT", "/api/v1/alerts", admin, json_body(body)).status, 200);
  }
  // "unit-offline 02:00:00:00:00:02", in the order the receiver had them.
  QStringList alerts() const {
    QStringList seen;
    for (const QJsonObject& body : receiver.bodies)
      seen << body.value("type").toString() + ' ' +
                  body.value("unit").toObject().value("mac").toString();
    return seen;
  }
  QStringList alert_events() const {
    QStringList texts;
    for (const QJsonValue& event : get("/api/v1/events?limit=1000").array())
      if (event.toObject().value("kind").toString() == "alert")
        texts << event.toObject().value("text").toString();
    return texts;
  }

  WebhookReceiver receiver;
};

TEST_F(Alerts, AUnitDownPastTheDelayAndBackIsAlertedButOneSwitchedOffIsNot) {
  start_wall({unit_json(0), unit_json(1)}, {"--poll-interval", "1"});
  set_alerts(receiver.url(), 1);
  ASSERT_EQ(post("/api/v1/units/" + unit_mac(0) + "/settings",
                 QJsonObject{{"settings", QJsonArray{"power=off"}}})
                .status,
            200);

  wallsim.reset();
  ASSERT_TRUE(eventually([&] { return !alerts().isEmpty(); }, 40000));
  wallsim = std::make_unique<Wallsim>(QJsonArray{unit_json(0), unit_json(1)});
  ASSERT_TRUE(wallsim->ready());
  ASSERT_TRUE(eventually([&] { return alerts().size() >= 2; }, 40000));
  // Unit 0 was offline as long as unit 1, from before unit 1's alert to after its return.
  EXPECT_EQ(alerts().join(" | ").toStdString(),
            ("unit-offline " + unit_mac(1) + " | unit-online " + unit_mac(1)).toStdString());
  const QJsonObject offline = receiver.bodies.front();
  EXPECT_FALSE(offline.value("unit").toObject().value("online").toBool());
  EXPECT_TRUE(QDateTime::fromString(offline.value("time").toString(), Qt::ISODateWithMs).isValid());
  EXPECT_TRUE(receiver.bodies.back().value("unit").toObject().value("online").toBool());
  ASSERT_TRUE(eventually([&] { return alert_events().size() >= 3; }));
  EXPECT_TRUE(alert_events().back().startsWith("unit-online delivered to " + receiver.url()))
      << alert_events().join(" | ").toStdString();
}

TEST_F(Alerts, AnEmptyListOfUrlsSwitchesTheWebhooksOff) {
  start_wall({unit_json(0)});
  set_alerts(receiver.url(), 5);
  const HttpReply off = http("PUT", "/api/v1/alerts", admin, json_body({{"urls", QJsonArray{}}}));
  EXPECT_EQ(off.status, 200) << off.body.toStdString();
  EXPECT_EQ(get("/api/v1/alerts").object(),
            QJsonObject({{"urls", QJsonArray{}}, {"offline_delay_s", 60}}));
}

TEST_F(Alerts, ADeliveryIsTriedAgainUntilTheReceiverIsUp) {
  start_wall({unit_json(0)}, {"--poll-interval", "1"});
  set_alerts(receiver.url(), 0);
  receiver.refuse = 2;

  wallsim.reset();
  ASSERT_TRUE(eventually([&] { return !alerts().isEmpty(); }, 40000));
  EXPECT_EQ(alerts().join(" | ").toStdString(), ("unit-offline " + unit_mac(0)).toStdString());
  EXPECT_EQ(receiver.refused, 2);
  ASSERT_TRUE(eventually([&] { return alert_events().size() >= 2; }));
  EXPECT_EQ(
      alert_events().back().toStdString(),
      ("unit-offline delivered to " + receiver.url() + " (HTTP 200, attempt 3)").toStdString());
}

}  // namespace
