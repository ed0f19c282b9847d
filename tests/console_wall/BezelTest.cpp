// "TV Wall (2)", bezel correction: the switch, the send sequence with its read of the
// switch, the read-back of both values, and the ways a wait can end early.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <ostream>
#include <utility>

#include "EventPump.h"
#include "WallFixture.h"

namespace {

const QString kLinkLost = QStringLiteral("Ethernet is disconnected !");

class Bezel : public WallTest {
 protected:
  void choose_values(int horizontal, int vertical) {
    window->cbo_val_H(1)->setCurrentIndex(horizontal);
    window->cbo_val_V(1)->setCurrentIndex(vertical);
  }
  // Sets the switch as a read-back would, sending nothing.
  void show_switch(int index) {
    window->sys_read_step = 4;
    window->opt_bezel(index)->setChecked(true);
    window->sys_read_step = 0;
  }
  // Where `channel` `text` of `unit` first stands in wallsim's log since the connect
  // (-1: absent).
  qsizetype log_position(int unit, const QString& channel, const QString& text) const {
    const std::vector<LogLine> lines = log_since_connect();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].unit == unit && lines[i].channel == channel && lines[i].text == text)
        return static_cast<qsizetype>(i);
    return -1;
  }
};

// The switch goes to the selected unit, or to every unit with "ALL IP" ticked (a
// greyed box counts as not ticked); set by a read-back it sends nothing.
TEST_F(Bezel, SwitchTable) {
  start({unit_json(0), unit_json(1), unit_json(2)}, 1);
  window->Check1(2)->setTristate(true);
  struct Case {
    int index;
    Qt::CheckState all_ip;
    uint8_t sys_read_step;
    QStringList per_unit[3];
  };
  const Case cases[] = {
      {1, Qt::Unchecked, 0, {{}, {"SBEZ 1"}, {}}},
      {0, Qt::Checked, 0, {{"SBEZ 0"}, {"SBEZ 0"}, {"SBEZ 0"}}},
      {1, Qt::Checked, 4, {{}, {}, {}}},  // a read-back sets it
      {0, Qt::PartiallyChecked, 0, {{}, {"SBEZ 0"}, {}}},
  };
  QStringList expected[3];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    window->Check1(2)->setCheckState(c.all_ip);
    window->sys_read_step = c.sys_read_step;
    window->opt_bezel(c.index)->click();
    EXPECT_TRUE(window->opt_bezel(c.index)->isChecked());
    window->sys_read_step = 0;
    for (int unit = 0; unit < 3; ++unit) expected[unit] += c.per_unit[unit];
  }
  ASSERT_TRUE(wait_received(1, static_cast<int>(expected[1].size())));
  pump_for(200);
  for (int unit = 0; unit < 3; ++unit) EXPECT_EQ(received(unit), expected[unit]) << unit;
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
}

// "Send": "SBH" value, wait for "BHV", "SBV" value, wait for "BVV", then "RBEZ", all
// to the units "ALL IP" names; the selected unit's "BEZE" sets the switch, which
// sends nothing back. A read-back then shows the values the unit took.
struct SendCase {
  Qt::CheckState all_ip;
  int switch_state;  // the selected unit's bezel correction
  int shown_before;  // the switch the window shows before the send
  int shown_after;
};

class BezelSend : public Bezel, public ::testing::WithParamInterface<SendCase> {};

TEST_P(BezelSend, Sequence) {
  const SendCase& c = GetParam();
  start({unit_json(0), unit_json(1, {}, {{"bezel", c.switch_state}}), unit_json(2)}, 1);
  window->opt_tv2->click();
  window->Check1(2)->setCheckState(c.all_ip);
  show_switch(c.shown_before);
  choose_values(12, 7);
  window->btn_H_Bezel_send->click();

  EXPECT_EQ(window->bezel_send_step, 0);
  EXPECT_EQ(window->sys_read_step, 0);
  EXPECT_TRUE(window->opt_bezel(c.shown_after)->isChecked());
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  const QStringList sequence{"SBH 12", "SBV 7", "RBEZ"};
  for (int unit = 0; unit < 3; ++unit) {
    SCOPED_TRACE(unit);
    const bool reached = unit == 1 || c.all_ip == Qt::Checked;
    if (reached) {
      ASSERT_TRUE(wait_received(unit, 3));
    }
    pump_for(100);
    EXPECT_EQ(received(unit), reached ? sequence : QStringList{});
  }
  // Each value went out only after the one before was acknowledged.
  EXPECT_LT(log_position(1, "tcp-tx", "BHV012"), log_position(1, "tcp-rx", "SBV 7"));
  EXPECT_LT(log_position(1, "tcp-tx", "BVV007"), log_position(1, "tcp-rx", "RBEZ"));

  choose_values(-1, -1);
  window->btn_tvwall_refresh_Click();
  EXPECT_EQ(window->cbo_val_H(1)->currentIndex(), 12);
  EXPECT_EQ(window->cbo_val_V(1)->currentIndex(), 7);
}

INSTANTIATE_TEST_SUITE_P(AllIpAndSwitch, BezelSend,
                         ::testing::Values(SendCase{Qt::Checked, 1, 0, 1},
                                           SendCase{Qt::Unchecked, 0, 1, 0}));

// The read-back asks "RBH " then "RBV " (each with its blank) and fills both lists
// with the unit's values.
class BezelReadBack : public Bezel, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(BezelReadBack, FillsTheLists) {
  const auto [horizontal, vertical] = GetParam();
  start({unit_json(0, {}, {{"bezel_h", horizontal}, {"bezel_v", vertical}})}, 0);
  choose_values(-1, -1);
  window->btn_tvwall_refresh_Click();
  EXPECT_EQ(window->bezel_read_step, 0);
  EXPECT_EQ(window->cbo_val_H(1)->currentIndex(), horizontal);
  EXPECT_EQ(window->cbo_val_V(1)->currentIndex(), vertical);
  EXPECT_EQ(received(0), (QStringList{"RBH ", "RBV "}));
  EXPECT_TRUE(
      received_bytes(0).contains(QStringLiteral("52 42 48 20 0D 0A")));  // R B H blank CR LF
  EXPECT_TRUE(prompter.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, BezelReadBack,
                         ::testing::Values(std::pair{255, 0}, std::pair{10, 10},
                                           std::pair{3, 200}));

// A list showing no entry (before the first read-back) is refused, nothing is sent.
TEST_F(Bezel, SendWithAnEmptyListIsRefused) {
  start({unit_json(0)}, 0);
  const std::pair<int, int> choices[] = {{-1, 5}, {5, -1}, {-1, -1}};
  for (const auto& [horizontal, vertical] : choices) {
    SCOPED_TRACE(horizontal);
    choose_values(horizontal, vertical);
    prompter.boxes.clear();
    window->btn_H_Bezel_send->click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Please choose the correct values !"));
    EXPECT_EQ(window->bezel_send_step, 0);
  }
  pump_for(200);
  EXPECT_TRUE(received(0).isEmpty());
}

// Presses while a send waits, at each of its three waits, and while a wall reset or a
// read-back runs, are ignored; the running send finishes as usual.
TEST_F(Bezel, PressesDuringARunningSendAreIgnored) {
  start({unit_json(0, {{"reply_delay_ms_tcp", 150}})}, 0);
  choose_values(20, 30);
  auto press = [this] { window->btn_H_Bezel_send->click(); };
  act_when([this] { return window->bezel_send_step == 1; }, press);
  act_when([this] { return window->bezel_send_step == 5; }, press);
  act_when([this] { return window->sys_read_step == 4; }, press);
  window->btn_H_Bezel_send->click();
  EXPECT_EQ(received(0), (QStringList{"SBH 20", "SBV 30", "RBEZ"}));
  EXPECT_EQ(window->bezel_send_step, 0);
  EXPECT_EQ(window->sys_read_step, 0);
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();

  for (uint8_t* busy : {&window->wall_reset_flag, &window->bezel_read_step}) {
    *busy = 1;
    window->btn_H_Bezel_send->click();
    *busy = 0;
  }
  pump_for(200);
  EXPECT_EQ(received(0).size(), 3);
  // Once finished, the next press sends again.
  window->btn_H_Bezel_send->click();
  EXPECT_EQ(received(0).size(), 6);
}

// "Send" pressed while a power switch waits for its "POWE" (which holds sys_read_step):
// no value may go out then, so nothing is sent and nothing awaited; the switch ends as
// usual and the links stay up.
TEST_F(Bezel, SendDuringAPowerSwitchSendsAndAwaitsNothing) {
  start({unit_json(0, {{"slow_commands", QJsonObject{{"SPOW", 500}}}})}, 0);
  window->reply_timeout_ms = 2000;
  choose_values(20, 30);
  bool returned_during_the_switch = false;
  act_when([this] { return window->sys_read_step == 1; },
           [this, &returned_during_the_switch] {
             window->btn_H_Bezel_send->click();
             returned_during_the_switch = window->sys_read_step == 1;
           });
  window->power_ctl(1)->click();  // "Power ON": switches the unit off
  EXPECT_TRUE(returned_during_the_switch);
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_TRUE(window->is_connected);
  EXPECT_FALSE(window->power_ctl(2)->isHidden());
  EXPECT_EQ(window->bezel_send_step, 0);
  EXPECT_EQ(window->sys_read_step, 0);
  pump_for(200);
  EXPECT_EQ(received(0), QStringList{"SPOW 0"});
  // Afterwards "Send" sends in full.
  window->btn_H_Bezel_send->click();
  EXPECT_EQ(received(0), (QStringList{"SPOW 0", "SBH 20", "SBV 30", "RBEZ"}));
}

// A preset or a wall reset during the closing "RBEZ" read sets the read step back
// to 0, which ends the send; the link stays up and the next send runs in full.
enum class Interrupt { Preset, WallReset };

class BezelSwitchRead : public Bezel, public ::testing::WithParamInterface<Interrupt> {};

TEST_P(BezelSwitchRead, EndedByAPresetOrAWallReset) {
  const bool preset = GetParam() == Interrupt::Preset;
  QPushButton* button = preset ? window->btn_tv_fs(9) : window->btn_tvwall_reset;
  start({unit_json(0, {{"silent_commands", QJsonArray{"RBEZ"}}})}, 0);
  for (int round = 1; round <= 2; ++round) {
    choose_values(20, 30);
    act_when([this] { return window->sys_read_step == 4; }, [button] { button->click(); });
    window->btn_H_Bezel_send->click();
    EXPECT_EQ(window->sys_read_step, 0);
    EXPECT_EQ(window->bezel_send_step, 0);
  }
  EXPECT_TRUE(window->is_connected);
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  const QStringList one_send{"SBH 20", "SBV 30", "RBEZ", preset ? "SHOT 9" : "SWDE"};
  ASSERT_TRUE(wait_received(0, 8));
  EXPECT_EQ(received(0), one_send + one_send);
}

INSTANTIATE_TEST_SUITE_P(Interrupts, BezelSwitchRead,
                         ::testing::Values(Interrupt::Preset, Interrupt::WallReset));

// A wait that ends because the links were dropped ("Disconnect") or the reply
// time-out fired ends the send or read-back there: no further query, no second
// report, its step back at 0.
enum class Handler { Send, ReadBack };
enum class End { Disconnect, ReplyTimeout };

struct LostCase {
  Handler handler;
  const char* silent;  // the command the unit leaves unanswered
  End end;
  QStringList sent;
};

void PrintTo(const LostCase& c, std::ostream* os) {
  *os << c.silent << (c.end == End::Disconnect ? " disconnect" : " time-out");
}

class BezelLostLinks : public Bezel, public ::testing::WithParamInterface<LostCase> {};

TEST_P(BezelLostLinks, EndTheSequence) {
  const LostCase& c = GetParam();
  start({unit_json(0, {{"silent_commands", QJsonArray{c.silent}}})}, 0);
  window->reply_timeout_ms = c.end == End::ReplyTimeout ? 300 : 60000;
  if (c.end == End::Disconnect) {
    act_when([this, &c] { return received(0).size() == c.sent.size(); },
             [this] { window->btn_discon->click(); });
  }
  choose_values(20, 30);
  if (c.handler == Handler::Send)
    window->btn_H_Bezel_send->click();
  else
    window->btn_tvwall_refresh_Click();

  EXPECT_EQ(window->bezel_send_step, 0);
  EXPECT_EQ(window->bezel_read_step, 0);
  EXPECT_EQ(window->sys_read_step, 0);
  expect_disconnected_state();
  EXPECT_EQ(prompter.texts(), c.end == End::ReplyTimeout ? QStringList{kLinkLost} : QStringList{});
  pump_for(200);
  EXPECT_EQ(received(0), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, BezelLostLinks,
    ::testing::Values(
        LostCase{Handler::Send, "SBH", End::Disconnect, {"SBH 20"}},
        LostCase{Handler::Send, "SBV", End::ReplyTimeout, {"SBH 20", "SBV 30"}},
        LostCase{Handler::Send, "RBEZ", End::Disconnect, {"SBH 20", "SBV 30", "RBEZ"}},
        LostCase{Handler::Send, "RBEZ", End::ReplyTimeout, {"SBH 20", "SBV 30", "RBEZ"}},
        LostCase{Handler::ReadBack, "RBH", End::Disconnect, {"RBH "}},
        LostCase{Handler::ReadBack, "RBH", End::ReplyTimeout, {"RBH "}},
        LostCase{Handler::ReadBack, "RBV", End::Disconnect, {"RBH ", "RBV "}}));

// Closing the window ends a read-back's wait too; the links are still open then, and
// no further query goes out over them.
TEST_F(Bezel, ClosingTheWindowEndsTheReadBackQuietly) {
  start({unit_json(0, {{"silent_commands", QJsonArray{"RBH"}}})}, 0);
  act_when([this] { return received(0).size() == 1; }, [this] { window->close(); });
  window->btn_tvwall_refresh_Click();
  EXPECT_TRUE(window->window_closing);
  EXPECT_EQ(window->bezel_read_step, 0);
  EXPECT_TRUE(prompter.boxes.empty());
  pump_for(200);
  EXPECT_EQ(received(0), QStringList{"RBH "});
}

}  // namespace
