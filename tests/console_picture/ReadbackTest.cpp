// The two read-backs, "Refresh" on "Image Adjust" (sixteen values) and on "I/O Setup"
// (seven settings): order, one query per reply, the lists they fill, replies that do
// not fit, and how a read-back ends when the links go down.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include "EventPump.h"
#include "PicturePage.h"

namespace {

const QStringList kImageQueries = {"RBRI 1", "RBRI 2", "RBRI 3", "RBRI 4", "RCON 1", "RCON 2",
                                   "RCON 3", "RCON 4", "RSAT 1", "RSAT 2", "RSAT 3", "RSAT 4",
                                   "RHUE 1", "RHUE 2", "RHUE 3", "RHUE 4"};
const QStringList kIoQueries = {"RRES", "ROSDD", "ROSDT", "ROSDH", "ROSDV", "ROSDG", "RMUTE"};

class Readback : public PicturePage {
 protected:
  // Unit 0's traffic after the connect: each query received, then its answer sent, in turn.
  QStringList exchange() const {
    QStringList lines;
    for (const LogLine& line : sim->log()) {
      if (line.unit != 0 || (line.channel != "tcp-rx" && line.channel != "tcp-tx")) continue;
      if (line.text.startsWith("XMARK")) continue;  // the markers of received()
      lines << line.channel + " " + line.text;
    }
    // The connect's commands were each answered with one line.
    return lines.mid(2 * connect_commands().size());
  }
};

TEST_F(Readback, ImageRefreshAsksSixteenQueriesInTurnAndFillsTheGrid) {
  const QJsonObject state{{"brightness", QJsonArray{0, 1, 2, 3}},
                          {"contrast", QJsonArray{10, 11, 12, 13}},
                          {"saturation", QJsonArray{20, 21, 22, 23}},
                          {"hue", QJsonArray{97, 98, 99, 100}}};
  start({unit_json(0, {{"reply_delay_ms_tcp", 20}}, state), unit_json(1)}, 0);
  for (int r = 0; r <= 3; ++r) window->Chk_img(r)->setChecked(true);  // would send to both units
  bool disabled_meanwhile = false;
  QTimer::singleShot(60, window.get(), [&] {
    disabled_meanwhile = !window->btn_img_rst(5)->isEnabled() && window->img_read_step > 0;
  });
  window->btn_img_rst(5)->click();

  EXPECT_TRUE(disabled_meanwhile);
  EXPECT_EQ(window->img_read_step, 0);
  EXPECT_TRUE(window->btn_img_rst(5)->isEnabledTo(window->frame_control(3)));
  EXPECT_TRUE(prompter.boxes.empty());
  const int expected[4][4] = {{0, 1, 2, 3}, {10, 11, 12, 13}, {20, 21, 22, 23}, {97, 98, 99, 100}};
  for (int row = 0; row <= 3; ++row)
    for (int output = 1; output <= 4; ++output)
      EXPECT_EQ(image_box(row, output)->currentIndex(), expected[row][output - 1]);
  // The console's own selections sent nothing back.
  EXPECT_EQ(received(0), kImageQueries);
  EXPECT_EQ(received(1), QStringList{});
  QStringList turns;
  const char* keywords[] = {"BRIV", "CONV", "SATV", "HUEV"};
  for (int k = 0; k < 16; ++k)
    turns << "tcp-rx " + kImageQueries[k]
          << QStringLiteral("tcp-tx OUTPUT%1%2%3")
                 .arg(k % 4 + 1)
                 .arg(QLatin1String(keywords[k / 4]))
                 .arg(expected[k / 4][k % 4], 3, 10, QLatin1Char('0'));
  EXPECT_EQ(exchange(), turns);
}

TEST_F(Readback, IoRefreshAsksSevenQueriesInTurnAndFillsThePage) {
  const QJsonObject state{{"resolution", 28}, {"osd_display", 1}, {"osd_timeout", 50},
                          {"osd_h", 20},      {"osd_v", 0},       {"osd_gain", 10},
                          {"mute", 1}};
  start({unit_json(0, {{"reply_delay_ms_tcp", 20}}, state)}, 0);
  for (int i = 0; i <= 6; ++i) window->chk_io(i)->setChecked(true);
  bool disabled_meanwhile = false;
  QTimer::singleShot(60, window.get(), [&] {
    disabled_meanwhile = !window->btn_io_rst(0)->isEnabled() && window->io_read_step > 0;
  });
  window->btn_io_rst(0)->click();

  EXPECT_TRUE(disabled_meanwhile);
  EXPECT_EQ(window->io_read_step, 0);
  EXPECT_TRUE(window->btn_io_rst(0)->isEnabledTo(window->frame_control(2)));
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_EQ(window->cbo_reso->currentText(), "Native");
  EXPECT_EQ(window->cbo_info_play->currentText(), "ON");
  EXPECT_EQ(window->cbo_osd_time->currentText(), "50");
  EXPECT_EQ(window->cbo_osd(0)->currentText(), "20");
  EXPECT_EQ(window->cbo_osd(1)->currentText(), "0");
  EXPECT_EQ(window->cbo_osd_gain->currentText(), "10");
  EXPECT_TRUE(window->opt_mute(1)->isChecked());
  EXPECT_EQ(received(0), kIoQueries);
  EXPECT_EQ(exchange(),
            (QStringList{"tcp-rx RRES", "tcp-tx RESO028", "tcp-rx ROSDD", "tcp-tx OSDD001",
                         "tcp-rx ROSDT", "tcp-tx OSDT050", "tcp-rx ROSDH", "tcp-tx OSDH020",
                         "tcp-rx ROSDV", "tcp-tx OSDV000", "tcp-rx ROSDG", "tcp-tx OSDG010",
                         "tcp-rx RMUTE", "tcp-tx MUTE001"}));
}

// What the operator sets reaches the unit's state: a later read-back shows it, also after
// the resets.
TEST_F(Readback, SettingsAndResetsShowInTheNextReadBack) {
  start({unit_json(0)}, 0);
  prompter.answers = {BoxAnswer::Yes};
  window->cbo_reso->setCurrentIndex(5);
  window->cbo_info_play->setCurrentIndex(1);
  window->cbo_osd_time->setCurrentIndex(10);
  type_and_enter(window->cbo_osd(0), QStringLiteral("12"));
  window->cbo_osd(1)->setCurrentIndex(13);
  window->cbo_osd_gain->setCurrentIndex(8);
  window->opt_mute(1)->setChecked(true);
  window->cbo_image_bri(2)->setCurrentIndex(70);
  type_and_enter(window->cbo_image_hue(3), QStringLiteral("33"));

  // Clear what the page shows without sending, then read it back from the unit.
  auto clear_and_refresh = [this] {
    window->io_read_step = window->img_read_step = 1;
    for (QComboBox* list : {window->cbo_reso, window->cbo_info_play, window->cbo_osd_time,
                            window->cbo_osd(0), window->cbo_osd(1), window->cbo_osd_gain,
                            window->cbo_image_bri(2), window->cbo_image_hue(3)})
      list->setCurrentIndex(-1);
    window->opt_mute(0)->setChecked(true);
    window->io_read_step = window->img_read_step = 0;
    window->btn_io_rst(0)->click();
    window->btn_img_rst(5)->click();
  };
  clear_and_refresh();
  EXPECT_EQ(window->cbo_reso->currentIndex(), 5);
  EXPECT_EQ(window->cbo_info_play->currentIndex(), 1);
  EXPECT_EQ(window->cbo_osd_time->currentText(), "15");
  EXPECT_EQ(window->cbo_osd(0)->currentText(), "12");
  EXPECT_EQ(window->cbo_osd(1)->currentText(), "13");
  EXPECT_EQ(window->cbo_osd_gain->currentText(), "8");
  EXPECT_TRUE(window->opt_mute(1)->isChecked());
  EXPECT_EQ(window->cbo_image_bri(2)->currentText(), "70");
  EXPECT_EQ(window->cbo_image_hue(3)->currentText(), "33");

  prompter.answers = {BoxAnswer::No};
  window->btn_io_rst(1)->click();   // OSD reset of the selected unit
  window->btn_img_rst(3)->click();  // hue reset
  window->cbo_image_bri(2)->setCurrentIndex(71);
  window->btn_img_rst(4)->click();  // picture reset
  clear_and_refresh();
  EXPECT_EQ(window->cbo_reso->currentIndex(), 5);
  EXPECT_EQ(window->cbo_info_play->currentText(), "OFF");
  EXPECT_EQ(window->cbo_osd_time->currentText(), "5");
  EXPECT_EQ(window->cbo_osd(0)->currentText(), "5");
  EXPECT_EQ(window->cbo_osd(1)->currentText(), "5");
  EXPECT_EQ(window->cbo_osd_gain->currentText(), "2");
  EXPECT_TRUE(window->opt_mute(0)->isChecked());
  EXPECT_EQ(window->cbo_image_bri(2)->currentText(), "50");
  EXPECT_EQ(window->cbo_image_hue(3)->currentText(), "50");
  EXPECT_EQ(prompter.texts(),
            (QStringList{"Are you sure you want to change the resolution to 1024x768@60 ?",
                         "Reset All IP ?"}));
}

// Image read-back waiting at step 3 (brightness of OUT C): a contrast reply is ignored,
// and a value outside the list leaves the wait to the reply time-out.
TEST_F(Readback, ImageReplyAtTheWrongStepOrOutOfRangeIsNotTaken) {
  const QJsonObject state{{"brightness", QJsonArray{5, 6, 101, 8}}, {"contrast", 44}};
  start({unit_json(0, {}, state)}, 0);
  window->reply_timeout_ms = 600;
  QTimer::singleShot(150, window.get(), [this] {
    EXPECT_EQ(window->img_read_step, 3);
    window->send_selected(QStringLiteral("RCON 1"));  // answered with "CONV" while at step 3
  });
  window->btn_img_rst(5)->click();

  EXPECT_EQ(prompter.texts(), QStringList{"Ethernet is disconnected !"});
  EXPECT_EQ(window->img_read_step, 0);
  EXPECT_TRUE(window->btn_img_rst(5)->isEnabledTo(window->frame_control(3)));
  expect_disconnected_state();
  EXPECT_EQ(window->cbo_image_bri(1)->currentText(), "5");
  EXPECT_EQ(window->cbo_image_bri(2)->currentText(), "6");
  EXPECT_EQ(window->cbo_image_bri(3)->currentIndex(), -1);
  EXPECT_EQ(window->cbo_image_con(1)->currentIndex(), -1);
  EXPECT_EQ(all_received(0),
            (connect_commands() + QStringList{"RBRI 1", "RBRI 2", "RBRI 3", "RCON 1"}));
  EXPECT_TRUE(sim->texts(0, "tcp-tx").contains("OUTPUT1CONV044"));
}

// The unit answers every query out of range, so it is reached by a switch without a
// read-back; the page still shows what the connect read from the other unit.
TEST_F(Readback, IoReplyOutOfRangeIsNotTaken) {
  start({unit_json(0, {{"out_of_range", true}}), unit_json(1)}, 1);
  ASSERT_NO_FATAL_FAILURE(switch_without_readback(0));
  const int shown = window->cbo_reso->currentIndex();
  ASSERT_NE(shown, -1);
  window->reply_timeout_ms = 600;
  window->btn_io_rst(0)->click();
  EXPECT_EQ(prompter.texts(), QStringList{"Ethernet is disconnected !"});
  EXPECT_EQ(window->cbo_reso->currentIndex(), shown);
  EXPECT_EQ(all_received(0), (QStringList{"SOSDI", "RRES"}));
}

// A read-back whose wait ends without its reply, because the links went down (by the
// reply time-out, which reports the loss, or by "Disconnect", which does not) or the
// window closes, sends nothing more, reports nothing more, and ends as a finished one does.
// The connect goes through unit 1, whose read-back is answered; the silent unit 0 is
// then selected without one.
TEST_F(Readback, WaitEndedWithoutItsReplyEndsTheReadBack) {
  struct Case {
    const char* name;
    const char* silent;  // the query keyword the unit leaves unanswered
    std::function<void(Form1&)> press;
    std::function<uint8_t(Form1&)> step;
    std::function<QPushButton*(Form1&)> refresh;
    QStringList sent;
  };
  const Case readbacks[] = {
      {"image", "RCON", [](Form1& w) { w.btn_img_rst(5)->click(); },
       [](Form1& w) { return w.img_read_step; }, [](Form1& w) { return w.btn_img_rst(5); },
       kImageQueries.mid(0, 5)},
      {"io", "ROSDH", [](Form1& w) { w.btn_io_rst(0)->click(); },
       [](Form1& w) { return w.io_read_step; }, [](Form1& w) { return w.btn_io_rst(0); },
       kIoQueries.mid(0, 4)},
      // Called as a procedure, as the status read-back does.
      {"io_refresh", "RRES", [](Form1& w) { w.io_refresh(); },
       [](Form1& w) { return w.io_read_step; }, [](Form1& w) { return w.btn_io_rst(0); },
       kIoQueries.mid(0, 1)},
  };
  enum class End { TimeOut, Disconnect, Close };
  for (const Case& c : readbacks) {
    for (End end : {End::TimeOut, End::Disconnect, End::Close}) {
      SCOPED_TRACE(std::string(c.name) + " ending " + std::to_string(static_cast<int>(end)));
      window = std::make_unique<Form1>(&prompter);
      prompter.boxes.clear();
      start({unit_json(0, {{"silent_commands", QJsonArray{c.silent}}}), unit_json(1)}, 1);
      ASSERT_NO_FATAL_FAILURE(switch_without_readback(0));
      window->reply_timeout_ms = end == End::TimeOut ? 400 : 60000;
      if (end == End::Disconnect)
        QTimer::singleShot(300, window.get(), [this] { window->btn_discon->click(); });
      if (end == End::Close) QTimer::singleShot(300, window.get(), [this] { window->close(); });
      c.press(*window);

      EXPECT_EQ(prompter.texts(),
                end == End::TimeOut ? QStringList{"Ethernet is disconnected !"} : QStringList{});
      EXPECT_EQ(c.step(*window), 0);
      QPushButton* refresh = c.refresh(*window);
      EXPECT_TRUE(refresh->isEnabledTo(refresh->parentWidget()));  // its page goes with the links
      if (end != End::Close) expect_disconnected_state();
      pump_for(200);  // anything sent late would have arrived by now
      EXPECT_EQ(all_received(0), QStringList{"SOSDI"} + c.sent);
      EXPECT_EQ(all_received(1), connect_commands());
      sim.reset();
    }
  }
}

}  // namespace
