// The mouse wheel over the settings panel's list: a notch picks no entry, focused or not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>

#include "GuiTestSupport.h"

namespace halvex::test {
namespace {

void WheelNotch(QWidget* target, int angle) {
  const QPointF at = QRectF(target->rect()).center();
  QWheelEvent notch(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &notch);
}

TEST_F(FormTest, WheelOverTheIpModeListPicksNoEntry) {
  Feed(UnitReply());  // static addressing
  form.StringGrid1SelectCell(1, 1);
  QComboBox* list = form.Pn_DeviceSettings->CB_IPMode;
  ASSERT_EQ(list->currentIndex(), 0);
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    if (focused) {
      info.activateWindow();
      ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == &info; }));
      list->setFocus(Qt::OtherFocusReason);
      ASSERT_TRUE(list->hasFocus());
    }
    for (const int angle : {-120, 120, -120}) {
      WheelNotch(list, angle);
      EXPECT_EQ(list->currentIndex(), 0);
      EXPECT_TRUE(form.Pn_DeviceSettings->Ed_IP->isEnabled());  // no change of mode handled
    }
  }
}

}  // namespace
}  // namespace halvex::test
