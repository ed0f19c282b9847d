// The intake takes a reply while the handling of the one before is still running: a
// handler that a parser reaches may send and wait for the same unit's next reply.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalBlocker>

#include "ConsoleFixture.h"

namespace {

TEST_F(ConsoleTest, HandlerReachedFromAParserGetsTheSameUnitsNextReply) {
  // Two units, so that the ID list has an entry 1 for the selected unit's ID number.
  ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_json(0, {}, {{"id", 1}}), unit_json(1)}, 0));
  prompter.boxes.clear();
  {
    const QSignalBlocker quiet(window->cbo_model);  // not an operator's pick: nothing sent
    window->cbo_model->setCurrentIndex(0);
  }

  // The ID-number reply selects entry 1 of cbo_model; this handler, run from that
  // parser, asks for the OSD information and waits for its answer on the same link.
  bool nested_answered = false;
  qint64 nested_ms = -1;
  QObject::connect(window->cbo_model, &QComboBox::currentIndexChanged, window.get(), [&] {
    QElapsedTimer clock;
    clock.start();
    window->osd_info_flag = 1;
    window->send_selected(QStringLiteral("SOSDI"));
    nested_answered = window->wait_step(window->osd_info_flag, 2);
    nested_ms = clock.elapsed();
  });

  window->sys_read_step = 2;
  window->send_selected(QStringLiteral("RMDN"));
  EXPECT_TRUE(window->wait_step(window->sys_read_step, 4));
  EXPECT_TRUE(nested_answered);
  EXPECT_LT(nested_ms, 3000);  // its reply, well before the reply time-out
  EXPECT_EQ(window->cbo_model->currentIndex(), 1);
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
}

}  // namespace
