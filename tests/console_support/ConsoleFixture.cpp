/*
 * Helpers for the console tests, which build on one another: set_units fills the device list
 * through the window's own operations, and connect_units presses "Connect". start_wallsim launches
 * wallsim into sim, lists every unit at its unit_ip_text address and connects entry selected,
 * stopping the test if wallsim never reports ready or the connect fails. after_connect reads sim's
 * log, so it needs start_wallsim to have run first. The expect_ helpers check the window's flags
 * and controls after a read-back or a link loss.
 */
#include "ConsoleFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <vector>

#include "Wallsim.h"
#include "protocol/control/HandoffReader.h"

// Entry k gets unit_mac(k), so the entries line up with wallsim's unit numbering when ips comes
// from unit_ip_text.
void ConsoleTest::set_units(const QStringList& ips, int selected) {
  std::vector<mosaic::FoundUnit> units;
  for (int k = 0; k < ips.size(); ++k)
    units.push_back({unit_mac(k).toStdString(), ips[k].toStdString()});
  window->fill_device_list(units);
  window->fill_id_list();
  window->con_interface->setEnabled(true);
  window->cbo_ipaddr->setCurrentIndex(selected);
}

void ConsoleTest::connect_units() { window->btn_con->click(); }

void ConsoleTest::start_wallsim(const QJsonArray& units, int selected) {
  sim = std::make_unique<Wallsim>(units);
  ASSERT_TRUE(sim->ready());
  QStringList ips;
  for (int i = 0; i < units.size(); ++i) ips << unit_ip_text(i);
  set_units(ips, selected);
  connect_units();
  // The prompter's box texts go into the failure message to show why the connect did not come up.
  ASSERT_TRUE(window->is_connected) << prompter.texts().join(" | ").toStdString();
}

QStringList ConsoleTest::connect_commands() {
  return {"SOSDI", "RPOW", "RMDN",  "RBEZ",  "RVER",  "RIPM",  "RLINK", "RBH ",
          "RBV ",  "RRES", "ROSDD", "ROSDT", "ROSDH", "ROSDV", "ROSDG", "RMUTE"};
}

QStringList ConsoleTest::after_connect(int unit) const {
  const QStringList received = sim->texts(unit, QStringLiteral("tcp-rx"));
  const QStringList own = connect_commands();
  // Only an exact leading match is stripped: a selected unit that received the 16 connect commands
  // and then "SBH 20" yields {"SBH 20"}, while any other unit's log is returned whole.
  return received.mid(0, own.size()) == own ? received.mid(own.size()) : received;
}

void ConsoleTest::expect_long_readback_ended() const {
  EXPECT_TRUE(window->ProgressBar1->isHidden());
  EXPECT_TRUE(window->sys_setting->isEnabled());
  EXPECT_TRUE(window->con_interface->isEnabled());
  EXPECT_FALSE(window->readback_running);
  for (const uint8_t step : {window->sys_read_step, window->net_read_step, window->bezel_read_step,
                             window->io_read_step, window->recall_flag})
    EXPECT_EQ(step, 0);
}

void ConsoleTest::expect_disconnected_state() const {
  EXPECT_FALSE(window->is_connected);
  EXPECT_FALSE(window->is_connecting);
  EXPECT_EQ(window->links_down, 1);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("v1.15"));
  EXPECT_EQ(window->button_colour(window->btn_discon), QColor(255, 0, 0));
  EXPECT_FALSE(window->button_colour(window->btn_con).has_value());
  EXPECT_TRUE(window->lbl_con(2)->isHidden());
  EXPECT_FALSE(window->net_config->isEnabled());
  EXPECT_FALSE(window->cbo_model->isEnabled());
  EXPECT_FALSE(window->power_ctl(0)->isEnabled());
}
