/*
 * Starts wallsim units behind a connected console window and reports, per unit, the lines each
 * unit received since the last look. start() must run before the other helpers, because it sets
 * `units` and drains the connect's traffic, so the first received() of a test sees only what the
 * test caused. received() sends a numbered marker and waits until the unit logs it, and seen_
 * keeps per unit how many logged lines were already returned. expect_sent() and the test files
 * build their checks on received().
 */
#include "PicturePage.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include "EventPump.h"

namespace {

// The prefix of every marker line, numbered by markers_, and dropped from what received() and
// all_received() return.
const QString kMarker = QStringLiteral("XMARK");

}  // namespace

void PicturePage::start(const QJsonArray& unit_list, int selected) {
  seen_.clear();
  units = static_cast<int>(unit_list.size());
  ASSERT_NO_FATAL_FAILURE(start_wallsim(unit_list, selected));
  // The connect waits for the selected link only.
  ASSERT_TRUE(pump_until([this] {
    for (int k = 0; k < units; ++k)
      if (!window->link_open(k)) return false;
    return true;
  }));
  for (int k = 0; k < units; ++k) received(k);  // the connect's own traffic
  prompter.boxes.clear();
}

void PicturePage::switch_without_readback(int unit) {
  prompter.answers = {BoxAnswer::No};
  window->cbo_ipaddr->setCurrentIndex(unit);
  ASSERT_EQ(prompter.texts(),
            QStringList{"Do you want to refresh the parameters for this MAC device ?"});
  prompter.boxes.clear();
}

QStringList PicturePage::received(int unit) {
  const int marker = ++markers_;
  const QString line = kMarker + QString::number(marker);
  window->send_line(unit, line);
  EXPECT_TRUE(sim->wait_for(unit, "tcp-rx", line)) << "unit " << unit;
  const QStringList all = sim->texts(unit, "tcp-rx");
  QStringList fresh;
  // seen_[unit] starts at 0 for a unit not looked at yet, so the first call returns everything
  // logged since start() drained it.
  for (qsizetype i = seen_[unit]; i < all.size(); ++i)
    if (!all[i].startsWith(kMarker)) fresh << all[i];
  seen_[unit] = all.size();
  return fresh;
}

QStringList PicturePage::all_received(int unit) const {
  QStringList lines = sim->texts(unit, "tcp-rx");
  lines.removeIf([](const QString& line) { return line.startsWith(kMarker); });
  return lines;
}

void PicturePage::type_and_enter(QComboBox* box, const QString& text) {
  box->lineEdit()->clear();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

void PicturePage::expect_sent(const QStringList& commands, int selected, bool to_all) {
  for (int unit = 0; unit < units; ++unit) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(received(unit), unit == selected || to_all ? commands : QStringList{});
  }
}

QComboBox* PicturePage::image_box(int row, int output) const {
  // Row 0..3 picks brightness, contrast, saturation or hue, and output 1..4 indexes that row's
  // control array.
  const ControlArray<QComboBox, 1, 4>* rows[] = {&window->cbo_image_bri, &window->cbo_image_con,
                                                 &window->cbo_image_sat, &window->cbo_image_hue};
  return (*rows[row])(output);
}
