// Every control of both windows has an accessible name that screen readers and UI
// automation can use: not empty, starting with the control's caption, unique in its
// frame; values in the settings panel are labelled by the caption beside them.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "AccessibleControls.h"
#include "AccessibleLists.h"
#include "GuiTestSupport.h"
#include "LinkLabel.h"

namespace halvex::test {
namespace {

QAccessibleInterface* Face(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

// The names of the controls that label `widget`.
QStringList LabelledBy(QWidget* widget) {
  QStringList names;
  for (const auto& [label, relation] : Face(widget)->relations(QAccessible::Label))
    names << label->text(QAccessible::Name);
  return names;
}

class AccessibleNamesTest : public FormTest {
 protected:
  // A unit in the panel, the panel in the tool window, as the operator meets them.
  void ShowUnitInToolWindow() {
    UnitReply unit;
    unit.ipMode = 1;
    Feed(unit);
    form.StringGrid1SelectCell(1, 1);
    form.FormActivate();
  }
};

TEST_F(AccessibleNamesTest, EveryControlHasAUsableName) {
  // The hand-off buffers are never seen; the panel is checked where it is shown.
  const auto mainControls = accessible_controls(
      &form, {},
      {QStringLiteral("Memo1"), QStringLiteral("Memo2"), QStringLiteral("Pn_DeviceSettings")});
  EXPECT_EQ(mainControls.size(), 3u);
  EXPECT_EQ(naming_faults(mainControls), QStringList{});

  ShowUnitInToolWindow();
  const auto toolControls =
      accessible_controls(&info, {QStringLiteral("halvex::DeviceSettingsPanel")}, {});
  EXPECT_EQ(toolControls.size(), 1u + 15u + 15u + 2u);  // panel, captions, values, buttons
  EXPECT_EQ(naming_faults(toolControls), QStringList{});
}

// "IP Mode" gives its items to screen readers, the current one selected; disabled, it
// cannot be opened through them.
TEST_F(AccessibleNamesTest, ListShowsItsItemsAndStaysShutWhenDisabled) {
  ShowUnitInToolWindow();
  QComboBox* list = form.Pn_DeviceSettings->CB_IPMode;
  EXPECT_EQ(entry_faults(list), QStringList{});
  list->setCurrentIndex(0);
  EXPECT_EQ(entry_faults(list), QStringList{});
  list->setEnabled(false);
  EXPECT_EQ(disabled_list_faults(list), QStringList{});
}

TEST_F(AccessibleNamesTest, NamesSayWhatTheControlIsFor) {
  ShowUnitInToolWindow();
  const DeviceSettingsPanel& panel = *form.Pn_DeviceSettings;
  const std::pair<QWidget*, const char*> names[] = {
      {form.Image1, "HALVEX logo"},
      {form.StringGrid1, "Devices on Network"},
      {form.Bn_Find, "Find Devices on Network"},
      {panel.Ed_IP, "IP Address"},
      {panel.Ed_TelnetPort, "Telnet Port"},
      {panel.CB_IPMode, "IP Mode"},
      {panel.Bn_Save, "Save"},
      {panel.Lab_MAC, "00:11:22:33:44:55"},
      {panel.Lab_webgui, "Web GUI"},
  };
  for (const auto& [control, name] : names)
    EXPECT_EQ(Face(control)->text(QAccessible::Name), QLatin1String(name))
        << control->objectName().toStdString();
  EXPECT_EQ(Face(panel.CB_IPMode)->text(QAccessible::Value), QStringLiteral("DHCP"));
}

// A value shown in the panel is labelled by its caption, and so is an edit or the list.
TEST_F(AccessibleNamesTest, PanelValuesAreLabelledByTheirCaptions) {
  const DeviceSettingsPanel& panel = *form.Pn_DeviceSettings;
  const std::pair<QWidget*, const char*> captions[] = {
      {panel.Lab_Prod_ID, "Product ID"}, {panel.Lab_MAC, "MAC Address"}, {panel.Lab_SN, "S / N"},
      {panel.Lab_Descr, "Description"},  {panel.Lab_webgui, "Web GUI"},  {panel.Ed_DNS, "DNS"},
      {panel.CB_IPMode, "IP Mode"},
  };
  for (const auto& [control, caption] : captions)
    EXPECT_EQ(LabelledBy(control), QStringList{QLatin1String(caption)})
        << control->objectName().toStdString();
}

}  // namespace
}  // namespace halvex::test
