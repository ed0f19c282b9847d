#pragma once
// The controls of a window as screen readers and UI automation see them, and the
// faults of their accessible names.
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

struct AccessibleControl {
  QWidget* widget;
  QWidget* frame;   // the group box, panel or window it lies in
  QString name;     // as QAccessible reports it
  QString caption;  // what the eye reads on it; empty when it has none
};

// The controls of `window`: its children and those of its frames (group boxes and
// widgets that inherit one of `panel_classes`), without the inner parts of a control
// and without the controls named in `never_shown`.
std::vector<AccessibleControl> accessible_controls(QWidget* window,
                                                   const QStringList& panel_classes,
                                                   const QStringList& never_shown);

// One line per fault: an empty name, a name that does not start with the control's
// caption, a name used twice within one frame. A label that names another control (its
// buddy) speaks for that control and may share its name.
QStringList naming_faults(const std::vector<AccessibleControl>& controls);

// Every object of `window`'s accessible tree (the window, its controls and their parts,
// such as a list's entries) that has no name, one line each: role and objectName.
QStringList unnamed_objects(QWidget* window);
