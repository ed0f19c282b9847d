#pragma once
// The names that screen readers and UI automation use for HALVEX's controls.
class QWidget;

namespace halvex {

// Gives the controls of the table under `root` their accessible names and their
// caption labels (the table lives in AccessibleNames.cpp). A control not in the
// table is named by its caption.
void NameControls(QWidget* root);

}  // namespace halvex
