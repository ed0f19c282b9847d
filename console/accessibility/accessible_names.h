#pragma once
// The names that screen readers and UI automation use for the window's controls.
class QWidget;

namespace accessibility {

// Gives every control of the table its accessible name (the table lives in
// accessible_names.cpp). A control not in the table is named by its caption.
void name_controls(QWidget* window);

}  // namespace accessibility
