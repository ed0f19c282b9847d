// How long the command line waits for an acknowledgement: a power switch and the
// network write chain get the long limit, every other reply the usual one, and
// --timeout, when given, is the limit for all of them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "protocol/settings/ReplyLimits.h"
#include "protocol/settings/RestorePlan.h"
#include "protocol/settings/SettingKeys.h"
#include "protocol/settings/UnitValues.h"

namespace {

// A good value for every status value: texts where a text belongs, 10 for the numbers.
settings::Value good_value(const std::string& name) {
  const std::map<std::string, std::string> texts = {
      {"power", "on"},      {"bezel", "on"},           {"osd-display", "on"},
      {"mute", "on"},       {"firmware", "2.05"},      {"ip-mode", "static"},
      {"ip", "10.77.0.12"}, {"mask", "255.255.255.0"}, {"gateway", "10.77.0.1"}};
  const auto text = texts.find(name);
  return text == texts.end() ? settings::Value{name, "10", true}
                             : settings::Value{name, text->second};
}

// The acknowledged commands of a restore with network settings, in order.
std::vector<settings::SettingCommand> acknowledged_commands() {
  std::vector<settings::Value> values;
  for (const settings::StatusRead& read : settings::status_reads())
    for (const std::string& name : read.names) values.push_back(good_value(name));
  const settings::RestorePlan plan = settings::plan_restore(values, true);
  EXPECT_EQ(plan.error, "");
  std::vector<settings::SettingCommand> acknowledged;
  for (const auto* part : {&plan.settings, &plan.network})
    for (const settings::SettingCommand& c : *part)
      if (c.ack) acknowledged.push_back(c);
  return acknowledged;
}

}  // namespace

TEST(CliReplyLimits, PowerAndNetworkWritesWaitLongUnlessTimeoutIsGiven) {
  const struct {
    const char* command;
    int limit_ms;
  } expected[] = {{"SPOW 1", 60000},          {"SBH 10", 10000},
                  {"SBV 10", 10000},          {"SIPM 0", 60000},
                  {"SIPA 10.77.0.12", 60000}, {"SMAA 255.255.255.0", 60000},
                  {"SGAA 10.77.0.1", 60000}};
  const std::vector<settings::SettingCommand> commands = acknowledged_commands();
  ASSERT_EQ(commands.size(), std::size(expected));
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i].text);
    EXPECT_EQ(commands[i].text, expected[i].command);
    EXPECT_EQ(settings::reply_limit_ms(commands[i].text, std::nullopt), expected[i].limit_ms);
    EXPECT_EQ(settings::reply_limit_ms(commands[i].text, 1500), 1500);
  }
}
