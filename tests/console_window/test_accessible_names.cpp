// Every control of the window has an accessible name that screen readers and UI
// automation can use: not empty, starting with the control's caption, unique in its frame.
#include <QAccessible>
#include <QComboBox>

#include "AccessibleControls.h"
#include "ConsoleFixture.h"

namespace {

using AccessibleNamesTest = ConsoleTest;

QString name_of(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

TEST_F(AccessibleNamesTest, EveryControlHasAUsableName) {
  // TextInfo lies below the client area and is never seen.
  const auto controls = accessible_controls(window.get(), {}, {QStringLiteral("TextInfo")});
  ASSERT_GT(controls.size(), 150u);
  EXPECT_EQ(naming_faults(controls), QStringList{});
}

// The kinds of name: a repeated caption with what it belongs to, a list by its row and
// column or by the label beside it, a caption alone.
TEST_F(AccessibleNamesTest, NamesSayWhatTheControlIsFor) {
  const std::pair<const char*, const char*> names[] = {
      {"Chk_img(0)", "ALL IP (Brightness)"},   {"btn_img_rst(1)", "Reset (Contrast)"},
      {"btn_save(1)", "FAV 1 (save)"},         {"btn_recall(1)", "FAV 1 (recall)"},
      {"cbo_image_bri(1)", "Brightness OUT A"}, {"cbo_image_hue(4)", "Hue OUT D"},
      {"cbo_val_H(1)", "Horizon"},             {"cbo_ipaddr", "MAC :"},
      {"cbo_model", "ID No."},                 {"cbo_osd(0)", "OSD H Offset"},
      {"cbo_ip_type", "Address Type"},         {"txt_gate", "Default Gateway"},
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

}  // namespace
