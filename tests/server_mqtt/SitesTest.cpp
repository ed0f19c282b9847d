// Two sites joined through brokers, on one machine inside the private network: each
// site's server on a broker of its own, bridged to a central broker by the README's own
// bridge block; a command published at the centre reaches the right site's unit and its
// result comes back, and a site's broker restarted has its state retained at the centre
// again.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "Broker.h"
#include "ServerFixture.h"

namespace {

const QString kUnitA = QStringLiteral("mosaicore/a/unit/020000000001/");
const QString kUnitB = QStringLiteral("mosaicore/b/unit/020000000002/");
const QString kSiteBAddress = QStringLiteral("127.0.0.1:8421");

// The site's bridge block of the README, for `site` and the central broker on loopback,
// its TLS and account lines left out.
QByteArray readme_bridge(const QString& site) {
  QFile readme(QStringLiteral(README_FILE));
  if (!readme.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = readme.readAll();
  const qsizetype start = text.indexOf("\nconnection central\n");
  if (start < 0) return {};
  QByteArray block;
  for (const QByteArray& line :
       text.mid(start + 1, text.indexOf("```", start) - start - 1).split('\n')) {
    if (line.startsWith("bridge_cafile") || line.startsWith("remote_username") ||
        line.startsWith("remote_password"))
      continue;
    block += QByteArray(line)
                 .replace("central.example:8883", "127.0.0.1:" + QByteArray::number(kBrokerPort))
                 .replace("main", site.toUtf8()) +
             '\n';
  }
  return block;
}

class SitesTest : public ServerTest {
 protected:
  Broker central;  // where the watchers and publish() are
  Broker broker_a{kBrokerPort + 3, Broker::Bridge{readme_bridge("a")}};
  Broker broker_b{kBrokerPort + 4, Broker::Bridge{readme_bridge("b")}};
  ServerRun site_b;
};

TEST_F(SitesTest, ACommandAtTheCentreReachesItsSiteAndAStateIsRetainedAgainAfterARestart) {
  ASSERT_TRUE(readme_bridge("a").contains("topic mosaicore/a/# both"));
  ASSERT_TRUE(central.start());
  ASSERT_TRUE(broker_a.start());
  ASSERT_TRUE(broker_b.start());
  Watcher centre;
  // Each site's server knows only its own unit: discovery off, the unit added by address.
  // Site b takes its unit on the fixture's address, then moves off it for site a.
  wallsim = std::make_unique<Wallsim>(QJsonArray{unit_json(0), unit_json(1)});
  ASSERT_TRUE(wallsim->ready());
  const QString admin_b = site_b.add_token(QStringLiteral("admin"));
  ASSERT_TRUE(site_b.start({"--discovery-interval", "0"}));
  ASSERT_EQ(
      http("POST", "/api/v1/units", admin_b, json_body({{"address", unit_ip_text(1)}})).status,
      201);
  site_b.stop();
  admin = server.add_token(QStringLiteral("admin"));
  ASSERT_TRUE(server.start(
      {"--discovery-interval", "0", "--mqtt-url", broker_a.url(), "--mqtt-site", "a"}));
  ASSERT_EQ(http("POST", "/api/v1/units", admin, json_body({{"address", unit_ip_text(0)}})).status,
            201);
  // Its health check asks the fixture's address, which site a answers: the centre tells
  // when site b is up.
  ASSERT_TRUE(site_b.start({"--discovery-interval", "0", "--listen", kSiteBAddress, "--mqtt-url",
                            broker_b.url(), "--mqtt-site", "b"}));
  ASSERT_FALSE(centre.wait_containing(kUnitA + "state", "\"online\":true").topic.isEmpty());
  ASSERT_FALSE(centre.wait_containing(kUnitB + "state", "\"online\":true").topic.isEmpty());

  const struct {
    const QString& unit;
    int index;  // wallsim's
  } commands[] = {{kUnitA, 0}, {kUnitB, 1}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command.unit.toStdString());
    const int before[] = {int(received(0).size()), int(received(1).size())};
    ASSERT_TRUE(publish(command.unit + "set/mute", "on"));
    EXPECT_FALSE(centre.wait_containing(command.unit + "result", "\"ok\":true").topic.isEmpty());
    EXPECT_GT(received(command.index).size(), before[command.index]);
    EXPECT_EQ(received(1 - command.index).size(), before[1 - command.index]);
  }

  // While site a's broker is away, the centre forgets its state; the site gives it again.
  broker_a.stop();
  ASSERT_TRUE(publish(kUnitA + "state", {}, true));
  ASSERT_TRUE(broker_a.start());
  Watcher after(kUnitA + "state");
  ASSERT_FALSE(after.wait_for(kUnitA + "state", {}, -1, 60000).topic.isEmpty());
  Watcher later(kUnitA + "state");  // subscribed after it came: it is given as retained
  EXPECT_TRUE(later.wait_for(kUnitA + "state").retained);
}

}  // namespace
