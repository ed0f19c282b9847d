#include "ControlGuards.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>

namespace common {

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

void GuardControls(QWidget* root) {
  for (QLabel* label : root->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  auto* wheelBlocker = new WheelBlocker(root);
  for (QComboBox* list : root->findChildren<QComboBox*>()) list->installEventFilter(wheelBlocker);
}

}  // namespace common
