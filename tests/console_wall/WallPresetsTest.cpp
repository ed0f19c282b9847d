// "TV Wall (1)": the preset grid and what a preset button sends.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>

#include "WallFixture.h"

namespace {

class WallPresets : public WallTest {};

// Four rows of six, in index order; the index is the preset number sent.
TEST_F(WallPresets, GridOfTwentyFourCaptionedButtons) {
  const char* captions[] = {"1x1", "2x2", "3x3", "4x4", "5x5", "6x6", "2x3", "3x2",
                            "3x4", "4x2", "4x3", "4x5", "1x2", "2x1", "1x3", "3x1",
                            "1x4", "4x1", "2x4", "3x5", "5x4", "5x3", "6x2", "6x3"};
  for (int index = 0; index <= 23; ++index) {
    SCOPED_TRACE(index);
    const QPushButton* button = window->btn_tv_fs(index);
    EXPECT_EQ(button->objectName(), QStringLiteral("btn_tv_fs(%1)").arg(index));
    EXPECT_EQ(button->text(), QLatin1String(captions[index]));
    EXPECT_EQ(button->parentWidget(), static_cast<QWidget*>(window->frame_control(0)));
    const QPoint at = button->pos();
    const QPoint row_start = window->btn_tv_fs(index / 6 * 6)->pos();
    const QPoint column_top = window->btn_tv_fs(index % 6)->pos();
    EXPECT_EQ(at.y(), row_start.y());
    EXPECT_EQ(at.x(), column_top.x());
    if (index % 6 > 0) {
      EXPECT_GT(at.x(), window->btn_tv_fs(index - 1)->pos().x());
    }
    if (index >= 6) {
      EXPECT_GT(at.y(), window->btn_tv_fs(index - 6)->pos().y());
    }
  }
}

// Every button sends "SHOT <index>" to every listed unit, the selected one being the
// middle one; afterwards the flags are back at 0 and no reply is awaited.
TEST_F(WallPresets, EveryButtonSendsItsPresetToEveryUnit) {
  start({unit_json(0), unit_json(1), unit_json(2)}, 1);
  window->opt_tv1->click();
  QStringList expected;
  for (int index = 0; index <= 23; ++index) {
    window->sys_read_step = 4;  // a read that a preset ends
    window->btn_tv_fs(index)->click();
    EXPECT_EQ(window->preset_flag, 0);
    EXPECT_EQ(window->sys_read_step, 0);
    expected << QStringLiteral("SHOT %1").arg(index);
  }
  for (int unit = 0; unit < 3; ++unit) {
    SCOPED_TRACE(unit);
    ASSERT_TRUE(wait_received(unit, 24));
    EXPECT_EQ(received(unit), expected);
  }
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_TRUE(window->is_connected);
}

}  // namespace
