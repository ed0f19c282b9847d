// The acknowledgement of a power switch, and the read that confirms it, may take a real
// unit longer than the usual reply limit of 10 s: without --timeout each is awaited for
// up to 60 s; --timeout still governs every wait; and a cut wait says that the command
// may still take effect.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "Wallsim.h"

TEST(CliLongOperation, PowerAcknowledgedAfterTheUsualLimitSucceeds) {
  // The one slow test here: the unit answers half a second past the usual limit, the
  // switch and its read.
  Wallsim sim({unit_json(0, QJsonObject{{"reply_delay_ms_tcp", 10500}})});
  ASSERT_TRUE(sim.ready());

  const CliResult result = run_cli({"set", unit_ip_text(0), "power=on"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  EXPECT_EQ(sim.texts(0, "tcp-rx"), (QStringList{"SPOW 1", "RPOW"}));
}

TEST(CliLongOperation, TimeoutGovernsAndACutLongWaitSaysTheCommandMayStillTakeEffect) {
  const struct {
    const char* setting;
    const char* keyword;  // the unit never answers it
    const char* error;
  } cases[] = {
      {"power=off", "SPOW", "no \"POWE\" reply within 0.5 s; \"SPOW 0\" may still take effect"},
      {"bezel-h=7", "SBH", "no \"BHV\" reply within 0.5 s\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    Wallsim sim({unit_json(0, QJsonObject{{"silent_commands", QJsonArray{c.keyword}}})});
    ASSERT_TRUE(sim.ready());
    const CliResult result = run_cli({"set", unit_ip_text(0), c.setting, "--timeout", "0.5"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.contains(unit_ip_text(0) + ": " + c.error)) << result.err.toStdString();
  }
}
