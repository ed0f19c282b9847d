// Which read confirms each setting and what its answer makes of the setting: read back as
// asked is confirmed, anything else (another value, a field of the wrong form) differs;
// a setting the protocol cannot read back has no confirming read.
#include <gtest/gtest.h>

#include <string>

#include "protocol/settings/Delivery.h"
#include "protocol/settings/RestorePlan.h"

namespace {

// One row per setting: the text given to plan_settings, the command it must plan, the confirming
// read's query, a reply line to it, and the delivery and read text that take_read_back must leave
// in the step.
struct Case {
  const char* setting;
  const char* command;
  const char* query;  // the confirming read; nullptr when there is none
  const char* line;   // the unit's answer to it
  settings::Delivery delivery;
  const char* read;  // the value read, as the unit's text
};

// Differs covers both a value other than the one asked (MUTE000 for on, BVV021 for 20) and a field
// of the wrong form (MODN0x7), whose text is kept as it came; 020 asked and BHV020 read is still
// Confirmed. The last four rows have no query, so their reply fields stay null.
const Case kCases[] = {
    {"mute=on", "SMUTE 1", "RMUTE", "MUTE001", settings::Delivery::Confirmed, "on"},
    {"mute=on", "SMUTE 1", "RMUTE", "MUTE000", settings::Delivery::Differs, "off"},
    {"power=off", "SPOW 0", "RPOW", "POWE000", settings::Delivery::Confirmed, "off"},
    {"bezel=on", "SBEZ 1", "RBEZ", "BEZE007", settings::Delivery::Confirmed, "on"},
    {"bezel-h=020", "SBH 20", "RBH ", "BHV020", settings::Delivery::Confirmed, "20"},
    {"bezel-v=20", "SBV 20", "RBV ", "BVV021", settings::Delivery::Differs, "21"},
    {"id=7", "SMDN 7", "RMDN", "MODN0x7", settings::Delivery::Differs, "0x7"},  // unreadable
    {"resolution=1080p60", "SRES 20", "RRES", "RESO020", settings::Delivery::Confirmed, "20"},
    {"osd-display=on", "SOSDD 1", "ROSDD", "OSDD002", settings::Delivery::Differs, "2"},
    {"osd-timeout=20", "SOSDT 20", "ROSDT", "OSDT020", settings::Delivery::Confirmed, "20"},
    {"osd-gain=3", "SOSDG 3", "ROSDG", "OSDG003", settings::Delivery::Confirmed, "3"},
    {"brightness.B=50", "SBRI 2 50", "RBRI 2", "RBRI002BRIV050", settings::Delivery::Confirmed,
     "50"},
    {"hue.D=0", "SHUE 4 0", "RHUE 4", "RHUE004HUEV100", settings::Delivery::Differs, "100"},
    {"preset=4x2", "SHOT 9", nullptr, nullptr, settings::Delivery::Unconfirmed, nullptr},
    {"size=4x3", "SMN 4 3 ", nullptr, nullptr, settings::Delivery::Unconfirmed, nullptr},
    {"wall-reset", "SWDE", nullptr, nullptr, settings::Delivery::Unconfirmed, nullptr},
    {"picture-reset", "SPIRE", nullptr, nullptr, settings::Delivery::Unconfirmed, nullptr},
};

}  // namespace

TEST(Delivery, EachSettingIsConfirmedByItsOwnReadOrHasNone) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.setting);
    // Given one setting, plan_settings must plan exactly one command; its error text is printed
    // when it does not.
    const settings::SettingsPlan plan = settings::plan_settings({c.setting});
    ASSERT_EQ(plan.commands.size(), 1u) << plan.error;
    // steps_of wraps the commands into steps; with one command, the front is its step.
    settings::Step step = settings::steps_of(plan.commands).front();
    EXPECT_EQ(step.command.text, c.command);
    // The read is found from the planned command alone, not from the setting's text.
    const settings::StatusRead* read = settings::confirming_read(step.command);
    // A setting with no query must get a null read, and its delivery is then not checked.
    if (!c.query) {
      EXPECT_EQ(read, nullptr);
      continue;
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->query, c.query);
    // The step is set as it is after a write whose read-back is still to come, so the delivery
    // checked below is the one take_read_back makes of the line.
    step.delivery = settings::Delivery::Unconfirmed;  // written
    settings::take_read_back(step, *read, c.line);
    EXPECT_EQ(step.delivery, c.delivery);
    // A read value is kept for Differs as well as for Confirmed, so a mismatch can be shown.
    ASSERT_TRUE(step.read.has_value());
    EXPECT_EQ(step.read->text, c.read);
  }
}

TEST(Delivery, TheNetworkSettingsOfARestoreHaveNoConfirmingRead) {
  // The unit takes them only at its re-link: a read before it shows the old values.
  std::vector<settings::Value> values;
  // Every name of every status read gets a value, "0" at first, so no readable setting is left out
  // of the restore.
  for (const settings::StatusRead& read : settings::status_reads())
    for (const std::string& name : read.names) values.push_back({name, "0", true});
  // Names whose value is a text or an address get a value of that form, so that plan_restore
  // accepts them.
  for (settings::Value& value : values) {
    if (value.name == "ip-mode") value.text = "static";
    if (value.name == "ip" || value.name == "mask" || value.name == "gateway")
      value.text = "10.77.0.9";
    if (value.name == "power" || value.name == "bezel" || value.name == "mute" ||
        value.name == "osd-display")
      value.text = "on";
    if (value.name == "osd-timeout") value.text = "5";
  }
  const settings::RestorePlan plan = settings::plan_restore(values, true);
  ASSERT_TRUE(plan.error.empty()) << plan.error;
  // Exactly five network commands are expected; each must lack a confirming read, while every
  // other command of the restore has one.
  ASSERT_EQ(plan.network.size(), 5u);
  for (const settings::SettingCommand& command : plan.network)
    EXPECT_EQ(settings::confirming_read(command), nullptr) << command.text;
  for (const settings::SettingCommand& command : plan.settings)
    EXPECT_NE(settings::confirming_read(command), nullptr) << command.text;
}

TEST(Delivery, ARunIsCarriedOutOnlyWhenEveryStepWentAndNoneDiffers) {
  using D = settings::Delivery;
  // Acknowledged and Unconfirmed both count as carried out. A single Differs or NotSent step fails
  // the run, and a run of no steps at all counts as carried out.
  const std::pair<std::vector<D>, bool> cases[] = {
      {{D::Confirmed, D::Acknowledged, D::Unconfirmed}, true},
      {{D::Confirmed, D::Differs}, false},
      {{D::Confirmed, D::Unconfirmed, D::NotSent}, false},
      {{}, true},
  };
  for (const auto& [deliveries, carried_out] : cases) {
    std::vector<settings::Step> steps;
    // Each step keeps a default command; only its delivery matters to all_carried_out.
    for (D delivery : deliveries) steps.push_back({{}, delivery});
    EXPECT_EQ(settings::all_carried_out(steps), carried_out) << deliveries.size();
  }
}
