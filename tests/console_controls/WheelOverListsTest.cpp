// The mouse wheel over the console's lists: a notch picks no entry, focused or not, so
// no list's handler sends anything; inside an open list the wheel still scrolls.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "ConsoleFixture.h"
#include "EventPump.h"
#include "traffic_log/TrafficLogWindow.h"

namespace {

constexpr int kNotchDown = -120;  // towards the next entry
constexpr int kNotchUp = 120;

void wheel_notch(QWidget* target, int angle) {
  const QPointF at = QRectF(target->rect()).center();
  QWheelEvent notch(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &notch);
}

class WheelOverLists : public ConsoleTest {
 protected:
  // Gives `list` the keyboard focus: its window shown and active, its page shown.
  bool focus_on(QComboBox* list) {
    for (int k = 0; k <= 4; ++k) {
      if (window->frame_control(k)->isAncestorOf(list)) window->show_page(k);
    }
    QWidget* own = list->window();
    own->show();
    own->activateWindow();
    if (!pump_until([own] { return QApplication::activeWindow() == own; }, 5000)) return false;
    list->setFocus(Qt::OtherFocusReason);
    return list->hasFocus();
  }
};

TEST_F(WheelOverLists, NotchesPickNoEntryAndSendNothing) {
  ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_json(0), unit_json(1)}, 0));
  // Every list whose value can go to all units does so.
  for (QCheckBox* all_ip : window->findChildren<QCheckBox*>()) {
    if (all_ip->text() == QStringLiteral("ALL IP") && all_ip->isEnabled()) all_ip->setChecked(true);
  }
  prompter.boxes.clear();
  const QString rx = QStringLiteral("tcp-rx");
  const QString sentinel = QStringLiteral("RVER");
  const QStringList before[] = {after_connect(0), after_connect(1)};
  const qsizetype sentinels_before[] = {sim->texts(0, rx).count(sentinel),
                                        sim->texts(1, rx).count(sentinel)};

  const QList<QComboBox*> lists = window->findChildren<QComboBox*>();
  ASSERT_TRUE(lists.contains(window->cbo_ip_type));
  ASSERT_TRUE(lists.contains(window->traffic_log_window->findChild<QComboBox*>()));
  for (QComboBox* list : lists) {
    SCOPED_TRACE(list->objectName().toStdString());
    const int entry = list->currentIndex();
    for (const bool focused : {false, true}) {
      if (focused && list->isEnabled()) ASSERT_TRUE(focus_on(list));
      for (const int angle : {kNotchDown, kNotchDown, kNotchUp, kNotchUp, kNotchUp}) {
        wheel_notch(list, angle);
        EXPECT_EQ(list->currentIndex(), entry) << (focused ? "focused" : "not focused");
      }
    }
  }

  // One command to both units after the notches: anything the notches sent lies before it.
  window->send_all(sentinel);
  for (int unit = 0; unit < 2; ++unit) {
    ASSERT_TRUE(sim->wait_for(unit, rx, sentinel, static_cast<int>(sentinels_before[unit]) + 1));
    EXPECT_EQ(after_connect(unit), before[unit] + QStringList{sentinel}) << "unit " << unit;
  }
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
}

TEST_F(WheelOverLists, WheelInsideAnOpenListScrollsIt) {
  QComboBox* list = window->cbo_image_bri(1);
  ASSERT_GT(list->count(), list->maxVisibleItems());
  list->setCurrentIndex(0);
  window->show_page(3);
  window->frame_control(3)->setEnabled(true);  // as while connected
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  list->showPopup();
  ASSERT_TRUE(list->view()->isVisible());
  QScrollBar* bar = list->view()->verticalScrollBar();
  const int top = bar->value();
  wheel_notch(list->view()->viewport(), kNotchDown);
  EXPECT_GT(bar->value(), top);
  list->hidePopup();
  EXPECT_EQ(list->currentIndex(), 0);
}

}  // namespace
