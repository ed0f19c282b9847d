// The commands a unit may take long to carry out: factory reset, power switch, favourite
// recall and the network write. Their acknowledgement is awaited up to the long limit,
// with a progress bar shown; cut by that limit or by Esc, the message says that the
// command may still take effect.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QProgressBar>
#include <QPushButton>

#include <ostream>

#include "AdminFixture.h"

namespace {

const QString kTimedOut = QStringLiteral(
    "The unit has not confirmed within 0.3 s. The command may still take effect. Ethernet is "
    "disconnected !");
const QString kAbandoned =
    QStringLiteral("No longer waiting for the unit to confirm. The command may still take effect.");

struct LongCase {
  const char* name;
  const char* keyword;     // the long command, slow or unanswered
  const char* button;      // what the operator presses
  QStringList sent;        // what the unit receives, the long command last
  const char* bar;         // the progress bar shown during the wait
  QStringList done_boxes;  // what the command shows once confirmed
  bool connected_after;    // the links stay open once it has been abandoned
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class LongWait : public AdminTest, public ::testing::WithParamInterface<LongCase> {
 protected:
  // Unit 0, connected, with `faults`; the connect's boxes cleared.
  void start(const QJsonObject& faults) {
    ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_json(0, faults)}, 0));
    prompter.boxes.clear();
  }
  QProgressBar* bar() const { return control<QProgressBar>(GetParam().bar); }
  void press() const { control<QPushButton>(GetParam().button)->click(); }
  // A cut wait has ended: its bar hidden, Esc disarmed, nothing sent after the command.
  void expect_wait_cut() const {
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_FALSE(window->readback_running);
    EXPECT_FALSE(window->readback_abandoned);
    EXPECT_EQ(received_after_connect(0), GetParam().sent);
  }
};

// A unit that confirms later than an ordinary reply may come (the ordinary limit is
// shortened here to stand for its 10 s): the command is awaited and completes.
TEST_P(LongWait, ConfirmationLaterThanTheOrdinaryLimitIsAwaitedWithTheBarShown) {
  const LongCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start({{"slow_commands", QJsonObject{{c.keyword, 1500}}}}));
  window->reply_timeout_ms = 1000;
  bool bar_shown = false;
  when_received(0, c.sent.last(), [this, &bar_shown] { bar_shown = !bar()->isHidden(); });
  press();
  EXPECT_TRUE(bar_shown);
  EXPECT_EQ(prompter.texts(), c.done_boxes);
  EXPECT_TRUE(bar()->isHidden());
  EXPECT_FALSE(window->readback_running);
}

TEST_P(LongWait, TimeOutSaysTheCommandMayStillTakeEffect) {
  const LongCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start({{"silent_commands", QJsonArray{c.keyword}}}));
  window->long_reply_timeout_ms = 300;
  press();
  ASSERT_EQ(prompter.texts(), QStringList{kTimedOut});
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Critical);
  expect_disconnected_state();
  expect_wait_cut();
}

TEST_P(LongWait, EscSaysTheCommandMayStillTakeEffect) {
  const LongCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(abandon_readback_at(0, c.sent.last()));
  ASSERT_NO_FATAL_FAILURE(start({{"silent_commands", QJsonArray{c.keyword}}}));
  press();
  ASSERT_EQ(prompter.texts(), QStringList{kAbandoned});
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(window->is_connected, c.connected_after);
  expect_wait_cut();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LongWait,
    ::testing::Values(
        LongCase{"factory reset",
                 "SDEF",
                 "btn_sys_fac_rst",
                 {"SDEF"},
                 "ProgressBar1",
                 {"Reset completed ! Please reconnect the ethernet !"},
                 false},
        LongCase{"power switch", "SPOW", "power_ctl(1)", {"SPOW 0"}, "ProgressBar1", {}, true},
        LongCase{"favourite recall",
                 "RFAVE",
                 "btn_recall(3)",
                 {"RFAVE 3"},
                 "ProgressBar1",
                 {"Recall completed !"},
                 true},
        LongCase{"network write",
                 "SIPA",
                 "btn_ip_set",
                 {"SIPM 0", "SIPA 010.077.000.011"},
                 "ProgressBar2",
                 {},
                 true}));

}  // namespace
