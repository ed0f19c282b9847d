// "Image Adjust": picking and typing values, the row resets and "Picture Reset", with
// the bytes each wallsim unit received and the grid the window shows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "PicturePage.h"

namespace {

class ImagePage : public PicturePage {
 protected:
  // Ticks only the "ALL IP" box of row all_ip_row, and -1 unticks all four.
  void tick_only(int all_ip_row) {
    for (int r = 0; r <= 3; ++r) window->Chk_img(r)->setChecked(r == all_ip_row);
  }
};

TEST_F(ImagePage, PickSendsTheListPositionAsTheRowsAllIpBoxSays) {
  start({unit_json(0), unit_json(1), unit_json(2)}, 1);
  struct Case {
    int row, output, position, ticked;  // ticked: the one "ALL IP" row box ticked, -1 none
    const char* command;
    bool to_all;
  };
  // Unit 1 is selected. A pick goes to every unit only when the ticked box is the pick's own row:
  // in {1, 2, 38, 0} the brightness box is ticked for a contrast pick, so only unit 1 gets "SCON 2
  // 38".
  const Case cases[] = {
      {1, 2, 37, -1, "SCON 2 37", false}, {1, 2, 38, 0, "SCON 2 38", false},
      {1, 2, 39, 1, "SCON 2 39", true},   {0, 1, 0, -1, "SBRI 1 0", false},
      {2, 3, 100, 2, "SSAT 3 100", true}, {3, 4, 50, 3, "SHUE 4 50", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    tick_only(c.ticked);
    image_box(c.row, c.output)->setCurrentIndex(c.position);
    expect_sent({c.command}, 1, c.to_all);
    // The pick stays shown after it is sent.
    EXPECT_EQ(image_box(c.row, c.output)->currentIndex(), c.position);
  }
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ImagePage, TypedValueGoesOutAsTypedToTheSelectedUnitOnly) {
  // Rows 0 and 3 are ticked, yet each typed value must reach unit 0 alone.
  start({unit_json(0), unit_json(1), unit_json(2)}, 0);
  tick_only(0);
  window->Chk_img(3)->setChecked(true);
  struct Case {
    int row, output;
    const char* typed;
    const char* command;  // nullptr: refused with the message
  };
  // Values from 0 to 100 pass, decimals and "-0.5" among them, and go out as typed: " 7 " gives
  // "SSAT 3  7 " with both spaces. "101", "-1", letters, empty text, "0~100" and "5 0" are
  // refused.
  const Case cases[] = {
      {0, 1, "050", "SBRI 1 050"}, {0, 1, "99.5", "SBRI 1 99.5"}, {3, 4, "100", "SHUE 4 100"},
      {1, 2, "0", "SCON 2 0"},     {2, 3, " 7 ", "SSAT 3  7 "},   {0, 1, "-0.5", "SBRI 1 -0.5"},
      {0, 1, "101", nullptr},      {0, 1, "-1", nullptr},         {0, 1, "abc", nullptr},
      {0, 1, "", nullptr},         {0, 1, "0~100", nullptr},      {0, 1, "5 0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Cleared for each case, so the size check counts only this case's box.
    prompter.boxes.clear();
    type_and_enter(image_box(c.row, c.output), QLatin1String(c.typed));
    if (c.command != nullptr) {
      EXPECT_TRUE(prompter.boxes.empty());
      expect_sent({c.command}, 0, false);
    } else {
      ASSERT_EQ(prompter.boxes.size(), 1u);
      EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Exclamation);
      EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Please type 0 ~ 100"));
      expect_sent({}, 0, false);
    }
    // The text stays as typed and the list selection is untouched.
    EXPECT_EQ(image_box(c.row, c.output)->currentText(), QLatin1String(c.typed));
    // Typed text never selects a list entry, not even "050".
    EXPECT_EQ(image_box(c.row, c.output)->currentIndex(), -1);
  }
}

// Qt would turn typed text into a pick of the matching entry when the box loses the
// focus, and would not see a pick of the entry that was selected before the typing.
TEST_F(ImagePage, TypedTextIsNoPickAndEveryPickAfterTypingIsSent) {
  start({unit_json(0), unit_json(1)}, 0);
  window->Chk_img(0)->setChecked(true);
  // A real focus change, which the next steps need, happens only in a shown and active window.
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QComboBox* brightness = image_box(0, 1);
  brightness->setCurrentIndex(50);
  // The brightness box is ticked, so a pick reaches both units.
  expect_sent({"SBRI 1 50"}, 0, true);

  brightness->setFocus();
  type_and_enter(brightness, QStringLiteral("70"));
  window->btn_img_rst(5)->setFocus();  // focus leaves the box with "70" in it
  // Only the send for Enter arrives, to the selected unit alone: losing the focus must not turn
  // "70" into a pick.
  expect_sent({"SBRI 1 70"}, 0, false);
  EXPECT_EQ(brightness->currentText(), "70");

  brightness->setCurrentIndex(50);  // the entry picked before the typing, picked again
  // Position 50 was picked before the typing, so this pick only counts as a change if the typing
  // left the list unselected. It must reach both units again.
  expect_sent({"SBRI 1 50"}, 0, true);
}

TEST_F(ImagePage, StartUpTextIsRefusedAndKeysOtherThanEnterSendNothing) {
  start({unit_json(0)}, 0);
  QComboBox* hue = image_box(3, 4);
  // The hue box starts with this range text, which is refused like any other text outside the
  // range.
  EXPECT_EQ(hue->currentText(), QStringLiteral("0~100"));
  QTest::keyClick(hue, Qt::Key_Return);
  EXPECT_EQ(prompter.texts(), QStringList{"Please type 0 ~ 100"});
  hue->lineEdit()->clear();
  QTest::keyClicks(hue, "42");
  QTest::keyClick(hue, Qt::Key_Escape);
  // Escape after typing "42" must send nothing.
  EXPECT_EQ(received(0), QStringList{});
}

TEST_F(ImagePage, BusyFlagsSilencePicksButNotTypedValues) {
  start({unit_json(0)}, 0);
  // Each busy flag is set on its own in turn, as a member pointer.
  uint8_t Form1::*flags[] = {&Form1::img_read_step, &Form1::img_rst_flag, &Form1::pic_rst_flag};
  int position = 10;
  for (uint8_t Form1::*flag : flags) {
    window.get()->*flag = 1;
    // The position goes 11, 12, 13 across the flags, so each pick is a real change of index that
    // would emit a signal if the flag did not silence it.
    image_box(2, 1)->setCurrentIndex(++position);
    type_and_enter(image_box(2, 2), QStringLiteral("12"));
    window.get()->*flag = 0;
    // received() returns only lines new since the last call, so each pass expects just its own
    // typed command.
    EXPECT_EQ(received(0), QStringList{"SSAT 2 12"});
  }
}

TEST_F(ImagePage, RowResetShowsFiftyAndSendsItsResetAsTheRowsBoxSays) {
  start({unit_json(0), unit_json(1), unit_json(2)}, 2);
  for (int row = 0; row <= 3; ++row) {
    for (bool ticked : {false, true}) {
      SCOPED_TRACE(row * 10 + ticked);
      // Positions 1..4 differ from 50, so the reset's change is visible.
      for (int output = 1; output <= 4; ++output) image_box(row, output)->setCurrentIndex(output);
      // Unticked means the next row's box is ticked instead: row 3 ticks row 0.
      tick_only(ticked ? row : (row + 1) % 4);
      // Drains the picks above, so only the reset's traffic is checked.
      for (int unit = 0; unit < units; ++unit) received(unit);
      window->btn_img_rst(row)->click();
      for (int output = 1; output <= 4; ++output)
        EXPECT_EQ(image_box(row, output)->currentText(), "50");
      expect_sent({QStringLiteral("SIMRE %1").arg(row + 1)}, 2, ticked);
      // The reset must leave its busy flag at 0.
      EXPECT_EQ(window->img_rst_flag, 0);
    }
  }
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ImagePage, PictureResetGoesToEveryUnitAndShowsFiftyEverywhere) {
  start({unit_json(0), unit_json(1), unit_json(2)}, 1);
  for (int row = 0; row <= 3; ++row)
    for (int output = 1; output <= 4; ++output)
      image_box(row, output)->setCurrentIndex(row * 4 + output);
  // No box is ticked, yet "SPIRE" must reach all three units.
  tick_only(-1);
  for (int unit = 0; unit < units; ++unit) received(unit);
  window->btn_img_rst(4)->click();
  for (int row = 0; row <= 3; ++row)
    for (int output = 1; output <= 4; ++output)
      EXPECT_EQ(image_box(row, output)->currentIndex(), 50);
  expect_sent({"SPIRE"}, 1, true);
  EXPECT_EQ(window->pic_rst_flag, 0);
}

}  // namespace
