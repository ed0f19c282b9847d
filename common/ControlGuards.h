#pragma once
// Two settings for every label and list of a window, made once its controls exist.
// Labels show their texts as plain text: HALVEX's settings panel shows what a unit, or
// anyone on the LAN, says in its reply, the console's status bar a unit's replies, and
// Qt would render a text that looks like markup, loading the images it names. Lists
// ignore the mouse wheel: Qt takes a notch over a list, focused or not, as the pick of
// the next entry, and the console's handler would send that value to the units. A notch
// inside an open list still scrolls its entries.
class QWidget;

namespace common {

// Applies both to every QLabel and QComboBox under `root`.
void GuardControls(QWidget* root);

}  // namespace common
