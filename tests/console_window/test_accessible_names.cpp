// Every control of the window has an accessible name that screen readers and UI
// automation can use: not empty, starting with the control's caption, unique in its frame.
// A list shows its entries to them, and a disabled list cannot be opened through them.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "AccessibleControls.h"
#include "AccessibleLists.h"
#include "ConsoleFixture.h"
#include "EventPump.h"

namespace {

using AccessibleNamesTest = ConsoleTest;

QString name_of(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

TEST_F(AccessibleNamesTest, EveryControlHasAUsableName) {
  const auto controls = accessible_controls(window.get(), {}, {});
  ASSERT_GT(controls.size(), 150u);
  EXPECT_EQ(naming_faults(controls), QStringList{});
}

// Whatever a screen reader can reach has a name: the controls in every frame, the
// status bar's fields, the reply box below the client area, a list's entries.
TEST_F(AccessibleNamesTest, EverythingOnTheAccessibleTreeHasAName) {
  set_units({QStringLiteral("10.77.0.11"), QStringLiteral("10.77.0.12")}, 0);
  EXPECT_EQ(unnamed_objects(window.get()), QStringList{});
}

// The kinds of name: a repeated caption with what it belongs to, a list by its row and
// column or by the label beside it, a caption alone.
TEST_F(AccessibleNamesTest, NamesSayWhatTheControlIsFor) {
  const std::pair<const char*, const char*> names[] = {
      {"Chk_img(0)", "ALL IP (Brightness)"},
      {"btn_img_rst(1)", "Reset (Contrast)"},
      {"btn_save(1)", "FAV 1 (save)"},
      {"btn_recall(1)", "FAV 1 (recall)"},
      {"cbo_image_bri(1)", "Brightness OUT A"},
      {"cbo_image_hue(4)", "Hue OUT D"},
      {"cbo_val_H(1)", "Horizon"},
      {"cbo_ipaddr", "MAC :"},
      {"cbo_model", "ID No."},
      {"cbo_osd(0)", "OSD H Offset"},
      {"cbo_ip_type", "Address Type"},
      {"txt_gate", "Default Gateway"},
      {"btn_sys_search", "Search MAC"},
  };
  for (const auto& [object_name, name] : names)
    EXPECT_EQ(name_of(control(object_name)), QLatin1String(name)) << object_name;
}

// A list keeps its name when an entry is picked, and gives the entry as its value.
TEST_F(AccessibleNamesTest, ListNameStaysWhenAnEntryIsPicked) {
  auto* list = control<QComboBox>("cbo_ip_type");
  list->setCurrentIndex(1);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Address Type"));
  EXPECT_EQ(face->text(QAccessible::Value), list->currentText());
  EXPECT_EQ(face->role(), QAccessible::ComboBox);
}

// A status bar field is read as what it is, then what it shows.
TEST_F(AccessibleNamesTest, StatusFieldsSayWhatTheyAreAndWhatTheyShow) {
  set_units({QStringLiteral("10.77.0.11")}, 0);
  const std::pair<QLabel*, const char*> fields[] = {
      {window->lbl_status_link, "Selected unit"},
      {window->lbl_status_links, "Links open"},
      {window->lbl_status_sent, "Last command sent"},
      {window->lbl_status_reply, "Last reply"},
  };
  EXPECT_TRUE(pump_until([&] {
    return window->lbl_status_link->text() == "10.77.0.11 not connected";
  })) << window->lbl_status_link->text().toStdString();
  for (const auto& [field, what] : fields)
    EXPECT_EQ(name_of(field), QStringLiteral("%1: %2").arg(QLatin1String(what), field->text()))
        << what;
}

// A list gives its entries to screen readers, the current one selected, also after
// another is picked.
TEST_F(AccessibleNamesTest, ListsShowTheirEntries) {
  set_units(
      {QStringLiteral("10.77.0.11"), QStringLiteral("10.77.0.12"), QStringLiteral("10.77.0.13")},
      0);
  const std::pair<const char*, int> picks[] = {
      {"cbo_ipaddr", 2}, {"cbo_ip_type", 1}, {"cbo_image_bri(1)", 37}};
  for (const auto& [object_name, pick] : picks) {
    auto* list = control<QComboBox>(object_name);
    EXPECT_EQ(entry_faults(list), QStringList{}) << object_name;
    list->setCurrentIndex(pick);
    EXPECT_EQ(entry_faults(list), QStringList{}) << object_name << " after a pick";
  }
}

// "Address Type" is disabled until a unit is connected: it offers no action and cannot
// be opened. Once enabled, its action opens the popup and Escape closes it.
TEST_F(AccessibleNamesTest, DisabledListCannotBeOpened) {
  auto* list = control<QComboBox>("cbo_ip_type");
  window->show();
  ASSERT_FALSE(list->isEnabled());
  EXPECT_EQ(disabled_list_faults(list), QStringList{});

  window->net_config->setEnabled(true);
  QAccessibleActionInterface* actions =
      QAccessible::queryAccessibleInterface(list)->actionInterface();
  actions->doAction(QAccessibleActionInterface::showMenuAction());
  ASSERT_TRUE(list->view()->isVisible());
  QTest::keyClick(list->view(), Qt::Key_Escape);
  EXPECT_FALSE(list->view()->isVisible());
}

}  // namespace
