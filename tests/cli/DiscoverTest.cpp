// discover against wallsim with two interfaces up in the namespace: the query goes out on
// both, the units answer every copy, and each unit is listed once.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>

#include "CliRun.h"
#include "EventPump.h"
#include "Wallsim.h"

namespace {

// An `ip` command inside the test's own namespace; true when it succeeded.
bool ip(const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess process;
  process.start(QStringLiteral("ip"), arguments);
  const bool ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0;
  if (output) *output = process.readAllStandardOutput();
  return ok;
}

}  // namespace

TEST(CliDiscover, ListsEveryUnitOnceWhenTheQueryGoesOutOnTwoInterfaces) {
  // A second interface beside v0, with its own subnet: another veth pair.
  if (!ip({"link", "show", "cli0"})) {
    ASSERT_TRUE(ip({"link", "add", "cli0", "type", "veth", "peer", "name", "cli1"}));
    ASSERT_TRUE(ip({"link", "set", "cli1", "up"}));
    ASSERT_TRUE(ip({"link", "set", "cli0", "up"}));
    ASSERT_TRUE(ip({"addr", "add", "10.78.0.1/24", "dev", "cli0"}));
  }
  // Up once its peer is: the search sends only on running interfaces.
  ASSERT_TRUE(pump_until([] {
    QByteArray link;
    return ip({"-o", "link", "show", "cli0"}, &link) && link.contains("state UP");
  }));
  Wallsim sim({unit_json(0), unit_json(1), unit_json(2)});
  ASSERT_TRUE(sim.ready());

  const CliResult result = run_cli({"discover", "--seconds", "1", "--json"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  const QJsonArray units = QJsonDocument::fromJson(result.out).array();
  QSet<QString> macs;
  for (const QJsonValue& unit : units) macs.insert(unit.toObject().value("mac").toString());
  EXPECT_EQ(units.size(), 3) << result.out.toStdString();
  EXPECT_EQ(macs, (QSet<QString>{unit_mac(0), unit_mac(1), unit_mac(2)}));
  // The units did hear the query more than once, so the listing dropped repeats.
  EXPECT_GT(sim.texts(-1, "udp-rx").size(), 1);

  const QJsonObject first = units[0].toObject();
  EXPECT_EQ(first.value("product").toString(), "MOSAICORE");
  EXPECT_EQ(first.value("mode").toString(), "static");
  EXPECT_EQ(first.value("mask").toString(), "255.255.255.0");
  EXPECT_EQ(first.value("telnet_port").toInt(), 23);
}
