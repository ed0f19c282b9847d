/*
 * Gives every QComboBox its own accessibility interface: ListInterface answers Qt's lookup for
 * QComboBox widgets with an AccessibleList, which reports the entry on show as the value and as a
 * fallback name, and adds actions that open the popup. InstallAccessibleLists registers the
 * factory only on its first call, so it can be called from each constructor that needs it.
 */
#include "AccessibleList.h"

#include <QComboBox>
#include <QLineEdit>

namespace halvex {

namespace {

QAccessibleInterface* ListInterface(const QString& className, QObject* object) {
  // Returning nullptr leaves the object to other factories and to Qt's built-in interfaces.
  if (className != QLatin1String("QComboBox") || !object->isWidgetType()) return nullptr;
  return new AccessibleList(static_cast<QComboBox*>(object));
}

}  // namespace

AccessibleList::AccessibleList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

QComboBox* AccessibleList::List() const { return static_cast<QComboBox*>(widget()); }

QString AccessibleList::text(QAccessible::Text kind) const {
  // An editable list reports its line edit's text, which may be typed text that matches no entry.
  const QString item = List()->isEditable() ? List()->lineEdit()->text() : List()->currentText();
  if (kind == QAccessible::Value) return item;
  if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
  // The accessible name, else the text of the label whose buddy the list is.
  const QString name = QAccessibleWidget::text(kind);
  // Example: a list with no accessible name and no buddy label, showing "DHCP", is announced as
  // "DHCP".
  return name.isEmpty() ? item : name;
}

QStringList AccessibleList::actionNames() const {
  // The list's own two actions come before the ones the base class offers.
  return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleList::doAction(const QString& action) {
  if (action == showMenuAction() || action == pressAction())
    List()->showPopup();
  else
    QAccessibleWidget::doAction(action);
}

void InstallAccessibleLists() {
  static const bool installed = [] {
    QAccessible::installFactory(ListInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace halvex
