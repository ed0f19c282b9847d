// status against wallsim: what it reports is what the units were configured with, and a
// unit that does not answer fails the call.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliRun.h"
#include "CustomUnit.h"
#include "Wallsim.h"

TEST(CliStatus, JsonShowsEveryConfiguredValueOfEachUnit) {
  Wallsim sim({unit_json(0, {}, custom_state()), unit_json(1)});
  ASSERT_TRUE(sim.ready());

  // The second unit is named by its MAC, found by a discovery search.
  const CliResult result = run_cli({"status", unit_ip_text(0), unit_mac(1), "--json"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  const QJsonArray units = QJsonDocument::fromJson(result.out).array();
  ASSERT_EQ(units.size(), 2) << result.out.toStdString();
  EXPECT_EQ(units[0].toObject().value("values").toObject(), custom_values(0));
  EXPECT_EQ(units[1].toObject().value("unit").toString(), unit_mac(1));
  EXPECT_EQ(units[1].toObject().value("values").toObject(), default_values(1));
}

TEST(CliStatus, SilentUnitFailsWithinTheTimeoutWhileTheOthersAreRead) {
  Wallsim sim({unit_json(0, QJsonObject{{"tcp_silent", true}}), unit_json(1)});
  ASSERT_TRUE(sim.ready());

  // The hang guard of run_cli is far beyond the time-out asked for here.
  const CliResult result =
      run_cli({"status", unit_ip_text(0), unit_ip_text(1), "--timeout", "0.3", "--json"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 1);
  EXPECT_TRUE(result.err.contains(unit_ip_text(0) + ": no \"POWE\" reply"))
      << result.err.toStdString();
  const QJsonArray units = QJsonDocument::fromJson(result.out).array();
  ASSERT_EQ(units.size(), 2);
  EXPECT_TRUE(units[0].toObject().contains("error"));
  EXPECT_EQ(units[1].toObject().value("values").toObject(), default_values(1));
}

TEST(CliStatus, AllFoundReadsEveryAnsweringUnitAndFailsWhenNoneAnswers) {
  {
    Wallsim sim({unit_json(0), unit_json(1)});
    ASSERT_TRUE(sim.ready());
    const CliResult result = run_cli({"status", "--all-found", "--seconds", "0.5", "--json"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(result.out).array().size(), 2) << result.out.toStdString();
  }
  // With no unit on the LAN an empty table must not pass for success.
  const CliResult result = run_cli({"status", "--all-found", "--seconds", "0.3", "--json"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 1);
  EXPECT_TRUE(result.err.contains("no unit answered the discovery search"))
      << result.err.toStdString();
}
