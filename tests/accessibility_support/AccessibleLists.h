#pragma once
// What a screen reader and UI automation get from a drop-down list in-process: its
// entries as children, as Qt's own interface gives them, and no way to open it while
// it is disabled. Each check answers one line per fault.
#include <QStringList>

class QComboBox;

// The list's first child is its entry view, named as the list, with one item per entry
// named by the entry's text, only the current one selected; an editable list's text
// field is the second child.
QStringList entry_faults(QComboBox* list);

// The (disabled) list offers no action, and none of its list actions opens the popup.
QStringList disabled_list_faults(QComboBox* list);
