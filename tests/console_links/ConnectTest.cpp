// Connect, its time-out, "Disconnect" during the wait, and the unit switch, against
// wallsim in the private namespace.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ConsoleFixture.h"
#include "EventPump.h"
#include "Wallsim.h"
#include "control_links/ControlLink.h"

namespace {

// An address on the units' subnet where no host answers: the connect is never accepted.
const QString kNoHost = QStringLiteral("10.77.0.200");
// An address of the namespace without a listener: the connect is refused at once.
const QString kNoListener = QStringLiteral("10.77.0.29");

class Connect : public ConsoleTest {};

TEST_F(Connect, SelectedUnitConnectsWhileTheOthersFail) {
  Wallsim sim({unit_json(0, {{"refuse_tcp", true}}), unit_json(1)});
  ASSERT_TRUE(sim.ready());
  set_units({unit_ip_text(0), unit_ip_text(1), kNoListener}, 1);
  connect_units();

  EXPECT_EQ(prompter.texts(), QStringList{"Refresh completed !"});
  EXPECT_TRUE(window->is_connected);
  EXPECT_EQ(window->links_down, 0);
  EXPECT_TRUE(window->link_open(1));
  EXPECT_FALSE(window->link_open(0));
  EXPECT_FALSE(window->link_open(2));
  EXPECT_EQ(window->osd_info_flag, 2);
  EXPECT_EQ(window->button_colour(window->btn_con), QColor(0, 255, 0));
  EXPECT_FALSE(window->button_colour(window->btn_discon).has_value());
  EXPECT_TRUE(window->lbl_con(2)->isHidden());
  EXPECT_TRUE(window->net_config->isEnabled());
  EXPECT_TRUE(window->cbo_model->isEnabled());
  EXPECT_EQ(window->windowTitle(),
            QStringLiteral("v1.15    FW: v2.05"));  // read back from the unit
  // The OSD information exchange, then the status read-back: every command answered.
  EXPECT_EQ(sim.texts(1, "tcp-rx"), connect_commands());
  // wallsim logs an answer just after writing it.
  EXPECT_TRUE(sim.wait_for(1, "tcp-tx", "MUTE000"));
  const QStringList answers = sim.texts(1, "tcp-tx");
  EXPECT_EQ(answers.size(), connect_commands().size());
  EXPECT_EQ(answers.value(0), QStringLiteral("OSDI"));
  EXPECT_TRUE(sim.texts(0, "tcp-accept").isEmpty());
}

// A unit that closes its link instead of answering "SOSDI" is a lost link at once, not
// at the end of the reply time-out.
TEST_F(Connect, UnitClosingItsLinkDuringTheExchangeIsALostLinkAtOnce) {
  Wallsim sim({unit_json(0, {{"close_after", 1}, {"silent_commands", QJsonArray{"SOSDI"}}})});
  ASSERT_TRUE(sim.ready());
  set_units({unit_ip_text(0)}, 0);
  QElapsedTimer clock;
  clock.start();
  connect_units();
  EXPECT_LT(clock.elapsed(), 3000);  // the reply time-out is 10 s
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Critical);
  EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Ethernet is disconnected !"));
  expect_disconnected_state();
  EXPECT_EQ(sim.texts(0, "tcp-close"), QStringList{"close_after 1"});
}

TEST_F(Connect, NothingSelectedAsksForASelection) {
  set_units({kNoHost}, -1);
  connect_units();
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Please select a MAC to connect !"));
  EXPECT_TRUE(window->lbl_con(2)->isHidden());
  EXPECT_FALSE(window->is_connected);
}

// The selected unit does not accept within Timer1's interval (shortened here), and a
// refused connection is no faster way out: the wait keeps going until the time-out.
TEST_F(Connect, TimeOutGivesConnectedErrorAndTheDisconnectedState) {
  for (const QString& address : {kNoHost, kNoListener}) {
    SCOPED_TRACE(address.toStdString());
    prompter.boxes.clear();
    window->Timer1->setInterval(400);
    set_units({address}, 0);
    connect_units();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Connected error!"));
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_FALSE(window->connect_timeout);
    expect_disconnected_state();
  }
}

TEST_F(Connect, DisconnectDuringTheWaitEndsItWithoutAnError) {
  set_units({kNoHost}, 0);
  QTimer::singleShot(200, window.get(), [this] { window->btn_discon->click(); });
  connect_units();
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_FALSE(window->Timer1->isActive());
  expect_disconnected_state();
}

TEST_F(Connect, UnitSwitchAsksThenExchangesOsdInformation) {
  ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_json(0), unit_json(1)}, 0));
  prompter.boxes.clear();

  // Both answers send "SOSDI" and wait for "OSDI"; Yes then reads the status back.
  prompter.answers = {BoxAnswer::Yes, BoxAnswer::No};
  window->cbo_ipaddr->setCurrentIndex(1);
  window->cbo_ipaddr->setCurrentIndex(0);

  const QString question =
      QStringLiteral("Do you want to refresh the parameters for this MAC device ?");
  EXPECT_EQ(prompter.texts(), (QStringList{question, "Refresh completed !", question}));
  ASSERT_EQ(prompter.boxes.size(), 3u);
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Question);
  EXPECT_EQ(prompter.boxes[2].icon, BoxIcon::Question);
  EXPECT_TRUE(window->is_connected);
  EXPECT_EQ(window->osd_info_flag, 2);
  EXPECT_EQ(sim->texts(1, "tcp-rx"), connect_commands());
  EXPECT_EQ(after_connect(0), QStringList{"SOSDI"});
  EXPECT_TRUE(sim->wait_for(0, "tcp-tx", "OSDI", 2));
  EXPECT_EQ(sim->texts(0, "tcp-tx").last(), QStringLiteral("OSDI"));
  // Only the newly selected unit's link was opened again.
  EXPECT_EQ(sim->texts(0, "tcp-accept").size(), 2);
  EXPECT_EQ(sim->texts(1, "tcp-accept").size(), 2);
}

TEST_F(Connect, UnitSwitchWhileDisconnectedOpensNothing) {
  Wallsim sim({unit_json(0), unit_json(1)});
  ASSERT_TRUE(sim.ready());
  set_units({unit_ip_text(0), unit_ip_text(1)}, 0);
  window->cbo_ipaddr->setCurrentIndex(1);
  pump_for(300);
  EXPECT_TRUE(prompter.boxes.empty());
  for (int k = 0; k < 2; ++k) EXPECT_EQ(window->wsk_client(k)->link_state(), 0);
  EXPECT_TRUE(sim.texts(0, "tcp-accept").isEmpty());
  EXPECT_TRUE(sim.texts(1, "tcp-accept").isEmpty());
}

TEST_F(Connect, UnitSwitchToAUnitThatDoesNotAnswerDropsTheLinks) {
  Wallsim sim({unit_json(0)});
  ASSERT_TRUE(sim.ready());
  set_units({unit_ip_text(0), kNoHost}, 0);
  connect_units();
  ASSERT_TRUE(window->is_connected);
  prompter.boxes.clear();
  window->Timer1->setInterval(400);
  window->cbo_ipaddr->setCurrentIndex(1);
  EXPECT_EQ(prompter.texts(), QStringList{"Connected error!"});
  expect_disconnected_state();
}

// The operator's answer is awaited in a modal box while events run; the links may be
// dropped meanwhile. The switch then ends quietly.
TEST_F(Connect, LinksDroppedWhileTheQuestionIsOpen) {
  Wallsim sim({unit_json(0), unit_json(1)});
  ASSERT_TRUE(sim.ready());
  set_units({unit_ip_text(0), unit_ip_text(1)}, 0);
  connect_units();
  ASSERT_TRUE(window->is_connected);
  prompter.boxes.clear();
  prompter.answers = {BoxAnswer::Yes};
  prompter.on_show = [this](const ShownBox& box) {
    if (box.icon == BoxIcon::Question) window->drop_links();
  };
  window->cbo_ipaddr->setCurrentIndex(1);
  EXPECT_EQ(prompter.boxes.size(), 1u);
  expect_disconnected_state();
  EXPECT_TRUE(sim.texts(1, "tcp-rx").isEmpty());
}

}  // namespace
