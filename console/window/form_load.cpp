// Start-up: the window's state before it is first shown, ending in the disconnected
// state with empty device lists and nothing selected anywhere.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "protocol/control/NumberText.h"
#include "protocol/control/ValueNames.h"
#include "window/Form1.h"

namespace {

// Chooses which NumberText formatter writes each entry.
enum class NumberForm { Plain, Signed };

// The range is inclusive: 0 to 255 adds 256 entries, and from > to adds none.
void append_numbers(QComboBox* list, int from, int to, NumberForm form) {
  for (int n = from; n <= to; ++n)
    list->addItem(QString::fromStdString(form == NumberForm::Signed ? mosaic::signed_number(n)
                                                                    : mosaic::plain_number(n)));
}

}  // namespace

void Form1::Form_Load() {
  // Only power_ctl(0) starts visible, and it is disabled below.
  power_ctl(0)->setVisible(true);
  power_ctl(1)->setVisible(false);
  power_ctl(2)->setVisible(false);

  // Each timer is stopped and given its interval (Timer1 15 s, Timer2 2 s), and the flag set
  // beside it is cleared.
  Timer1->stop();
  Timer1->setInterval(15000);
  connect_timeout = false;
  Timer2->stop();
  Timer2->setInterval(2000);
  relink_delay_done = false;

  // Connection state starts closed, with no link counted as down yet.
  links_down = 0;
  is_connected = false;
  is_connecting = false;
  first_drop = true;

  ProgressBar1->setVisible(false);
  ProgressBar2->setVisible(false);

  for (QWidget* control :
       {static_cast<QWidget*>(power_ctl(0)), static_cast<QWidget*>(btn_sys_fac_rst),
        static_cast<QWidget*>(btn_sys_refresh), static_cast<QWidget*>(Check1(0)),
        static_cast<QWidget*>(Check1(1)), static_cast<QWidget*>(cbo_model)})
    control->setEnabled(false);
  lbl_con(2)->setVisible(false);
  net_config->setEnabled(false);
  con_interface->setEnabled(false);
  for (int k = 0; k <= 4; ++k) frame_control(k)->setEnabled(false);

  // Indexes kResolutionNames by the position in resolution_names, so resolution_names must not
  // hold more entries than kResolutionNames.
  for (std::size_t i = 0; i < resolution_names.size(); ++i)
    resolution_names[i] = QString::fromLatin1(mosaic::kResolutionNames[i].data(),
                                              qsizetype(mosaic::kResolutionNames[i].size()));
  output_names = {"Out A", "Out B", "Out C", "Out D"};
  ip_type_names = {"STATIC", "DHCP"};
  off_on_names = {"OFF", "ON"};

  // Every step counter and pending-request flag starts at 0.
  wall_size_flag = 0;
  bezel_read_step = 0;
  net_set_step = 0;
  net_read_step = 0;
  net_dhcp_step = 0;
  img_read_step = 0;
  img_rst_flag = 0;
  factory_reset_flag = 0;
  io_read_step = 0;
  osd_reset_flag = 0;
  wall_reset_flag = 0;
  preset_flag = 0;
  recall_flag = 0;
  pic_rst_flag = 0;
  osd_info_flag = 0;

  // Entries are added in array order, so a list's index is the index into its names array.
  for (const QString& name : resolution_names) cbo_reso->addItem(name);
  // Index 0 is STATIC / OFF and index 1 is DHCP / ON.
  for (int i = 0; i <= 1; ++i) {
    cbo_ip_type->addItem(ip_type_names[static_cast<std::size_t>(i)]);
    cbo_info_play->addItem(off_on_names[static_cast<std::size_t>(i)]);
  }
  // For 0 to 255 the index equals the value. In the 1 to 15 lists below, index 0 stands for 1.
  append_numbers(cbo_val_H(1), 0, 255, NumberForm::Signed);
  append_numbers(cbo_val_V(1), 0, 255, NumberForm::Signed);
  append_numbers(cbo_tv_row, 1, 15, NumberForm::Signed);
  append_numbers(cbo_tv_col, 1, 15, NumberForm::Signed);
  for (int k = 1; k <= 4; ++k)
    for (QComboBox* box : {cbo_image_bri(k), cbo_image_con(k), cbo_image_sat(k), cbo_image_hue(k)})
      append_numbers(box, 0, 100, NumberForm::Plain);
  append_numbers(cbo_osd(0), 0, 20, NumberForm::Plain);
  append_numbers(cbo_osd(1), 0, 20, NumberForm::Plain);
  append_numbers(cbo_osd_gain, 0, 10, NumberForm::Plain);
  append_numbers(cbo_osd_time, 5, 50, NumberForm::Plain);

  // Editable lists show their range until something is picked or typed.
  cbo_tv_row->setEditText(QStringLiteral("1~15"));
  cbo_tv_col->setEditText(QStringLiteral("1~15"));
  for (int k = 1; k <= 4; ++k)
    for (QComboBox* box : {cbo_image_bri(k), cbo_image_con(k), cbo_image_sat(k), cbo_image_hue(k)})
      box->setEditText(QStringLiteral("0~100"));
  // cbo_osd_time is a drop-down list, so it gets no range text.
  cbo_osd(0)->setEditText(QStringLiteral("0~20"));
  cbo_osd(1)->setEditText(QStringLiteral("0~20"));
  cbo_osd_gain->setEditText(QStringLiteral("0~10"));

  // drop_links runs last, once every list is filled.
  show_page(0);
  drop_links();
}
