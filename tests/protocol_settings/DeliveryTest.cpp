// Which read confirms each setting and what its answer makes of the setting: read back as
// asked is confirmed, anything else (another value, a field of the wrong form) differs;
// a setting the protocol cannot read back has no confirming read.
#include <gtest/gtest.h>

#include <string>

#include "protocol/settings/Delivery.h"
#include "protocol/settings/RestorePlan.h"

namespace {

struct Case {
  const char* setting;
  const char* command;
  const char* query;  // the confirming read; nullptr when there is none
  const char* line;   // the unit's answer to it
  cli::Delivery delivery;
  const char* read;  // the value read, as the unit's text
};

const Case kCases[] = {
    {"mute=on", "SMUTE 1", "RMUTE", "MUTE001", cli::Delivery::Confirmed, "on"},
    {"mute=on", "SMUTE 1", "RMUTE", "MUTE000", cli::Delivery::Differs, "off"},
    {"power=off", "SPOW 0", "RPOW", "POWE000", cli::Delivery::Confirmed, "off"},
    {"bezel=on", "SBEZ 1", "RBEZ", "BEZE007", cli::Delivery::Confirmed, "on"},
    {"bezel-h=020", "SBH 20", "RBH ", "BHV020", cli::Delivery::Confirmed, "20"},
    {"bezel-v=20", "SBV 20", "RBV ", "BVV021", cli::Delivery::Differs, "21"},
    {"id=7", "SMDN 7", "RMDN", "MODN0x7", cli::Delivery::Differs, "0x7"},  // unreadable
    {"resolution=1080p60", "SRES 20", "RRES", "RESO020", cli::Delivery::Confirmed, "20"},
    {"osd-display=on", "SOSDD 1", "ROSDD", "OSDD002", cli::Delivery::Differs, "2"},
    {"osd-timeout=20", "SOSDT 20", "ROSDT", "OSDT020", cli::Delivery::Confirmed, "20"},
    {"osd-gain=3", "SOSDG 3", "ROSDG", "OSDG003", cli::Delivery::Confirmed, "3"},
    {"brightness.B=50", "SBRI 2 50", "RBRI 2", "RBRI002BRIV050", cli::Delivery::Confirmed, "50"},
    {"hue.D=0", "SHUE 4 0", "RHUE 4", "RHUE004HUEV100", cli::Delivery::Differs, "100"},
    {"preset=4x2", "SHOT 9", nullptr, nullptr, cli::Delivery::Unconfirmed, nullptr},
    {"size=4x3", "SMN 4 3 ", nullptr, nullptr, cli::Delivery::Unconfirmed, nullptr},
    {"wall-reset", "SWDE", nullptr, nullptr, cli::Delivery::Unconfirmed, nullptr},
    {"picture-reset", "SPIRE", nullptr, nullptr, cli::Delivery::Unconfirmed, nullptr},
};

}  // namespace

TEST(Delivery, EachSettingIsConfirmedByItsOwnReadOrHasNone) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.setting);
    const cli::SettingsPlan plan = cli::plan_settings({c.setting});
    ASSERT_EQ(plan.commands.size(), 1u) << plan.error;
    cli::Step step = cli::steps_of(plan.commands).front();
    EXPECT_EQ(step.command.text, c.command);
    const cli::StatusRead* read = cli::confirming_read(step.command);
    if (!c.query) {
      EXPECT_EQ(read, nullptr);
      continue;
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->query, c.query);
    step.delivery = cli::Delivery::Unconfirmed;  // written
    cli::take_read_back(step, *read, c.line);
    EXPECT_EQ(step.delivery, c.delivery);
    ASSERT_TRUE(step.read.has_value());
    EXPECT_EQ(step.read->text, c.read);
  }
}

TEST(Delivery, TheNetworkSettingsOfARestoreHaveNoConfirmingRead) {
  // The unit takes them only at its re-link: a read before it shows the old values.
  std::vector<cli::Value> values;
  for (const cli::StatusRead& read : cli::status_reads())
    for (const std::string& name : read.names) values.push_back({name, "0", true});
  for (cli::Value& value : values) {
    if (value.name == "ip-mode") value.text = "static";
    if (value.name == "ip" || value.name == "mask" || value.name == "gateway")
      value.text = "10.77.0.9";
    if (value.name == "power" || value.name == "bezel" || value.name == "mute" ||
        value.name == "osd-display")
      value.text = "on";
    if (value.name == "osd-timeout") value.text = "5";
  }
  const cli::RestorePlan plan = cli::plan_restore(values, true);
  ASSERT_TRUE(plan.error.empty()) << plan.error;
  ASSERT_EQ(plan.network.size(), 5u);
  for (const cli::SettingCommand& command : plan.network)
    EXPECT_EQ(cli::confirming_read(command), nullptr) << command.text;
  for (const cli::SettingCommand& command : plan.settings)
    EXPECT_NE(cli::confirming_read(command), nullptr) << command.text;
}

TEST(Delivery, ARunIsCarriedOutOnlyWhenEveryStepWentAndNoneDiffers) {
  using D = cli::Delivery;
  const std::pair<std::vector<D>, bool> cases[] = {
      {{D::Confirmed, D::Acknowledged, D::Unconfirmed}, true},
      {{D::Confirmed, D::Differs}, false},
      {{D::Confirmed, D::Unconfirmed, D::NotSent}, false},
      {{}, true},
  };
  for (const auto& [deliveries, carried_out] : cases) {
    std::vector<cli::Step> steps;
    for (D delivery : deliveries) steps.push_back({{}, delivery});
    EXPECT_EQ(cli::all_carried_out(steps), carried_out) << deliveries.size();
  }
}
