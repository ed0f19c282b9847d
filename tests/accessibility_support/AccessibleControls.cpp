/*
 * Checks the accessible names of a window's controls and accessible objects. accessible_controls
 * walks the widget tree depth-first, descending only into group boxes and the given panel classes,
 * and records each widget with its frame, its QAccessible name and its visible caption.
 * naming_faults then checks that list in order, so a repeated name in a frame is reported against
 * the first control that used it. unnamed_objects walks the accessible interface tree instead,
 * which also reaches parts that are not widgets, such as list entries.
 */
#include "AccessibleControls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMetaEnum>

namespace {

// Only buttons, group boxes and labels have a caption. Other widgets get an empty one, and since
// every name starts with an empty text, the caption check never fires for them.
QString caption_of(const QWidget* widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  return {};
}

QString accessible_name(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  // A widget with no accessible interface gets an empty name, which naming_faults reports as "no
  // name".
  return face != nullptr ? face->text(QAccessible::Name) : QString();
}

bool is_panel(const QWidget* widget, const QStringList& panel_classes) {
  if (qobject_cast<const QGroupBox*>(widget) != nullptr) return true;
  for (const QString& name : panel_classes)
    if (widget->inherits(name.toLatin1().constData())) return true;
  return false;
}

void collect(QWidget* frame, const QStringList& panel_classes, const QStringList& never_shown,
             std::vector<AccessibleControl>& out) {
  // Taking direct children only keeps a control's inner widgets out of the list unless it is a
  // panel. Children that are windows, such as dialogs, are skipped.
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || never_shown.contains(child->objectName())) continue;
    out.push_back({child, frame, accessible_name(child), caption_of(child)});
    // The panel is pushed before its contents, so the panel's own name is checked as well.
    if (is_panel(child, panel_classes)) collect(child, panel_classes, never_shown, out);
  }
}

QString describe(const AccessibleControl& control) {
  const QString object_name = control.widget->objectName();
  // A widget without an objectName is identified by its caption in fault lines.
  return object_name.isEmpty() ? QStringLiteral("label \"%1\"").arg(control.caption) : object_name;
}

// `where` is the objectName of `face`'s object or, where it has none, of the nearest one
// above.
void collect_unnamed(QAccessibleInterface* face, QString where, QStringList& out) {
  // A part without its own objectName, such as a list entry, is reported under the nearest named
  // object above it.
  if (face->object() != nullptr && !face->object()->objectName().isEmpty())
    where = face->object()->objectName();
  if (face->text(QAccessible::Name).trimmed().isEmpty()) {
    // QMetaEnum turns the role number into its enumerator name for the fault line.
    const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(face->role());
    out << QStringLiteral("%1 in %2").arg(QLatin1String(role), where);
  }
  for (int i = 0; i < face->childCount(); ++i)
    if (QAccessibleInterface* child = face->child(i)) collect_unnamed(child, where, out);
}

}  // namespace

std::vector<AccessibleControl> accessible_controls(QWidget* window,
                                                   const QStringList& panel_classes,
                                                   const QStringList& never_shown) {
  std::vector<AccessibleControl> controls;
  collect(window, panel_classes, never_shown, controls);
  return controls;
}

QStringList naming_faults(const std::vector<AccessibleControl>& controls) {
  QStringList faults;
  // Keyed by frame and name together, so the same name in two different frames is allowed.
  QHash<QPair<const QWidget*, QString>, QString> first_use;
  for (const AccessibleControl& control : controls) {
    const QString who = describe(control);
    if (control.name.trimmed().isEmpty()) {
      // An unnamed control is not checked further.
      faults << who + QStringLiteral(": no name");
      continue;
    }
    if (!control.name.startsWith(control.caption))
      faults << QStringLiteral("%1: name \"%2\" does not start with its caption \"%3\"")
                    .arg(who, control.name, control.caption);
    const auto* label = qobject_cast<const QLabel*>(control.widget);
    // A label with a buddy is neither checked nor recorded, so its buddy may carry the same name
    // without a fault.
    if (label != nullptr && label->buddy() != nullptr) continue;
    const QPair<const QWidget*, QString> key{control.frame, control.name};
    if (first_use.contains(key))
      faults << QStringLiteral("%1: name \"%2\" is taken by %3 in %4")
                    .arg(who, control.name, first_use.value(key), control.frame->objectName());
    else
      first_use.insert(key, who);
  }
  return faults;
}

QStringList unnamed_objects(QWidget* window) {
  QStringList unnamed;
  // Starts at the window's own interface, with the window's objectName as the first place to
  // report.
  collect_unnamed(QAccessible::queryAccessibleInterface(window), window->objectName(), unnamed);
  return unnamed;
}
