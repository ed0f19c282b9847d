// The status read-back after connect, after a unit switch and on "Refresh": the queries
// and their order on the wire, what the window shows afterwards, the progress bar, and
// how a read-back ends when a unit stops answering or the operator presses Esc.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <vector>

#include "ConsoleFixture.h"
#include "EventPump.h"
#include "Wallsim.h"
#include "control_links/ControlLink.h"

namespace {

// A unit whose every read-back value differs from the window's start state.
QJsonObject unit_state() {
  return {{"power", 0},        {"id", 2},      {"fw", "205"},      {"bezel", 1},
          {"bezel_h", 12},     {"bezel_v", 7}, {"resolution", 28}, {"osd_display", 1},
          {"osd_timeout", 20}, {"osd_h", 3},   {"osd_v", 4},       {"osd_gain", 6},
          {"mute", 1}};
}

class StatusRefresh : public ConsoleTest {
 protected:
  // A fresh window and three fresh units in the list (so ID 2 exists), entry `selected`
  // chosen; unit `selected` with the faults given. Every value ProgressBar1 takes is
  // recorded.
  void start(int selected, const QJsonObject& faults = {}) {
    sim.reset();
    window = std::make_unique<Form1>(&prompter);
    prompter.boxes.clear();
    progress.clear();
    QJsonArray units;
    for (int i = 0; i < 3; ++i)
      units.append(unit_json(i, i == selected ? faults : QJsonObject{}, unit_state()));
    sim = std::make_unique<Wallsim>(units);
    ASSERT_TRUE(sim->ready());
    set_units({unit_ip_text(0), unit_ip_text(1), unit_ip_text(2)}, selected);
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                     [this](int value) { progress.push_back(value); });
  }
  std::vector<int> progress;
};

TEST_F(StatusRefresh, ConnectReadsEverySettingInOrderAndShowsIt) {
  start(1);
  window->ProgressBar1->setValue(50);  // the read-back must start the bar from 0
  progress.clear();
  connect_units();

  EXPECT_EQ(sim->texts(1, "tcp-rx"), connect_commands());
  ASSERT_EQ(prompter.texts(), QStringList{"Refresh completed !"});
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::None);
  EXPECT_EQ(progress, (std::vector<int>{0, 30, 60, 85, 100}));
  expect_long_readback_ended();
  EXPECT_TRUE(window->frame_control(1)->isEnabled());

  EXPECT_FALSE(window->power_ctl(2)->isHidden());  // "POWE000": the red "Power OFF"
  EXPECT_TRUE(window->power_ctl(0)->isHidden());
  EXPECT_TRUE(window->power_ctl(1)->isHidden());
  EXPECT_EQ(window->cbo_model->currentIndex(), 2);
  EXPECT_TRUE(window->opt_bezel(1)->isChecked());
  EXPECT_EQ(window->windowTitle(), "v1.15    FW: v2.05");
  EXPECT_EQ(window->cbo_ip_type->currentIndex(), 0);
  EXPECT_EQ(window->txt_ip->text(), "010.077.000.012");
  EXPECT_EQ(window->cbo_val_H(1)->currentIndex(), 12);
  EXPECT_EQ(window->cbo_val_V(1)->currentIndex(), 7);
  EXPECT_EQ(window->cbo_reso->currentIndex(), 28);
  EXPECT_EQ(window->cbo_info_play->currentIndex(), 1);
  EXPECT_EQ(window->cbo_osd_time->currentText(), "20");
  EXPECT_EQ(window->cbo_osd(0)->currentIndex(), 3);
  EXPECT_EQ(window->cbo_osd(1)->currentIndex(), 4);
  EXPECT_EQ(window->cbo_osd_gain->currentIndex(), 6);
  EXPECT_TRUE(window->opt_mute(1)->isChecked());
  // The read-back's own selections sent nothing back: no "SMDN", "SBEZ", "SMUTE", ...
  pump_for(200);
  EXPECT_EQ(sim->texts(1, "tcp-rx"), connect_commands());
}

TEST_F(StatusRefresh, RefreshButtonReadsAgain) {
  start(0);
  connect_units();
  prompter.boxes.clear();
  window->btn_sys_refresh->click();
  QStringList twice = connect_commands();
  twice += connect_commands().mid(1);
  EXPECT_EQ(sim->texts(0, "tcp-rx"), twice);
  EXPECT_EQ(prompter.texts(), QStringList{"Refresh completed !"});
}

TEST_F(StatusRefresh, UnitSwitchReadsBackOnlyOnYes) {
  for (const BoxAnswer answer : {BoxAnswer::Yes, BoxAnswer::No}) {
    SCOPED_TRACE(answer == BoxAnswer::Yes ? "Yes" : "No");
    start(0);
    connect_units();
    prompter.boxes.clear();
    prompter.answers = {answer};
    window->cbo_ipaddr->setCurrentIndex(2);
    const QStringList expected =
        answer == BoxAnswer::Yes ? connect_commands() : QStringList{"SOSDI"};
    EXPECT_EQ(sim->texts(2, "tcp-rx"), expected);
    QStringList boxes{"Do you want to refresh the parameters for this MAC device ?"};
    if (answer == BoxAnswer::Yes) boxes << "Refresh completed !";
    EXPECT_EQ(prompter.texts(), boxes);
  }
}

// A unit that stops answering at any stage: the reply time-out reports the lost link
// once; nothing further is asked and nothing claims success.
TEST_F(StatusRefresh, SilentUnitEndsTheReadBackWithoutSuccess) {
  const char* silent[] = {"RMDN", "RLINK", "RBV", "RMUTE"};
  for (const char* keyword : silent) {
    SCOPED_TRACE(keyword);
    start(0, {{"silent_commands", QJsonArray{keyword}}});
    window->reply_timeout_ms = 300;
    connect_units();
    EXPECT_EQ(prompter.texts(), QStringList{"Ethernet is disconnected !"});
    const QStringList sent = sim->texts(0, "tcp-rx");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().trimmed(), keyword);
    EXPECT_EQ(sent, connect_commands().mid(0, sent.size()));
    expect_long_readback_ended();
    expect_disconnected_state();
    EXPECT_FALSE(window->frame_control(0)->isEnabled());
  }
}

// A unit that sends an unasked line after every reply, in the same read, the line that
// answers the last query of one read-back: that line moves the step past the one
// awaited before the wait looks, which must still end it. Every query still goes out,
// the status read-back's and then the sixteen of "Image Adjust"'s "Refresh".
TEST_F(StatusRefresh, UnaskedLineAfterEveryReplyStallsNoReadBack) {
  struct Case {
    const char* read_back;
    const char* unasked;
  };
  const Case cases[] = {
      {"system", "VERS205"},
      {"network",
       "IP00010    077    000    011    255    255    255    000    010    077    000    001"},
      {"bezel values", "BVV007"},
      {"I/O", "MUTE000"},
      {"image", "OUTPUT4HUEV050"},
  };
  const QStringList image_queries = {"RBRI 1", "RBRI 2", "RBRI 3", "RBRI 4", "RCON 1", "RCON 2",
                                     "RCON 3", "RCON 4", "RSAT 1", "RSAT 2", "RSAT 3", "RSAT 4",
                                     "RHUE 1", "RHUE 2", "RHUE 3", "RHUE 4"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read_back);
    start(0, {{"unasked_line", c.unasked}});
    connect_units();
    EXPECT_EQ(prompter.texts(), QStringList{"Refresh completed !"});
    // The last query's wait may have ended before the query arrived.
    ASSERT_TRUE(sim->wait_for(0, "tcp-rx", "RMUTE"));
    EXPECT_EQ(sim->texts(0, "tcp-rx"), connect_commands());
    expect_long_readback_ended();
    prompter.boxes.clear();
    window->btn_img_rst(5)->click();
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
    ASSERT_TRUE(sim->wait_for(0, "tcp-rx", "RHUE 4"));
    EXPECT_EQ(sim->texts(0, "tcp-rx").mid(connect_commands().size()), image_queries);
    EXPECT_EQ(window->img_read_step, 0);
    EXPECT_TRUE(window->is_connected);
  }
}

// The window closed while the read-back waits for its first reply: no further query
// goes out, not even the first of each later stage.
TEST_F(StatusRefresh, ClosingTheWindowSendsNoFurtherQuery) {
  start(0, {{"slow_commands", QJsonObject{{"RPOW", 300}}}});
  QObject::connect(window->wsk_client(0), &ControlLink::traffic, window.get(),
                   [this](ControlLink::Direction direction, const QByteArray& bytes) {
                     if (direction == ControlLink::Direction::Sent && bytes == "RPOW\r\n")
                       window->close();
                   });
  connect_units();
  EXPECT_TRUE(window->window_closing);
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  ASSERT_TRUE(sim->wait_for(0, "tcp-tx", "POWE000"));  // answered, so everything sent has come
  EXPECT_EQ(sim->texts(0, "tcp-rx"), (QStringList{"SOSDI", "RPOW"}));
}

TEST_F(StatusRefresh, EscAbandonsTheReadBackAndKeepsTheLinks) {
  start(0, {{"silent_commands", QJsonArray{"RBH"}}});
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTimer::singleShot(300, window.get(), [this] { QTest::keyClick(window.get(), Qt::Key_Escape); });
  connect_units();

  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  expect_long_readback_ended();
  EXPECT_TRUE(window->is_connected);
  EXPECT_TRUE(window->link_open(0));
  EXPECT_TRUE(window->frame_control(0)->isEnabled());
  EXPECT_EQ(sim->texts(0, "tcp-rx").last(), "RBH ");
  // Esc outside a read-back changes nothing.
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->readback_abandoned);
}

}  // namespace
