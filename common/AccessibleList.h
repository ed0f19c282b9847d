#pragma once
// The accessibility interface of the drop-down lists of both windows. Qt's own interface
// for a QComboBox gives the current item as the list's name on some platforms (Linux
// among them) and ignores the accessible name there, so a screen reader would say
// "STATIC" where it should say "Address Type". This one gives the accessible name (or the label
// that has the list as its buddy) and keeps the item as the value.
// Its children are those of Qt's own interface: the popup's list view (one item per
// entry, the current one selected), then an editable list's text field, so that a
// screen reader and UI automation can read and pick items without the popup.
// A disabled list offers no actions.
#include <QAccessibleWidget>

class QComboBox;

namespace common {

class AccessibleList : public QAccessibleWidget {
 public:
  explicit AccessibleList(QComboBox* list);

  QString text(QAccessible::Text kind) const override;
  QStringList actionNames() const override;
  void doAction(const QString& action) override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

 private:
  QComboBox* List() const;
};

// Makes every QComboBox created from now on answer through AccessibleList. Qt keeps
// the first interface it hands out for a widget, so this runs before any list exists.
// A second call changes nothing.
void InstallAccessibleLists();

}  // namespace common
