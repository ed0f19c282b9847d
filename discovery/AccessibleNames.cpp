// HALVEX's accessible names, by objectName. Controls without a caption take the label
// beside them. The value labels of the settings panel keep their value as their name,
// so that a screen reader speaks the value; the caption beside them becomes their
// buddy, which screen readers report as "labelled by". A list's item view carries the
// list's name too.
#include "AccessibleNames.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace halvex {

namespace {

struct AccessibleName {
  const char* objectName;
  const char* name;
};

constexpr AccessibleName kNames[] = {
    // TMainForm
    {"Image1", "HALVEX logo"},
    {"StringGrid1", "Devices on Network"},
    {"Pn_DeviceSettings", "Device Settings"},
    // Pn_DeviceSettings: edits and the list, named by the caption beside them
    {"Ed_IP", "IP Address"},
    {"Ed_Subnet", "Subnet Mask"},
    {"Ed_Gateway", "Gateway IP"},
    {"Ed_DNS", "DNS"},
    {"CB_IPMode", "IP Mode"},
    {"Ed_WebPort", "Web GUI Port"},
    {"Ed_TelnetPort", "Telnet Port"},
};

// Value labels of Pn_DeviceSettings and the caption beside each.
constexpr AccessibleName kCaptionedValues[] = {
    {"Lab_Prod_ID", "Product ID"}, {"Lab_PN", "Product Name"},     {"Lab_MAC", "MAC Address"},
    {"Lab_SN", "S / N"},           {"Lab_FW", "Firmware Version"}, {"Lab_HW", "Hardware Version"},
    {"Lab_Descr", "Description"},  {"Lab_webgui", "Web GUI"},
};

// The label beside `control` that shows `caption` names it.
void LabelBy(QWidget* control, const QString& caption) {
  const QWidget* frame = control->parentWidget();
  if (frame == nullptr) return;
  for (QLabel* label : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label != control && label->text() == caption) label->setBuddy(control);
}

QWidget* Find(QWidget* root, const char* objectName) {
  return root->findChild<QWidget*>(QLatin1String(objectName));
}

}  // namespace

void NameControls(QWidget* root) {
  for (const AccessibleName& entry : kNames) {
    if (QWidget* control = Find(root, entry.objectName)) {
      control->setAccessibleName(QLatin1String(entry.name));
      if (auto* list = qobject_cast<QComboBox*>(control))
        list->view()->setAccessibleName(control->accessibleName());
      LabelBy(control, control->accessibleName());
    }
  }
  for (const AccessibleName& entry : kCaptionedValues)
    if (QWidget* control = Find(root, entry.objectName))
      LabelBy(control, QLatin1String(entry.name));
}

}  // namespace halvex
