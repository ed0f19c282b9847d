// status against units that misbehave on their control link: each run ends within its
// time-out, reads what a unit did answer, and fails only the units that could not be read.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliRun.h"
#include "CustomUnit.h"
#include "Wallsim.h"

namespace {

struct FaultCase {
  const char* what;
  QJsonObject faults;
  int code;           // the exit code of a status of this unit beside a sound one
  const char* error;  // part of the message on standard error when the unit fails
};

}  // namespace

TEST(CliFaults, StatusOfMisbehavingUnitsEndsAndReadsWhatCanBeRead) {
  const FaultCase cases[] = {
      {"junk lines between replies", {{"garbage_lines", true}}, 0, ""},
      {"telnet greeting", {{"telnet_greeting", true}}, 0, ""},
      {"replies split over two writes", {{"split_replies", true}, {"split_gap_ms", 20}}, 0, ""},
      {"several replies in one write", {{"coalesce_replies", true}}, 0, ""},
      {"replies without their line end", {{"unended_replies", true}}, 0, ""},
      {"a flood of junk first", {{"flood_bytes", 200000}}, 0, ""},
      {"link closed after three queries", {{"close_after", 3}}, 1, "closed the link"},
      {"no listener", {{"refuse_tcp", true}}, 1, "cannot connect"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    Wallsim sim({unit_json(0, c.faults), unit_json(1)});
    ASSERT_TRUE(sim.ready());
    const CliResult result =
        run_cli({"status", unit_ip_text(0), unit_ip_text(1), "--timeout", "2", "--json"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, c.code) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QLatin1String(c.error))) << result.err.toStdString();
    const QJsonArray units = QJsonDocument::fromJson(result.out).array();
    ASSERT_EQ(units.size(), 2) << result.out.toStdString();
    if (c.code == 0) {
      EXPECT_EQ(units[0].toObject().value("values").toObject(), default_values(0));
    }
    EXPECT_EQ(units[1].toObject().value("values").toObject(), default_values(1));
  }
}
