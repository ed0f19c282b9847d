// Addresses that no unit can have: given on the command line they are usage errors, and
// found by a discovery search they are not connected to. On Linux a connection to
// 0.0.0.0 reaches this machine's own listeners, as one to 127.x does; the broadcast
// address of an interface's network reaches every host on it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliRun.h"
#include "StandInUnit.h"
#include "Wallsim.h"

TEST(CliNoUnitAddress, GivenAddressIsAUsageErrorAndNothingIsReached) {
  // A listener on every local address, as a local service would be.
  StandInUnit local(QStringLiteral("0.0.0.0"), {{"SPOW 0", "POWE000"}});
  ASSERT_TRUE(local.listening());
  const std::pair<const char*, const char*> cases[] = {
      {"0.0.0.0", "a \"this network\" address (0.0.0.0/8)"},
      {"0.1.2.3", "a \"this network\" address (0.0.0.0/8)"},
      {"127.0.0.1", "a loopback address (127.0.0.0/8)"},
      {"127.0.0.2", "a loopback address (127.0.0.0/8)"},
      {"224.0.0.1", "a multicast address (224.0.0.0/4)"},
      {"225.12.13.14", "a multicast address (224.0.0.0/4)"},
      {"240.0.0.1", "a reserved address (240.0.0.0/4)"},
      {"255.255.255.255", "the broadcast address"},
      // The private network's interface: 10.77.0.1/24 and the units' addresses on v0.
      {"10.77.0.255", "the broadcast address of v0's network 10.77.0.0/24"},
  };
  for (const auto& [address, kind] : cases) {
    SCOPED_TRACE(address);
    for (const QStringList& arguments :
         {QStringList{"set", address, "power=off"}, QStringList{"status", address},
          QStringList{"send", address, "RPOW"}}) {
      const CliResult result = run_cli(arguments);
      ASSERT_TRUE(result.finished);
      EXPECT_EQ(result.code, 2);
      EXPECT_TRUE(result.err.contains(
          QStringLiteral("\"%1\" cannot be a unit: it is %2").arg(address, kind)))
          << result.err.toStdString();
    }
  }
  EXPECT_EQ(local.connections(), 0);
}

TEST(CliNoUnitAddress, UnitFoundAtSuchAnAddressIsNotConnectedTo) {
  // A unit without an address yet answers the search with 0.0.0.0.
  QJsonObject unit = unit_json(0);
  unit.insert("ip", "0.0.0.0");
  Wallsim sim({unit, unit_json(1)});
  ASSERT_TRUE(sim.ready());

  const CliResult result = run_cli({"status", unit_mac(0), unit_ip_text(1), "--json"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 1);
  const QString why =
      "found by the discovery search at 0.0.0.0, which cannot be a unit: it is a \"this network\" "
      "address (0.0.0.0/8)";
  EXPECT_TRUE(result.err.contains(unit_mac(0) + ": " + why)) << result.err.toStdString();
  const QJsonArray units = QJsonDocument::fromJson(result.out).array();
  EXPECT_EQ(units.at(0).toObject().value("error").toString(), why);
  EXPECT_TRUE(units.at(1).toObject().contains("values"));
  EXPECT_TRUE(sim.texts(0, "tcp-accept").isEmpty());
}
