// "I/O Setup", right-hand column: mute, and the buttons "Refresh" (read the page back
// from the selected unit), "Reset" (OSD defaults) and "OSD Info" (to every unit).
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "protocol/control/Commands.h"
#include "window/Form1.h"

namespace {

using mosaic::OsdSetting;

constexpr int kMuteAllIp = 6;
enum IoButton { kRefresh = 0, kReset = 1, kOsdInfo = 2 };

// What "Reset" shows: list positions of the OSD defaults.
constexpr int kAutoDisplayOff = 0;
constexpr int kTimeout5 = 0;
constexpr int kOffset5 = 5;
constexpr int kGain2 = 2;
constexpr int kMuteOff = 0;

}  // namespace

void Form1::wire_mute_io() {
  for (int i = 0; i <= 1; ++i)
    connect(opt_mute(i), &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked) opt_mute_Click(i);
    });
  for (int i = 0; i <= 2; ++i)
    connect(btn_io_rst(i), &QPushButton::clicked, this, [this, i] { btn_io_rst_Click(i); });
}

void Form1::opt_mute_Click(int Index) {
  if (Index != 0 && Index != 1) return;
  if (!link_check()) return;
  // The read-back or the reset set the option itself.
  if (io_read_step != 0 || osd_reset_flag != 0) return;
  send_by_all_ip(chk_io(kMuteAllIp), mosaic::set_mute(Index == 1));
}

void Form1::btn_io_rst_Click(int Index) {
  if (Index < kRefresh || Index > kOsdInfo) return;
  if (!link_check()) return;
  switch (Index) {
    case kRefresh:
      io_refresh();
      break;
    case kReset:
      // No means the selected unit; there is no way to cancel.
      reset_osd_settings(prompter().show(BoxIcon::Question, QStringLiteral("Reset All IP ?")) ==
                         BoxAnswer::Yes);
      break;
    case kOsdInfo:
      send_all(QString::fromStdString(mosaic::osd_info()));
      break;
  }
}

void Form1::reset_osd_settings(bool all_units) {
  osd_reset_flag = 1;  // the page's own handlers send nothing while it is set
  // The defaults the unit returns to; the resolution stays as it is.
  cbo_info_play->setCurrentIndex(kAutoDisplayOff);
  cbo_osd_time->setCurrentIndex(kTimeout5);
  cbo_osd(0)->setCurrentIndex(kOffset5);
  cbo_osd(1)->setCurrentIndex(kOffset5);
  cbo_osd_gain->setCurrentIndex(kGain2);
  opt_mute(kMuteOff)->setChecked(true);
  const QString command = QString::fromStdString(mosaic::osd_reset());
  if (all_units)
    send_all(command);
  else
    send_selected(command);
  osd_reset_flag = 0;
}

void Form1::io_refresh() {
  if (!link_check()) return;
  run_readback(btn_io_rst(kRefresh), io_read_step,
               {mosaic::read_resolution(), mosaic::read_osd(OsdSetting::AutoDisplay),
                mosaic::read_osd(OsdSetting::Timeout), mosaic::read_osd(OsdSetting::HOffset),
                mosaic::read_osd(OsdSetting::VOffset), mosaic::read_osd(OsdSetting::Gain),
                mosaic::read_mute()});
}
