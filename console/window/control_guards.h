#pragma once
// Two settings for every label and list of a window, made once its controls exist.
// Labels show their texts as plain text: the status bar shows the units' replies, and
// Qt would render a reply that looks like markup, loading the images it names. Lists
// ignore the mouse wheel: Qt takes a notch over a list, focused or not, as the pick of
// the next entry, and the list's handler would send that value to the units. A notch
// inside an open list still scrolls its entries.
class QWidget;

// Applies both to every QLabel and QComboBox under `window`.
void guard_controls(QWidget* window);
