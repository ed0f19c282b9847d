/*
 * Gives every QComboBox an accessibility interface through a factory installed once. The interface
 * reads its text, actions and children from the live combo box on each call, and keeps the popup
 * view's selection on the current entry.
 */
#include "AccessibleList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace common {

namespace {

// Qt asks this factory for every object; a null result leaves any other class to Qt's own
// interfaces.
QAccessibleInterface* ListInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("QComboBox") || !object->isWidgetType()) return nullptr;
  return new AccessibleList(static_cast<QComboBox*>(object));
}

// Selects the current item in the list view, as opening the popup does, so that the
// view's items tell which one is current while the popup is closed.
void SelectCurrentItem(QComboBox* list) {
  QAbstractItemView* view = list->view();
  QItemSelectionModel::SelectionFlags mode = QItemSelectionModel::ClearAndSelect;
  // With row selection the whole row of the current entry is selected, not just its cell.
  if (view->selectionBehavior() == QAbstractItemView::SelectRows) mode |= QItemSelectionModel::Rows;
  const QModelIndex current =
      list->model()->index(list->currentIndex(), list->modelColumn(), list->rootModelIndex());
  view->selectionModel()->setCurrentIndex(current, mode);
}

}  // namespace

AccessibleList::AccessibleList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
  SelectCurrentItem(list);
  // The list is the connection's context, so the connection ends when the list is destroyed.
  QObject::connect(list, &QComboBox::currentIndexChanged, list,
                   [list] { SelectCurrentItem(list); });
}

QComboBox* AccessibleList::List() const { return static_cast<QComboBox*>(widget()); }

QString AccessibleList::text(QAccessible::Text kind) const {
  // An editable list's value is the text typed in its field, which may match no entry.
  const QString item = List()->isEditable() ? List()->lineEdit()->text() : List()->currentText();
  if (kind == QAccessible::Value) return item;
  if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
  // The accessible name, else the text of the label whose buddy the list is.
  const QString name = QAccessibleWidget::text(kind);
  return name.isEmpty() ? item : name;
}

QStringList AccessibleList::actionNames() const {
  if (!List()->isEnabled()) return {};
  return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleList::doAction(const QString& action) {
  if (!List()->isEnabled()) return;
  if (action == showMenuAction() || action == pressAction())
    List()->showPopup();
  else
    QAccessibleWidget::doAction(action);
}

int AccessibleList::childCount() const { return List()->isEditable() ? 2 : 1; }

QAccessibleInterface* AccessibleList::child(int index) const {
  if (index == 0) return QAccessible::queryAccessibleInterface(List()->view());
  if (index == 1 && List()->isEditable())
    return QAccessible::queryAccessibleInterface(List()->lineEdit());
  return nullptr;
}

int AccessibleList::indexOfChild(const QAccessibleInterface* child) const {
  // Index 0 is the view and 1 the line edit, as in child(); any other object gives -1.
  if (child->object() == List()->view()) return 0;
  if (List()->isEditable() && child->object() == List()->lineEdit()) return 1;
  return -1;
}

void InstallAccessibleLists() {
  // The static's initializer runs on the first call only, so the factory is installed once.
  static const bool installed = [] {
    QAccessible::installFactory(ListInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace common
