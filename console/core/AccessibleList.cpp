/*
 * Gives each QComboBox an accessible interface of its own. The interface reports the list's
 * current text as its value, and as its name when it has none. Both "show menu" and "press" open
 * the list's popup. install_accessible_lists registers the factory that builds these interfaces.
 */
#include "core/AccessibleList.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Returning nullptr for any other class or object leaves the choice of interface to Qt's own
// factories.
QAccessibleInterface* list_interface(const QString& class_name, QObject* object) {
  // The class name alone does not prove a widget; the isWidgetType test is what makes the
  // static_cast below sound.
  if (class_name != QLatin1String("QComboBox") || !object->isWidgetType()) return nullptr;
  return new AccessibleList(static_cast<QComboBox*>(object));
}

}  // namespace

AccessibleList::AccessibleList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

QComboBox* AccessibleList::list() const { return static_cast<QComboBox*>(widget()); }

QString AccessibleList::text(QAccessible::Text kind) const {
  // An editable list reports what is typed in its line edit, which may match no entry.
  const QString value = list()->isEditable() ? list()->lineEdit()->text() : list()->currentText();
  if (kind == QAccessible::Value) return value;
  if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
  // The accessible name, else the text of the label whose buddy the list is.
  const QString name = QAccessibleWidget::text(kind);
  return name.isEmpty() ? value : name;
}

QStringList AccessibleList::actionNames() const {
  // The list's own actions come first, ahead of the ones the base widget offers.
  return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleList::doAction(const QString& action) {
  if (action == showMenuAction() || action == pressAction())
    list()->showPopup();
  else
    QAccessibleWidget::doAction(action);
}

void install_accessible_lists() {
  // The static's one-time initialisation makes repeated calls register the factory just once.
  static const bool installed = [] {
    QAccessible::installFactory(list_interface);
    return true;
  }();
  (void)installed;
}
