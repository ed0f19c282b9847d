// Favourites against wallsim: saving to every connected unit, recalling with the bezel
// read-back that follows, and a recall that loses its unit or is abandoned with Esc.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <vector>

#include "EventPump.h"
#include "WallFixture.h"

namespace {

// Every test connects entry 0 through WallTest::start, which clears the connect's message boxes
// and sets aside what the connect sent.
class Favourites : public WallTest {
 protected:
  // `units` in the list, entry 0 selected and connected, the connect's boxes cleared.
  void start(const QJsonArray& units) {
    ASSERT_NO_FATAL_FAILURE(WallTest::start(units, 0));
    // Connected after start, so `progress` holds only the values the progress bar takes during the
    // test's own action.
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                     [this](int value) { progress.push_back(value); });
  }
  std::vector<int> progress;
};

TEST_F(Favourites, SaveGoesToEveryConnectedUnitWithoutAMessage) {
  // Unit 2 refuses TCP, so the save reaches units 0, 1 and 3 only, and still shows no message.
  start({unit_json(0), unit_json(1), unit_json(2, {{"refuse_tcp", true}}), unit_json(3)});
  window->btn_save(3)->click();
  for (int unit : {0, 1, 3}) ASSERT_TRUE(sim->wait_for(unit, "tcp-rx", "SFAVE 3")) << unit;
  // Gives any extra or late commands time to arrive before the exact lists are compared.
  pump_for(200);
  EXPECT_EQ(received(0), QStringList{"SFAVE 3"});
  EXPECT_EQ(received(1), QStringList{"SFAVE 3"});
  EXPECT_EQ(received(3), QStringList{"SFAVE 3"});
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(Favourites, RecallReadsTheRecalledBezelSettingsBack) {
  const QJsonObject favourite2{
      {"rows", 2}, {"cols", 3}, {"bezel", 1}, {"bezel_h", 30}, {"bezel_v", 40}};
  // The recall button 2 finds its favourite as the second entry; the empty first entry keeps it in
  // that place.
  const QJsonObject state{{"favourites", QJsonArray{QJsonObject{}, favourite2}}};
  start({unit_json(0, {}, state), unit_json(1, {}, state)});
  window->btn_recall(2)->click();

  // Checked right after the click with no wait: the click's handler waits for unit 0's replies to
  // the recall and the three bezel queries.
  EXPECT_EQ(received(0), (QStringList{"RFAVE 2", "RBEZ", "RBH ", "RBV "}));
  // The other unit gets only the recall, and the handler does not wait for it.
  ASSERT_TRUE(sim->wait_for(1, "tcp-rx", "RFAVE 2"));
  EXPECT_EQ(prompter.texts(), QStringList{"Recall completed !"});
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::None);
  EXPECT_EQ(progress, (std::vector<int>{0, 20, 40, 60, 100}));
  EXPECT_TRUE(window->opt_bezel(1)->isChecked());
  EXPECT_EQ(window->cbo_val_H(1)->currentIndex(), 30);
  EXPECT_EQ(window->cbo_val_V(1)->currentIndex(), 40);
  expect_long_readback_ended();
  EXPECT_TRUE(window->frame_control(4)->isEnabled());
}

TEST_F(Favourites, RecallThatLosesItsUnitClaimsNothing) {
  start({unit_json(0, {{"silent_commands", QJsonArray{"RFAVE"}}})});
  // The message below reports this reply wait as 0.3 s.
  window->long_reply_timeout_ms = 300;
  window->btn_recall(1)->click();
  EXPECT_EQ(prompter.texts(),
            QStringList{"The unit has not confirmed within 0.3 s. The command may still "
                        "take effect. Ethernet is disconnected !"});
  EXPECT_EQ(received(0), QStringList{"RFAVE 1"});
  expect_long_readback_ended();
  expect_disconnected_state();
}

TEST_F(Favourites, EscAbandonsARecall) {
  start({unit_json(0, {{"silent_commands", QJsonArray{"RFAVE"}}})});
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Armed before the click, because the click blocks while it waits for the silent unit; Esc
  // arrives during that wait.
  QTimer::singleShot(300, window.get(), [this] { QTest::keyClick(window.get(), Qt::Key_Escape); });
  window->btn_recall(5)->click();
  EXPECT_EQ(
      prompter.texts(),
      QStringList{"No longer waiting for the unit to confirm. The command may still take effect."});
  EXPECT_EQ(received(0), QStringList{"RFAVE 5"});
  expect_long_readback_ended();
  // Unlike the time-out, abandoning with Esc keeps the link up and the controls enabled.
  EXPECT_TRUE(window->is_connected);
  EXPECT_TRUE(window->frame_control(4)->isEnabled());
}

}  // namespace
