// Power switching and factory reset against wallsim, with and without "ALL IP", and
// every administration handler on a unit whose link is not open.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "AdminFixture.h"
#include "EventPump.h"

namespace {

// Number of simulated units that start_three starts; the per-unit loops and the expected command
// lists are all sized by it.
constexpr int kUnits = 3;
// Index of the unit that start_wallsim selects and connects; expect_sent uses it as the only
// receiver when "ALL IP" is off.
constexpr int kSelected = 1;

class PowerReset : public AdminTest {
 protected:
  // Three units, the middle one selected and connected, each with `state` and `faults`.
  void start_three(const QJsonObject& state = {}, const QJsonObject& faults = {}) {
    QJsonArray units;
    for (int i = 0; i < kUnits; ++i) units.append(unit_json(i, faults, state));
    ASSERT_NO_FATAL_FAILURE(start_wallsim(units, kSelected));
  }
  // Index of the visible power button.
  int shown_power_button() const {
    // Only buttons 0 to 2 are searched. A result of -1 means no button is shown, so any ASSERT_EQ
    // against a button index fails.
    for (int i = 0; i <= 2; ++i)
      if (!window->power_ctl(i)->isHidden()) return i;
    return -1;
  }
  // Each unit's commands after the connect's (which only the selected one had).
  std::vector<QStringList> commands_after_connect(
      qsizetype connect_sent = connect_commands().size()) const {
    std::vector<QStringList> received;
    for (int unit = 0; unit < kUnits; ++unit)
      received.push_back(received_after_connect(unit, connect_sent));
    return received;
  }
  // `command` reached every unit, or the selected one only, and nothing else came.
  void expect_sent(const QString& command, bool all_units) const {
    // One list per unit, left empty for units that must get nothing. For example, all_units false
    // with "SPOW 1" gives {{}, {"SPOW 1"}, {}}.
    std::vector<QStringList> expected(kUnits);
    for (int unit = 0; unit < kUnits; ++unit) {
      if (!all_units && unit != kSelected) continue;
      expected[static_cast<std::size_t>(unit)] << command;
      // Waiting on each unit before comparing makes a command that never arrives fail here, with
      // the unit's index, rather than only as a list mismatch.
      ASSERT_TRUE(sim->wait_for(unit, "tcp-rx", command)) << unit;
    }
    // The extra 200 ms lets any stray command arrive, so the equality below catches extra commands
    // as well as missing ones.
    pump_for(200);
    EXPECT_EQ(commands_after_connect(), expected);
  }
};

// "Power" stays shown while connected only where the read-back never had the power state.
TEST_F(PowerReset, PowerButtonAsksForARefreshAndSendsNothing) {
  // The read-back to the selected unit stops at RPOW, and the unit ignores RPOW, so the power
  // state is never read and button 0 stays the shown one.
  ASSERT_NO_FATAL_FAILURE(abandon_readback_at(kSelected, QStringLiteral("RPOW")));
  ASSERT_NO_FATAL_FAILURE(start_three({}, {{"silent_commands", QJsonArray{"RPOW"}}}));
  ASSERT_EQ(shown_power_button(), 0);
  ASSERT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  window->power_ctl(0)->click();
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Information);
  EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Click Refresh to Get Power Status !"));
  pump_for(200);
  // The baseline is the connect's commands up to and including RPOW, where the read-back stopped.
  // All three lists must therefore be empty.
  EXPECT_EQ(commands_after_connect(connect_commands().indexOf("RPOW") + 1),
            std::vector<QStringList>(kUnits));
  EXPECT_TRUE(window->is_connected);
}

// ---- switching ----

struct PowerCase {
  int button;  // 1 "Power ON" (switches off), 2 "Power OFF" (switches on)
  bool all_ip;
};

class PowerSwitch : public PowerReset, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerSwitch, SendsToTheChosenUnitsAndShowsTheOutcome) {
  const PowerCase c = GetParam();
  const bool switch_on = c.button == 2;
  // Power 0 is read back as off, which shows button 2, and clicking it switches on. Power 1 shows
  // button 1, and clicking it switches off.
  ASSERT_NO_FATAL_FAILURE(start_three({{"power", switch_on ? 0 : 1}}));
  ASSERT_EQ(shown_power_button(), c.button);  // read by the connect's read-back
  prompter.boxes.clear();
  // Whether "SPOW" then reaches all three units or only the selected one is what expect_sent
  // checks against this box.
  window->Check1(0)->setChecked(c.all_ip);

  window->power_ctl(c.button)->click();
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_EQ(window->sys_read_step, 0);
  EXPECT_TRUE(window->power_ctl(c.button)->isEnabled());
  // Switching on ends in the disconnected state with button 0 shown. Switching off keeps every
  // link open and shows button 2.
  if (switch_on) {
    expect_disconnected_state();
    EXPECT_EQ(shown_power_button(), 0);
  } else {
    EXPECT_EQ(shown_power_button(), 2);
    EXPECT_TRUE(window->is_connected);
    for (int k = 0; k < kUnits; ++k) EXPECT_TRUE(window->link_open(k)) << k;
  }
  const QString command = switch_on ? QStringLiteral("SPOW 1") : QStringLiteral("SPOW 0");
  expect_sent(command, c.all_ip);
}

// Four cases: each of the two buttons, with and without "ALL IP".
INSTANTIATE_TEST_SUITE_P(Buttons, PowerSwitch,
                         ::testing::Values(PowerCase{1, false}, PowerCase{1, true},
                                           PowerCase{2, false}, PowerCase{2, true}));

// ---- factory reset ----

class FactoryReset : public PowerReset, public ::testing::WithParamInterface<bool> {
 protected:
  void expect_reset_ended() const {
    expect_disconnected_state();
    EXPECT_EQ(window->factory_reset_flag, 0);
    EXPECT_TRUE(window->btn_sys_fac_rst->isEnabled());
  }
};

TEST_P(FactoryReset, ResetsTheChosenUnitsThenDisconnects) {
  const bool all_ip = GetParam();
  ASSERT_NO_FATAL_FAILURE(start_three());
  prompter.boxes.clear();
  // For reset the box at index 1 is set, not the one at index 0 used for power.
  window->Check1(1)->setChecked(all_ip);
  window->btn_sys_fac_rst->click();
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Information);
  EXPECT_EQ(prompter.boxes[0].text,
            QStringLiteral("Reset completed ! Please reconnect the ethernet !"));
  expect_reset_ended();
  expect_sent(QStringLiteral("SDEF"), all_ip);
  // The only text the selected unit sent after the connect is its "DEFA" answer.
  EXPECT_EQ(sim->texts(kSelected, "tcp-tx").mid(connect_commands().size()), QStringList{"DEFA"});
}

INSTANTIATE_TEST_SUITE_P(AllIp, FactoryReset, ::testing::Bool());

// A unit that never acknowledges: the reset is not reported as done; its time-out says
// that the reset may still take effect.
TEST_F(PowerReset, FactoryResetWithoutAcknowledgementReportsOnlyTheLostLink) {
  struct EndCase {
    bool by_timeout;
    QStringList boxes;
  };
  const QString timed_out = QStringLiteral(
      "The unit has not confirmed within 0.3 s. The command may still take effect. Ethernet is "
      "disconnected !");
  // Two endings: a Disconnect click once SDEF has arrived shows no box, while a 0.3 s reply
  // time-out shows timed_out.
  for (const EndCase& c : {EndCase{false, {}}, EndCase{true, {timed_out}}}) {
    SCOPED_TRACE(c.by_timeout ? "reply time-out" : "Disconnect");
    // A fresh simulator for each case, so the second case's received commands start from its own
    // connect.
    sim.reset();
    // The units ignore SDEF, so no acknowledgement ever comes back.
    ASSERT_NO_FATAL_FAILURE(start_three({}, {{"silent_commands", QJsonArray{"SDEF"}}}));
    prompter.boxes.clear();
    // 60000 ms keeps the time-out from firing first, so the Disconnect click is what ends the
    // wait.
    window->long_reply_timeout_ms = c.by_timeout ? 300 : 60000;
    if (!c.by_timeout)
      when_received(kSelected, QStringLiteral("SDEF"), [this] { window->btn_discon->click(); });
    window->btn_sys_fac_rst->click();
    EXPECT_EQ(prompter.texts(), c.boxes);
    EXPECT_EQ(window->factory_reset_flag, 0);
    EXPECT_TRUE(window->btn_sys_fac_rst->isEnabled());
    expect_disconnected_state();
    EXPECT_EQ(received_after_connect(kSelected), QStringList{"SDEF"});
  }
}

// ---- no link ----

struct NoLinkCase {
  const char* name;
  std::function<void(Form1&)> handler;
};

TEST_F(PowerReset, HandlersWithoutALinkReportItAndSendNothing) {
  const std::vector<NoLinkCase> cases = {
      {"Get IP", [](Form1& w) { w.btn_ip_get_Click(); }},
      {"address type",
       [](Form1& w) { w.cbo_ip_type->setCurrentIndex(1); }},  // the read-back showed STATIC
      {"Set IP", [](Form1& w) { w.btn_ip_set_Click(); }},
      {"Re-Link", [](Form1& w) { w.btn_ip_relink_Click(); }},
      {"Power", [](Form1& w) { w.power_ctl_Click(0); }},
      {"Power ON", [](Form1& w) { w.power_ctl_Click(1); }},
      {"Factory Reset", [](Form1& w) { w.btn_sys_fac_rst_Click(); }},
  };
  ASSERT_NO_FATAL_FAILURE(start_three());
  // The window has completed a connect, then loses its links, so each handler runs with no link
  // open.
  window->drop_links();
  for (const NoLinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    prompter.boxes.clear();
    c.handler(*window);
    // Each handler alone must report the lost link exactly once.
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Critical);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Ethernet is disconnected !"));
    expect_disconnected_state();
    EXPECT_EQ(window->factory_reset_flag, 0);
    EXPECT_EQ(window->sys_read_step, 0);
  }
  pump_for(200);
  // After all seven handlers, no unit has received anything beyond the connect's commands.
  EXPECT_EQ(commands_after_connect(), std::vector<QStringList>(kUnits));
}

}  // namespace
