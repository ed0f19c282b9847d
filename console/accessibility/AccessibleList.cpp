/*
 * Reports a QComboBox's accessible name, or its buddy label's text, as its Name and the shown
 * entry as its Value. It lists the popup view and any line edit as children. It also keeps the
 * view's selection on the current entry, so a screen reader sees it while the popup is closed.
 */
#include "accessibility/AccessibleList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Only a widget whose class is exactly QComboBox gets this interface; anything else gets null and
// is left to Qt.
QAccessibleInterface* list_interface(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QComboBox") || !object->isWidgetType()) return nullptr;
  return new AccessibleList(static_cast<QComboBox*>(object));
}

// Selects the current entry in the list view, as opening the popup does, so that the
// view's items tell which one is current while the popup is closed.
void select_current_entry(QComboBox* list) {
  QAbstractItemView* view = list->view();
  QItemSelectionModel::SelectionFlags mode = QItemSelectionModel::ClearAndSelect;
  if (view->selectionBehavior() == QAbstractItemView::SelectRows) mode |= QItemSelectionModel::Rows;
  const QModelIndex current =
      list->model()->index(list->currentIndex(), list->modelColumn(), list->rootModelIndex());
  // ClearAndSelect moves the current index and replaces the selection, so a previously chosen
  // entry does not stay selected.
  view->selectionModel()->setCurrentIndex(current, mode);
}

}  // namespace

AccessibleList::AccessibleList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
  select_current_entry(list);
  QObject::connect(list, &QComboBox::currentIndexChanged, list,
                   [list] { select_current_entry(list); });
}

QComboBox* AccessibleList::list() const { return static_cast<QComboBox*>(widget()); }

QString AccessibleList::text(QAccessible::Text kind) const {
  const QString value = list()->isEditable() ? list()->lineEdit()->text() : list()->currentText();
  if (kind == QAccessible::Value) return value;
  if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
  // The accessible name, else the text of the label whose buddy the list is.
  const QString name = QAccessibleWidget::text(kind);
  // With no accessible name and no buddy label, a list showing "STATIC" is named "STATIC".
  return name.isEmpty() ? value : name;
}

QStringList AccessibleList::actionNames() const {
  if (!list()->isEnabled()) return {};
  // Both added actions open the popup in doAction; the base class's own actions follow them.
  return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleList::doAction(const QString& action) {
  // A disabled list ignores every action, matching the empty list from actionNames.
  if (!list()->isEnabled()) return;
  if (action == showMenuAction() || action == pressAction())
    list()->showPopup();
  else
    QAccessibleWidget::doAction(action);
}

// A non-editable list has only the view as a child; an editable one also has its line edit.
int AccessibleList::childCount() const { return list()->isEditable() ? 2 : 1; }

QAccessibleInterface* AccessibleList::child(int index) const {
  if (index == 0) return QAccessible::queryAccessibleInterface(list()->view());
  if (index == 1 && list()->isEditable())
    return QAccessible::queryAccessibleInterface(list()->lineEdit());
  return nullptr;
}

int AccessibleList::indexOfChild(const QAccessibleInterface* child) const {
  if (child->object() == list()->view()) return 0;
  if (list()->isEditable() && child->object() == list()->lineEdit()) return 1;
  return -1;
}

void install_accessible_lists() {
  // The static's initializer runs on the first call only, so a repeated call never installs the
  // factory twice.
  static const bool installed = [] {
    QAccessible::installFactory(list_interface);
    return true;
  }();
  (void)installed;
}
