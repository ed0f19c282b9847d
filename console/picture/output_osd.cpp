// "I/O Setup": the output resolution (after the operator confirms it) and the OSD
// settings, sent when an entry is picked or, for the offsets and the gain, typed.
#include <QCheckBox>
#include <QComboBox>

#include "protocol/control/Commands.h"
#include "window/Form1.h"
#include "window/KeyDownFilter.h"

namespace {

using mosaic::OsdSetting;

// The key code the KeyDown handlers need before they send a typed value.
constexpr int kEnter = 13;
// "ALL IP" boxes of the page's rows.
constexpr int kResolutionAllIp = 0;
constexpr int kAutoDisplayAllIp = 1;
constexpr int kTimeoutAllIp = 4;
constexpr int kGainAllIp = 5;
// List position 0 stands for 5 seconds, so position 3 sends 8.
constexpr int kFirstTimeout = 5;  // the timeout list starts at 5

// The two offset boxes cbo_osd(0) and cbo_osd(1).
struct OffsetRow {
  OsdSetting setting;
  int all_ip;
};
constexpr OffsetRow kOffsets[] = {{OsdSetting::HOffset, 2}, {OsdSetting::VOffset, 3}};

// Any index other than 0 or 1 gives nullptr, and the callers then send nothing.
const OffsetRow* offset_row(int index) {
  return index == 0 || index == 1 ? &kOffsets[index] : nullptr;
}

}  // namespace

// currentIndexChanged also fires when code sets a list, as the read-back and the reset do.
// io_list_pick therefore has to tell those changes from the operator's.
void Form1::wire_output_osd() {
  connect(cbo_reso, &QComboBox::currentIndexChanged, this, &Form1::cbo_reso_Click);
  connect(cbo_info_play, &QComboBox::currentIndexChanged, this, &Form1::cbo_info_play_Click);
  connect(cbo_osd_time, &QComboBox::currentIndexChanged, this, &Form1::cbo_osd_time_Click);
  connect(cbo_osd_gain, &QComboBox::currentIndexChanged, this, &Form1::cbo_osd_gain_Click);
  new KeyDownFilter(cbo_osd_gain,
                    [this](int KeyCode, int Shift) { cbo_osd_gain_KeyDown(KeyCode, Shift); });
  for (int i = 0; i <= 1; ++i) {
    connect(cbo_osd(i), &QComboBox::currentIndexChanged, this, [this, i] { cbo_osd_Click(i); });
    new KeyDownFilter(cbo_osd(i),
                      [this, i](int KeyCode, int Shift) { cbo_osd_KeyDown(i, KeyCode, Shift); });
  }
}

// Only the selected unit's link is checked. On failure the operator is told, the ID list's
// selection is cleared when asked for, and every link is dropped.
bool Form1::io_link_check(bool clears_id_list) {
  if (link_open(cbo_ipaddr->currentIndex())) return true;
  prompter().show(BoxIcon::Critical, QStringLiteral("Ethernet is disconnected !"));
  if (clears_id_list) cbo_model->setCurrentIndex(-1);
  drop_links();
  return false;
}

// The link check comes first, so a closed link is reported even while a read-back or reset is
// setting the list.
std::optional<int> Form1::io_list_pick(QComboBox* list, bool clears_id_list) {
  if (!io_link_check(clears_id_list)) return std::nullopt;
  // The read-back or the OSD reset is setting the list itself.
  if (io_read_step != 0 || osd_reset_flag != 0) return std::nullopt;
  // A cleared selection is no value to send.
  if (list == nullptr || list->currentIndex() < 0) return std::nullopt;
  return list->currentIndex();
}

void Form1::cbo_reso_Click() {
  const auto index = io_list_pick(cbo_reso, true);
  if (!index) return;
  // The list position is used directly as the index into resolution_names.
  const QString question = QStringLiteral("Are you sure you want to change the resolution to ") +
                           resolution_names[static_cast<std::size_t>(*index)] +
                           QStringLiteral(" ?");
  // Any answer but Yes sends nothing, and the list keeps the entry that was picked.
  if (prompter().show(BoxIcon::Question, question) != BoxAnswer::Yes) return;
  send_by_all_ip(chk_io(kResolutionAllIp), mosaic::set_resolution(*index));
}

void Form1::cbo_info_play_Click() {
  // Unlike the other lists, a closed link here leaves the ID list's selection alone.
  if (const auto index = io_list_pick(cbo_info_play, false))
    send_by_all_ip(chk_io(kAutoDisplayAllIp), mosaic::set_osd(OsdSetting::AutoDisplay, *index));
}

void Form1::cbo_osd_Click(int Index) {
  const OffsetRow* row = offset_row(Index);
  // The link check and its message happen even for an index with no offset row.
  const auto index = io_list_pick(cbo_osd(Index), true);
  if (row != nullptr && index)
    send_by_all_ip(chk_io(row->all_ip), mosaic::set_osd(row->setting, *index));
}

void Form1::cbo_osd_time_Click() {
  // The unit takes the timeout in seconds, not the list position.
  if (const auto index = io_list_pick(cbo_osd_time, true))
    send_by_all_ip(chk_io(kTimeoutAllIp),
                   mosaic::set_osd(OsdSetting::Timeout, *index + kFirstTimeout));
}

void Form1::cbo_osd_gain_Click() {
  if (const auto index = io_list_pick(cbo_osd_gain, true))
    send_by_all_ip(chk_io(kGainAllIp), mosaic::set_osd(OsdSetting::Gain, *index));
}

void Form1::cbo_osd_KeyDown(int Index, int KeyCode, int) {
  // The link is checked on every key, before the Enter test, so any key pressed on a closed link
  // brings up the message.
  if (!io_link_check(true) || KeyCode != kEnter) return;
  const OffsetRow* row = offset_row(Index);
  if (row == nullptr) return;
  // Something is sent only when typed_value returns a value; the gain box below passes 11 and its
  // own message in the same way.
  if (const auto typed = typed_value(cbo_osd(Index), 21, QStringLiteral("Please type 0 ~ 20")))
    send_by_all_ip(chk_io(row->all_ip), mosaic::set_osd(row->setting, *typed));
}

void Form1::cbo_osd_gain_KeyDown(int KeyCode, int) {
  if (!io_link_check(true) || KeyCode != kEnter) return;
  if (const auto typed = typed_value(cbo_osd_gain, 11, QStringLiteral("Please type 0 ~ 10")))
    send_by_all_ip(chk_io(kGainAllIp), mosaic::set_osd(OsdSetting::Gain, *typed));
}
