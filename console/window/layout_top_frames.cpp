// The three fixed frames of the top row: System Settings, Connect Interface and
// Network Configuration (top 8 px, 185 px high).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "window/Form1.h"
#include "window/layout_controls.h"

using layout::indexed_name;

// Frames are built left to right at x 8, 232 and 480, with widths 217, 241 and 377, and each is
// 185 px high.
void Form1::build_top_frames() {
  build_sys_setting();
  build_con_interface();
  build_net_config();
}

void Form1::build_sys_setting() {
  sys_setting = layout::frame(this, QStringLiteral("sys_setting"),
                              QStringLiteral("System Settings"), {8, 8, 217, 185});
  // All three power buttons share one rectangle, so they stack in creation order and index 2 ends
  // up on top.
  const char* power_captions[] = {"Power", "Power ON", "Power OFF"};
  for (int i = 0; i <= 2; ++i)
    power_ctl.set(i, layout::button(sys_setting, indexed_name("power_ctl", i),
                                    QLatin1String(power_captions[i]), {12, 34, 110, 34}));
  // Index 1 is painted green and index 2 red; index 0 keeps the default colour.
  set_button_colour(power_ctl(1), QColor(0, 255, 0));
  set_button_colour(power_ctl(2), QColor(255, 0, 0));
  // Check1 indices 0 and 1 sit beside the power and factory-reset buttons; index 2 is made on the
  // wall size page.
  Check1.set(0, layout::check_box(sys_setting, indexed_name("Check1", 0), QStringLiteral("ALL IP"),
                                  {132, 40, 78, 22}));
  btn_sys_fac_rst = layout::button(sys_setting, QStringLiteral("btn_sys_fac_rst"),
                                   QStringLiteral("Factory Reset"), {12, 82, 110, 34});
  Check1.set(1, layout::check_box(sys_setting, indexed_name("Check1", 1), QStringLiteral("ALL IP"),
                                  {132, 88, 78, 22}));
  btn_sys_refresh = layout::button(sys_setting, QStringLiteral("btn_sys_refresh"),
                                   QStringLiteral("Refresh"), {12, 134, 95, 36});
  // Lies over "Refresh" while a read-back runs.
  ProgressBar1 =
      layout::progress_bar(sys_setting, QStringLiteral("ProgressBar1"), {12, 134, 95, 36});
  // Refresh has exactly the same rectangle, so raise() keeps the bar above it and every other
  // sibling in this frame.
  ProgressBar1->raise();
  // Search starts at x 112, clear of the progress bar, which runs from 12 to 107.
  btn_sys_search = layout::button(sys_setting, QStringLiteral("btn_sys_search"),
                                  QStringLiteral("Search MAC"), {112, 134, 95, 36});
}

void Form1::build_con_interface() {
  con_interface = layout::frame(this, QStringLiteral("con_interface"),
                                QStringLiteral("Connect Interface"), {232, 8, 241, 185});
  btn_con = layout::button(con_interface, QStringLiteral("btn_con"), QStringLiteral("Connect"),
                           {12, 34, 105, 34});
  btn_discon = layout::button(con_interface, QStringLiteral("btn_discon"),
                              QStringLiteral("Disconnect"), {124, 34, 105, 34});
  // Only Disconnect is coloured red; Connect keeps the default look.
  set_button_colour(btn_discon, QColor(255, 0, 0));

  // The label spans the frame's inner width, from 12 to 229, just below the two buttons.
  QLabel* connecting = layout::label(con_interface, indexed_name("lbl_con", 2),
                                     QStringLiteral("Connecting..."), {12, 74, 217, 22});
  connecting->setAlignment(Qt::AlignCenter);
  // A label paints its Window colour only when it fills its own background, so without this the
  // yellow set below would not show.
  connecting->setAutoFillBackground(true);
  // The palette is copied, changed and set back; changing the copy alone would leave the label
  // unchanged.
  QPalette palette = connecting->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 0));
  palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
  connecting->setPalette(palette);
  // Stored at index 2 even though it is made before indices 0 and 1; the index follows the name,
  // not the order of creation.
  lbl_con.set(2, connecting);

  lbl_con.set(0, layout::label(con_interface, indexed_name("lbl_con", 0), QStringLiteral("MAC :"),
                               {12, 104, 52, 26}));
  // The list starts at x 66, just right of the caption labels, which end at 64.
  cbo_ipaddr = layout::list(con_interface, QStringLiteral("cbo_ipaddr"), layout::ListKind::DropDown,
                            {66, 104, 163, 26});
  lbl_con.set(1, layout::label(con_interface, indexed_name("lbl_con", 1), QStringLiteral("ID No."),
                               {12, 142, 52, 26}));
  cbo_model = layout::list(con_interface, QStringLiteral("cbo_model"), layout::ListKind::DropDown,
                           {66, 142, 90, 26});
}

// Buttons stack in the left column at tops 34, 84 and 134; captions and fields fill two columns at
// x 114 and 238, on rows 36 px apart.
void Form1::build_net_config() {
  net_config = layout::frame(this, QStringLiteral("net_config"),
                             QStringLiteral("Network Configuration"), {480, 8, 377, 185});
  btn_ip_get = layout::button(net_config, QStringLiteral("btn_ip_get"), QStringLiteral("Get IP"),
                              {12, 34, 90, 34});
  btn_ip_set = layout::button(net_config, QStringLiteral("btn_ip_set"), QStringLiteral("Set IP"),
                              {12, 84, 90, 34});
  btn_ip_relink = layout::button(net_config, QStringLiteral("btn_ip_relink"),
                                 QStringLiteral("Re-Link"), {12, 134, 90, 34});
  // It has the same rectangle as Re-Link, just as ProgressBar1 covers Refresh.
  ProgressBar2 =
      layout::progress_bar(net_config, QStringLiteral("ProgressBar2"), {12, 134, 90, 34});
  ProgressBar2->raise();

  struct Row {
    // The reference binds to the member, so the loop below stores each new label in it.
    QLabel*& caption;
    const char* caption_name;
    const char* caption_text;
    int top;
  };
  const Row rows[] = {{Label3, "Label3", "Address Type", 34},
                      {Label4, "Label4", "IP Address", 70},
                      {Label5, "Label5", "Net Mask", 106},
                      {Label6, "Label6", "Default Gateway", 142}};
  for (const Row& row : rows)
    row.caption = layout::label(net_config, QLatin1String(row.caption_name),
                                QLatin1String(row.caption_text), {114, row.top, 120, 26});
  // The list and the three text boxes line up with the caption rows at tops 34, 70, 106 and 142.
  cbo_ip_type = layout::list(net_config, QStringLiteral("cbo_ip_type"), layout::ListKind::DropDown,
                             {238, 34, 127, 26});
  txt_ip = layout::text_box(net_config, QStringLiteral("txt_ip"), {238, 70, 127, 26});
  txt_net = layout::text_box(net_config, QStringLiteral("txt_net"), {238, 106, 127, 26});
  txt_gate = layout::text_box(net_config, QStringLiteral("txt_gate"), {238, 142, 127, 26});
}
