#pragma once
// Two settings for every label and list of a window, made once its controls exist.
// Labels show their texts as plain text: the settings panel shows what a unit, or
// anyone on the LAN, says in its reply, and Qt would render a text that looks like
// markup, loading the images it names. Lists ignore the mouse wheel: Qt takes a notch
// over a list, focused or not, as the pick of the next entry. A notch inside an open
// list still scrolls its entries.
class QWidget;

namespace halvex {

// Applies both to every QLabel and QComboBox under `root`.
void GuardControls(QWidget* root);

}  // namespace halvex
