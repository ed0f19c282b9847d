/*
 * Checks how a QComboBox appears to accessibility clients. entry_faults compares the accessible
 * tree with the combo box's own view, entries, current index and line edit. disabled_list_faults
 * triggers the list's accessible actions and checks that the popup stays closed. Each returns one
 * text per fault, and an empty list when it finds none.
 */
#include "AccessibleLists.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

QStringList entry_faults(QComboBox* list) {
  QStringList faults;
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
  // An editable combo box is expected to have two accessible children, the view and then the text
  // field, while a plain one has only the view.
  const int parts = list->isEditable() ? 2 : 1;
  if (face->childCount() != parts)
    faults << QStringLiteral("%1 children, not %2").arg(face->childCount()).arg(parts);
  QAccessibleInterface* view = face->child(0);
  if (view == nullptr || view->object() != list->view())
    return faults << QStringLiteral("child 0 is not the view");
  if (view->role() != QAccessible::List)
    faults << QStringLiteral("the view's role is %1").arg(view->role());
  if (view->text(QAccessible::Name) != face->text(QAccessible::Name))
    faults << QStringLiteral("the view is named \"%1\"").arg(view->text(QAccessible::Name));
  if (view->parent() != face || face->indexOfChild(view) != 0)
    faults << QStringLiteral("the view has another parent");
  // Returns early because the loop below asks the view for one child per entry.
  if (view->childCount() != list->count())
    return faults
           << QStringLiteral("%1 items for %2 entries").arg(view->childCount()).arg(list->count());
  for (int k = 0; k < list->count(); ++k) {
    QAccessibleInterface* item = view->child(k);
    if (item->role() != QAccessible::ListItem)
      faults << QStringLiteral("item %1: role %2").arg(k).arg(item->role());
    if (item->text(QAccessible::Name) != list->itemText(k))
      faults << QStringLiteral("item %1: named \"%2\"").arg(k).arg(item->text(QAccessible::Name));
    // Only the current entry may report itself as selected. For example, with currentIndex 2,
    // items 0 and 1 must not be selected and item 2 must be.
    if (item->state().selected != (k == list->currentIndex()))
      faults << QStringLiteral("item %1: %2")
                    .arg(k)
                    .arg(item->state().selected ? "selected" : "not selected");
  }
  if (list->isEditable() &&
      (face->child(1) == nullptr || face->child(1)->object() != list->lineEdit()))
    faults << QStringLiteral("child 1 is not the text field");
  return faults;
}

QStringList disabled_list_faults(QComboBox* list) {
  QStringList faults;
  QAccessibleActionInterface* actions =
      QAccessible::queryAccessibleInterface(list)->actionInterface();
  // Without an action interface there is nothing to trigger, so no fault is reported.
  if (actions == nullptr) return faults;
  if (!actions->actionNames().isEmpty())
    faults << QStringLiteral("offers ") + actions->actionNames().join(", ");
  for (const QString& action :
       {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}) {
    // Each action is tried in turn, and the popup is hidden afterwards so the next action starts
    // from a closed list.
    actions->doAction(action);
    if (list->view()->isVisible()) faults << action + QStringLiteral(" opens the popup");
    list->hidePopup();
  }
  return faults;
}
