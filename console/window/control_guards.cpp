#include "window/control_guards.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>

namespace {

// Sits on the lists themselves only: an open list's entries are in a popup window of
// their own, whose wheel events never pass here.
class WheelBlocker : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    event->ignore();  // on to the parent, as over any control that does not scroll
    return true;
  }
};

}  // namespace

void guard_controls(QWidget* window) {
  for (QLabel* label : window->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  auto* wheel_blocker = new WheelBlocker(window);
  for (QComboBox* list : window->findChildren<QComboBox*>())
    list->installEventFilter(wheel_blocker);
}
