// Several units at once: a unit that keeps its replies back until another unit has been
// read does not hold that one up, the results keep the command line's order, and
// --parallel 1 works on one unit after the other; a bad --parallel sends nothing.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliRun.h"
#include "CustomUnit.h"
#include "StandInUnit.h"
#include "Wallsim.h"

namespace {

struct AtOnceCase {
  QStringList options;
  bool first_read;  // whether the unit that waits for the other one is read
};

class CliManyUnits : public testing::TestWithParam<AtOnceCase> {};

}  // namespace

TEST_P(CliManyUnits, AUnitWaitingForAnotherIsReadOnlyWhenBothAreWorkedOnAtOnce) {
  // The first unit answers only once the second has had every status query.
  StandInUnit waiting(unit_ip_text(0), factory_replies());
  StandInUnit other(unit_ip_text(1), factory_replies());
  ASSERT_TRUE(waiting.listening() && other.listening());
  waiting.hold();
  int queries = 0;
  other.on_line([&](const QByteArray&) {
    if (++queries == factory_replies().size()) waiting.release();
  });

  const CliResult result =
      run_cli(QStringList{"status", unit_ip_text(0), unit_ip_text(1), "--timeout", "3", "--json"} +
              GetParam().options);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, GetParam().first_read ? 0 : 1) << result.err.toStdString();
  const QJsonArray units = QJsonDocument::fromJson(result.out).array();
  ASSERT_EQ(units.size(), 2) << result.out.toStdString();
  // The order of the command line, not the order in which the units were done.
  EXPECT_EQ(units[0].toObject().value("unit").toString(), unit_ip_text(0));
  EXPECT_EQ(units[1].toObject().value("unit").toString(), unit_ip_text(1));
  EXPECT_EQ(units[0].toObject().contains("values"), GetParam().first_read)
      << result.out.toStdString();
  EXPECT_EQ(units[1].toObject().value("values").toObject(), default_values(0));
  if (!GetParam().first_read)
    EXPECT_TRUE(result.err.contains(unit_ip_text(0) + ": no \"POWE\" reply within 3 s"))
        << result.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AtOnce, CliManyUnits,
                         testing::Values(AtOnceCase{{}, true},
                                         AtOnceCase{{"--parallel", "2"}, true},
                                         AtOnceCase{{"--parallel", "1"}, false}));

TEST(CliManyUnitsOption, BadParallelIsAUsageErrorAndNothingIsSent) {
  StandInUnit unit(unit_ip_text(0), factory_replies());
  ASSERT_TRUE(unit.listening());
  const QStringList commands[] = {{"status", unit_ip_text(0)},
                                  {"set", unit_ip_text(0), "power=on"}};
  for (const QStringList& command : commands) {
    for (const char* value : {"0", "-2", "many", "2.5", "1025", ""}) {
      const CliResult result = run_cli(command + QStringList{"--parallel", value});
      ASSERT_TRUE(result.finished);
      EXPECT_EQ(result.code, 2) << command.join(' ').toStdString() << " --parallel " << value;
      EXPECT_TRUE(result.err.contains("--parallel takes a whole number of units from 1 to 1024"))
          << result.err.toStdString();
    }
  }
  EXPECT_EQ(unit.connections(), 0);
}
