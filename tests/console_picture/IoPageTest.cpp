// "I/O Setup": the resolution question, the OSD lists and typed values, mute, "Reset"
// and "OSD Info", with the bytes each wallsim unit received and the page the window shows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "PicturePage.h"

namespace {

class IoPage : public PicturePage {
 protected:
  // Boxes 0..6 are the page's seven "ALL IP" boxes, and -1 unticks all of them.
  void tick_only(int all_ip) {
    for (int i = 0; i <= 6; ++i) window->chk_io(i)->setChecked(i == all_ip);
  }
};

// Each pick asks the question once. Yes sends "SRES" with the list position, No sends nothing, and
// the list keeps the picked position either way. Box 0 belongs to the resolution, so box 1 stands
// for unticked.
TEST_F(IoPage, ResolutionIsSentOnlyAfterYes) {
  start({unit_json(0), unit_json(1)}, 1);
  struct Case {
    BoxAnswer answer;
    int position;
    bool ticked;
    const char* name;
    QStringList sent;
  };
  const Case cases[] = {
      {BoxAnswer::Yes, 28, false, "Native", {"SRES 28"}},
      {BoxAnswer::No, 3, false, "800x600@60", {}},
      {BoxAnswer::Yes, 0, true, "640x480@60", {"SRES 0"}},
      {BoxAnswer::No, 21, true, "1920x1200RB@60", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tick_only(c.ticked ? 0 : 1);
    prompter.boxes.clear();
    // The one answer the question gets.
    prompter.answers = {c.answer};
    window->cbo_reso->setCurrentIndex(c.position);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Question);
    EXPECT_EQ(prompter.boxes[0].text,
              QStringLiteral("Are you sure you want to change the resolution to %1 ?")
                  .arg(QLatin1String(c.name)));
    EXPECT_EQ(window->cbo_reso->currentIndex(), c.position);
    expect_sent(c.sent, 1, c.ticked);
  }
}

// Unit 0 is selected. The boxes are 1 for auto display, 2 and 3 for the H and V offsets, 4 for the
// timeout and 5 for the gain. The timeout sends the entry's value, not its position: position 0
// gives "SOSDT 5" and position 45 gives "SOSDT 50". The other lists send their position.
TEST_F(IoPage, OsdPickSendsItsValueAsItsAllIpBoxSays) {
  start({unit_json(0), unit_json(1), unit_json(2)}, 0);
  struct Case {
    QComboBox* list;
    int position, all_ip;
    bool ticked;
    const char* command;
  };
  const Case cases[] = {
      {window->cbo_info_play, 1, 1, false, "SOSDD 1"},
      {window->cbo_info_play, 0, 1, true, "SOSDD 0"},
      {window->cbo_osd(0), 7, 2, false, "SOSDH 7"},
      {window->cbo_osd(0), 20, 2, true, "SOSDH 20"},
      {window->cbo_osd(1), 3, 3, true, "SOSDV 3"},
      {window->cbo_osd_time, 0, 4, false, "SOSDT 5"},
      {window->cbo_osd_time, 45, 4, true, "SOSDT 50"},
      {window->cbo_osd_gain, 10, 5, true, "SOSDG 10"},
      {window->cbo_osd_gain, 2, 5, false, "SOSDG 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // An unticked case ticks every other box, which must not matter.
    for (int i = 0; i <= 6; ++i) window->chk_io(i)->setChecked(c.ticked == (i == c.all_ip));
    c.list->setCurrentIndex(c.position);
    expect_sent({c.command}, 0, c.ticked);
  }
  EXPECT_TRUE(prompter.boxes.empty());
}

// Offsets take 0 to 20 and gain 0 to 10. Decimals, "-0.5" and "1e1" pass and go out as typed,
// while text outside the range, letters and empty text are refused with the box's own bound.
TEST_F(IoPage, TypedOffsetOrGainIsCheckedAgainstItsBoundAndSentAsTyped) {
  start({unit_json(0), unit_json(1)}, 1);
  struct Case {
    QComboBox* box;
    int all_ip;
    const char* typed;
    const char* command;  // nullptr: refused with `message`
    const char* message;
  };
  const Case cases[] = {
      {window->cbo_osd(0), 2, "7", "SOSDH 7", nullptr},
      {window->cbo_osd(0), 2, "07", "SOSDH 07", nullptr},
      {window->cbo_osd(0), 2, "20.5", "SOSDH 20.5", nullptr},
      {window->cbo_osd(0), 2, "-0.5", "SOSDH -0.5", nullptr},
      {window->cbo_osd(0), 2, "21", nullptr, "Please type 0 ~ 20"},
      {window->cbo_osd(0), 2, "-1", nullptr, "Please type 0 ~ 20"},
      {window->cbo_osd(1), 3, "20", "SOSDV 20", nullptr},
      {window->cbo_osd(1), 3, "0~20", nullptr, "Please type 0 ~ 20"},
      {window->cbo_osd(1), 3, "1e1", "SOSDV 1e1", nullptr},
      {window->cbo_osd_gain, 5, "10", "SOSDG 10", nullptr},
      {window->cbo_osd_gain, 5, "10.5", "SOSDG 10.5", nullptr},
      {window->cbo_osd_gain, 5, "11", nullptr, "Please type 0 ~ 10"},
      {window->cbo_osd_gain, 5, "abc", nullptr, "Please type 0 ~ 10"},
      {window->cbo_osd_gain, 5, "", nullptr, "Please type 0 ~ 10"},
  };
  // Every case runs twice, so the same typed value is checked for both the selected unit alone and
  // every unit.
  for (bool ticked : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (ticked ? " ALL IP" : ""));
      // Box 6 is not the box's own, so a value typed unticked still goes to unit 1 alone.
      tick_only(ticked ? c.all_ip : 6);
      prompter.boxes.clear();
      type_and_enter(c.box, QLatin1String(c.typed));
      if (c.command != nullptr) {
        EXPECT_TRUE(prompter.boxes.empty());
        expect_sent({c.command}, 1, ticked);
      } else {
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Exclamation);
        EXPECT_EQ(prompter.boxes[0].text, QLatin1String(c.message));
        // A refused value reaches no unit at all.
        expect_sent({}, 1, false);
      }
      // Whether sent or refused, the typed text stays in the box.
      EXPECT_EQ(c.box->currentText(), QLatin1String(c.typed));
    }
  }
}

TEST_F(IoPage, BusyFlagsSilencePicksAndMuteButNotTypedValues) {
  start({unit_json(0)}, 0);
  // Each busy flag is set on its own in turn.
  for (uint8_t Form1::*flag : {&Form1::io_read_step, &Form1::osd_reset_flag}) {
    window.get()->*flag = 1;
    // Each pick alternates between 4 and 5, so it is always a real change.
    window->cbo_reso->setCurrentIndex(window->cbo_reso->currentIndex() == 4 ? 5 : 4);
    window->cbo_osd_gain->setCurrentIndex(window->cbo_osd_gain->currentIndex() == 4 ? 5 : 4);
    // Flips mute to the option that is not checked.
    window->opt_mute(window->opt_mute(1)->isChecked() ? 0 : 1)->setChecked(true);
    type_and_enter(window->cbo_osd(1), QStringLiteral("9"));
    window.get()->*flag = 0;
    // No resolution question is asked while a flag is set.
    EXPECT_TRUE(prompter.boxes.empty());
    // Of the four actions, only the typed offset is sent.
    EXPECT_EQ(received(0), QStringList{"SOSDV 9"});
  }
}

TEST_F(IoPage, MuteFollowsItsAllIpBox) {
  start({unit_json(0), unit_json(1), unit_json(2)}, 2);
  struct Case {
    int option;
    bool ticked;
    const char* command;
  };
  for (const Case& c : {Case{1, false, "SMUTE 1"}, Case{0, false, "SMUTE 0"},
                        Case{1, true, "SMUTE 1"}, Case{0, true, "SMUTE 0"}}) {
    SCOPED_TRACE(c.command);
    // Box 6 is mute's own, and box 0 stands for unticked.
    tick_only(c.ticked ? 6 : 0);
    window->opt_mute(c.option)->click();
    expect_sent({c.command}, 2, c.ticked);
  }
}

TEST_F(IoPage, ResetShowsTheDefaultsAndGoesToAllOnYesToTheSelectedOnNo) {
  start({unit_json(0), unit_json(1), unit_json(2)}, 1);
  for (BoxAnswer answer : {BoxAnswer::Yes, BoxAnswer::No}) {
    SCOPED_TRACE(answer == BoxAnswer::Yes ? "Yes" : "No");
    prompter.answers = {BoxAnswer::Yes};  // the resolution question
    // Positions 7 and 8 differ, so the second pass is also a change. It is answered Yes so that it
    // is sent.
    window->cbo_reso->setCurrentIndex(answer == BoxAnswer::Yes ? 7 : 8);
    window->cbo_info_play->setCurrentIndex(1);
    window->cbo_osd_time->setCurrentIndex(20);
    window->cbo_osd(0)->setCurrentIndex(11);
    window->cbo_osd(1)->setCurrentIndex(12);
    window->cbo_osd_gain->setCurrentIndex(9);
    window->opt_mute(1)->setChecked(true);
    tick_only(-1);
    // Drains the traffic caused above, the "SRES" among it.
    for (int unit = 0; unit < units; ++unit) received(unit);
    prompter.boxes.clear();
    prompter.answers = {answer};

    // Whatever the answer, the page then shows the defaults (OFF, 5, 5, 5, 2, mute off) and keeps
    // the resolution. "SOSDR" goes to every unit on Yes and only to the selected unit 1 on No.
    window->btn_io_rst(1)->click();
    EXPECT_EQ(prompter.texts(), QStringList{"Reset All IP ?"});
    EXPECT_EQ(prompter.boxes.at(0).icon, BoxIcon::Question);
    EXPECT_EQ(window->cbo_info_play->currentText(), "OFF");
    EXPECT_EQ(window->cbo_osd_time->currentText(), "5");
    EXPECT_EQ(window->cbo_osd(0)->currentText(), "5");
    EXPECT_EQ(window->cbo_osd(1)->currentText(), "5");
    EXPECT_EQ(window->cbo_osd_gain->currentText(), "2");
    EXPECT_TRUE(window->opt_mute(0)->isChecked());
    EXPECT_EQ(window->cbo_reso->currentIndex(), answer == BoxAnswer::Yes ? 7 : 8);
    EXPECT_EQ(window->osd_reset_flag, 0);
    expect_sent({"SOSDR"}, 1, answer == BoxAnswer::Yes);
  }
}

TEST_F(IoPage, OsdInfoGoesToEveryUnitWhateverTheAllIpBoxes) {
  // Five units with unit 3 selected. "SOSDI" must reach all of them both with no box ticked and
  // with box 6 ticked, and no question is asked.
  start({unit_json(0), unit_json(1), unit_json(2), unit_json(3), unit_json(4)}, 3);
  for (int ticked : {-1, 6}) {
    tick_only(ticked);
    window->btn_io_rst(2)->click();
    expect_sent({"SOSDI"}, 3, true);
  }
  EXPECT_TRUE(prompter.boxes.empty());
}

}  // namespace
