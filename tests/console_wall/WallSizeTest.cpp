// "TV Wall (2)", top row and "TV Wall Reset": typing and picking the wall size, its
// command on the wire, and the reset of every unit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "EventPump.h"
#include "WallFixture.h"

namespace {

const QString kTypeRange = QStringLiteral("Please type 1 ~ 15!");
const QString kChooseValues = QStringLiteral("Please choose the correct values !");

class WallSize : public WallTest {
 protected:
  // Both lists back to "nothing chosen" (a pick of no entry stores 0). A list typed
  // into has let go of its selection already, so its stored value is cleared here.
  void clear_choice() {
    window->cbo_tv_row->setCurrentIndex(-1);
    window->cbo_tv_col->setCurrentIndex(-1);
    window->tv_row_value = 0;
    window->tv_col_value = 0;
  }
  // The operator types `keys` into an emptied list.
  void type_into(QComboBox* list, const char* keys) {
    list->setEditText(QString());
    QTest::keyClicks(list->lineEdit(), QLatin1String(keys));
  }
  int boxes_saying(const QString& text, BoxIcon icon) const {
    int n = 0;
    for (const ShownBox& box : prompter.boxes) n += box.text == text && box.icon == icon;
    return n;
  }
};

// The list under "Row" is cbo_tv_col, the one under "Column" is cbo_tv_row.
TEST_F(WallSize, ListNamesAndCaptionsCross) {
  EXPECT_EQ(window->tv_lbl(0)->text(), QStringLiteral("Row"));
  EXPECT_EQ(window->tv_lbl(1)->text(), QStringLiteral("Column"));
  EXPECT_LT(window->tv_lbl(0)->x(), window->tv_lbl(1)->x());
  EXPECT_EQ(window->cbo_tv_col->x(), window->tv_lbl(0)->x());
  EXPECT_EQ(window->cbo_tv_row->x(), window->tv_lbl(1)->x());
  EXPECT_EQ(window->cbo_tv_row->currentText(), QStringLiteral("1~15"));
  EXPECT_EQ(window->cbo_tv_row->itemText(6), QStringLiteral(" 7"));
}

// Each key the operator types runs the check on the whole text: a number above 0 and
// below 16 is stored rounded (a half to the even neighbour), anything else is refused
// with a message and the stored value (5 here) stays.
TEST_F(WallSize, TypedTexts) {
  struct Case {
    const char* keys;
    int stored;
    int refusals;
  };
  const Case cases[] = {
      {"1", 1, 0},   {"16", 1, 1},  {"15.6", 16, 0}, {"0.4", 0, 2},  // "0" and "0." refused
      {"1\b", 1, 1},                                                 // the whole text deleted
      {"abc", 5, 3}, {"-3", 5, 2},  {" 7 ", 7, 1},                   // a lone blank is no number
      {"2.5", 2, 0}, {"3.5", 4, 0}, {"1e1", 10, 1},  {"+9", 9, 1},  {"15", 15, 0}, {"0", 5, 1},
  };
  struct Target {
    QComboBox* list;
    uint8_t& value;
    uint8_t& other;
  };
  const Target targets[] = {{window->cbo_tv_row, window->tv_row_value, window->tv_col_value},
                            {window->cbo_tv_col, window->tv_col_value, window->tv_row_value}};
  window->frame_control(1)->setEnabled(true);  // as connected: typing needs no link
  for (const Target& target : targets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(target.list->objectName().toStdString() + " typed \"" + c.keys + "\"");
      clear_choice();
      target.list->setCurrentIndex(4);  // picked: 5
      prompter.boxes.clear();
      type_into(target.list, c.keys);
      EXPECT_EQ(target.value, c.stored);
      EXPECT_EQ(target.other, 0);
      EXPECT_EQ(boxes_saying(kTypeRange, BoxIcon::Exclamation), c.refusals);
      EXPECT_EQ(static_cast<int>(prompter.boxes.size()), c.refusals);
    }
  }
}

// A pick stores the entry's number; picking runs no typing check.
TEST_F(WallSize, PickingEntries) {
  const int picks[] = {0, 6, 14, -1};
  for (const int index : picks) {
    SCOPED_TRACE(index);
    window->cbo_tv_row->setCurrentIndex(index);
    window->cbo_tv_col->setCurrentIndex(index == -1 ? -1 : 14 - index);
    EXPECT_EQ(window->tv_row_value, index + 1);
    EXPECT_EQ(window->tv_col_value, index == -1 ? 0 : 15 - index);
  }
  EXPECT_TRUE(prompter.boxes.empty());
}

// "Send" carries the "Column" list's value first and ends with a blank; a size
// outside 1..15 is refused and nothing goes out.
TEST_F(WallSize, SendTable) {
  start({unit_json(0), unit_json(1)}, 0);
  window->opt_tv2->click();
  struct Case {
    const char* name;
    std::function<void()> choose;
    const char* line;  // nullptr: refused
  };
  const Case cases[] = {
      {"nothing chosen", [] {}, nullptr},
      {"picked 4 and 3",
       [this] {
         window->cbo_tv_row->setCurrentIndex(3);
         window->cbo_tv_col->setCurrentIndex(2);
       },
       "SMN 4 3 "},
      {"last entries",
       [this] {
         window->cbo_tv_row->setCurrentIndex(14);
         window->cbo_tv_col->setCurrentIndex(14);
       },
       "SMN 15 15 "},
      {"typed 16 after 1",
       [this] {
         type_into(window->cbo_tv_row, "16");
         window->cbo_tv_col->setCurrentIndex(2);
       },
       "SMN 1 3 "},
      {"typed 15.6",
       [this] {
         type_into(window->cbo_tv_row, "15.6");
         window->cbo_tv_col->setCurrentIndex(0);
       },
       nullptr},
      {"typed 0.4",
       [this] {
         window->cbo_tv_row->setCurrentIndex(0);
         type_into(window->cbo_tv_col, "0.4");
       },
       nullptr},
      {"only one chosen", [this] { window->cbo_tv_col->setCurrentIndex(0); }, nullptr},
      {"picked 3 again after typing 5",
       [this] {
         window->cbo_tv_row->setCurrentIndex(2);
         type_into(window->cbo_tv_row, "5");
         window->cbo_tv_row->setCurrentIndex(2);
         window->cbo_tv_col->setCurrentIndex(0);
       },
       "SMN 3 1 "},
  };
  QStringList sent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_choice();
    c.choose();
    prompter.boxes.clear();
    window->btn_tvwall_send->click();
    EXPECT_EQ(window->wall_size_flag, 0);
    if (c.line == nullptr) {
      ASSERT_EQ(prompter.boxes.size(), 1u);
      EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Exclamation);
      EXPECT_EQ(prompter.boxes[0].text, kChooseValues);
      continue;
    }
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
    sent << QLatin1String(c.line);
    ASSERT_TRUE(wait_received(0, static_cast<int>(sent.size())));
  }
  pump_for(200);
  EXPECT_EQ(received(0), sent);
  EXPECT_TRUE(received(1).isEmpty());  // the size goes to the selected unit only
  // S M N blank 4 blank 3 blank CR LF
  EXPECT_TRUE(received_bytes(0).contains(QStringLiteral("53 4D 4E 20 34 20 33 20 0D 0A")));
}

// The reset goes to every unit, shows 10 in both bezel lists and leaves the wall
// size lists alone; the units' bezel values are back at 10 when read back.
TEST_F(WallSize, WallResetReachesEveryUnit) {
  start({unit_json(0, {}, {{"bezel_h", 40}, {"bezel_v", 50}}), unit_json(1), unit_json(2)}, 0);
  window->cbo_tv_row->setCurrentIndex(3);
  window->cbo_tv_col->setCurrentIndex(2);
  window->cbo_val_H(1)->setCurrentIndex(40);
  window->cbo_val_V(1)->setCurrentIndex(50);
  window->sys_read_step = 4;
  window->btn_tvwall_reset->click();

  EXPECT_EQ(window->cbo_val_H(1)->currentIndex(), 10);
  EXPECT_EQ(window->cbo_val_H(1)->currentText(), QStringLiteral(" 10"));
  EXPECT_EQ(window->cbo_val_V(1)->currentIndex(), 10);
  EXPECT_EQ(window->cbo_tv_row->currentIndex(), 3);
  EXPECT_EQ(window->cbo_tv_col->currentIndex(), 2);
  EXPECT_EQ(window->tv_row_value, 4);
  EXPECT_EQ(window->tv_col_value, 3);
  EXPECT_EQ(window->wall_reset_flag, 0);
  EXPECT_EQ(window->sys_read_step, 0);
  for (int unit = 0; unit < 3; ++unit) {
    SCOPED_TRACE(unit);
    ASSERT_TRUE(wait_received(unit, 1));
    EXPECT_EQ(received(unit), QStringList{"SWDE"});
  }
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();

  window->cbo_val_H(1)->setCurrentIndex(-1);
  window->cbo_val_V(1)->setCurrentIndex(-1);
  window->btn_tvwall_refresh_Click();
  EXPECT_EQ(window->cbo_val_H(1)->currentIndex(), 10);
  EXPECT_EQ(window->cbo_val_V(1)->currentIndex(), 10);
}

}  // namespace
