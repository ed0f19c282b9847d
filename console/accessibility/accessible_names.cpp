// The window's accessible names, by objectName. Only controls that need more than their
// caption are listed: a control without a caption takes the label of its row and column
// or the label beside it; a repeated caption ("ALL IP", "Reset", "Send", "FAV 1") gets
// what the control belongs to in parentheses, so that every name is unique within its
// frame and still starts with what the eye reads.
// A label beside the control whose caption is the whole name becomes the control's buddy,
// which screen readers report as "labelled by". A list's entry view and an editable
// list's text field, where the keyboard focus goes, carry the list's name too.
#include "accessibility/accessible_names.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

struct AccessibleName {
  const char* object_name;
  const char* name;
};

constexpr AccessibleName kNames[] = {
    // "System Settings"
    {"Check1(0)", "ALL IP (Power)"},
    {"Check1(1)", "ALL IP (Factory Reset)"},
    {"ProgressBar1", "Refresh progress"},
    // "Connect Interface"
    {"cbo_ipaddr", "MAC :"},
    {"cbo_model", "ID No."},
    // "Network Configuration"
    {"ProgressBar2", "Re-Link progress"},
    {"cbo_ip_type", "Address Type"},
    {"txt_ip", "IP Address"},
    {"txt_net", "Net Mask"},
    {"txt_gate", "Default Gateway"},
    // The pages, apart from the page buttons that show them: "TV Wall (1)" shows page 1
    {"frame_control(0)", "TV Wall Setup (page 1)"},
    {"frame_control(1)", "TV Wall Setup (page 2)"},
    {"frame_control(4)", "TV Wall Setup (page 3)"},
    {"frame_control(2)", "I/O Setup (page)"},
    {"frame_control(3)", "Image Adjust (page)"},
    // "TV Wall (2)": manual wall size, bezel correction, wall reset
    {"cbo_tv_col", "Row"},
    {"cbo_tv_row", "Column"},
    {"btn_tvwall_send", "Send (Manual setup)"},
    {"chk_tv_allip(0)", "ALL IP (Manual setup, left)"},
    {"chk_tv_allip(2)", "ALL IP (Manual setup, right)"},
    {"tv2_lbl(1)", "Bezel Correction values"},
    {"cbo_val_H(1)", "Horizon"},
    {"cbo_val_V(1)", "Vertical"},
    {"btn_H_Bezel_send", "Send (Bezel Correction values)"},
    {"btn_V_Bezel_send", "Send (Vertical)"},
    {"chk_tv_allip(1)", "ALL IP (Bezel Correction values, left)"},
    {"chk_tv_allip(3)", "ALL IP (Bezel Correction values, right)"},
    {"tv2_lbl(0)", "Bezel Correction on/off"},
    {"Check1(2)", "ALL IP (Bezel Correction on/off)"},
    // "TV Wall (3)": favourites
    {"btn_save(1)", "FAV 1 (save)"},
    {"btn_save(2)", "FAV 2 (save)"},
    {"btn_save(3)", "FAV 3 (save)"},
    {"btn_save(4)", "FAV 4 (save)"},
    {"btn_save(5)", "FAV 5 (save)"},
    {"btn_recall(1)", "FAV 1 (recall)"},
    {"btn_recall(2)", "FAV 2 (recall)"},
    {"btn_recall(3)", "FAV 3 (recall)"},
    {"btn_recall(4)", "FAV 4 (recall)"},
    {"btn_recall(5)", "FAV 5 (recall)"},
    // "I/O Setup"
    {"cbo_reso", "Output Resolution"},
    {"cbo_info_play", "OSD Auto Display"},
    {"cbo_osd(0)", "OSD H Offset"},
    {"cbo_osd(1)", "OSD V Offset"},
    {"cbo_osd_time", "OSD Display Timeout"},
    {"cbo_osd_gain", "OSD Gain Correction"},
    {"chk_io(0)", "ALL IP (Output Resolution)"},
    {"chk_io(1)", "ALL IP (OSD Auto Display)"},
    {"chk_io(2)", "ALL IP (OSD H Offset)"},
    {"chk_io(3)", "ALL IP (OSD V Offset)"},
    {"chk_io(4)", "ALL IP (OSD Display Timeout)"},
    {"chk_io(5)", "ALL IP (OSD Gain Correction)"},
    {"chk_io(6)", "ALL IP (Mute)"},
    // "Image Adjust": row caption, then the output of the column
    {"cbo_image_bri(1)", "Brightness OUT A"},
    {"cbo_image_bri(2)", "Brightness OUT B"},
    {"cbo_image_bri(3)", "Brightness OUT C"},
    {"cbo_image_bri(4)", "Brightness OUT D"},
    {"cbo_image_con(1)", "Contrast OUT A"},
    {"cbo_image_con(2)", "Contrast OUT B"},
    {"cbo_image_con(3)", "Contrast OUT C"},
    {"cbo_image_con(4)", "Contrast OUT D"},
    {"cbo_image_sat(1)", "Saturation OUT A"},
    {"cbo_image_sat(2)", "Saturation OUT B"},
    {"cbo_image_sat(3)", "Saturation OUT C"},
    {"cbo_image_sat(4)", "Saturation OUT D"},
    {"cbo_image_hue(1)", "Hue OUT A"},
    {"cbo_image_hue(2)", "Hue OUT B"},
    {"cbo_image_hue(3)", "Hue OUT C"},
    {"cbo_image_hue(4)", "Hue OUT D"},
    {"btn_img_rst(0)", "Reset (Brightness)"},
    {"btn_img_rst(1)", "Reset (Contrast)"},
    {"btn_img_rst(2)", "Reset (Saturation)"},
    {"btn_img_rst(3)", "Reset (Hue)"},
    {"Chk_img(0)", "ALL IP (Brightness)"},
    {"Chk_img(1)", "ALL IP (Contrast)"},
    {"Chk_img(2)", "ALL IP (Saturation)"},
    {"Chk_img(3)", "ALL IP (Hue)"},
    // Below the client area: the reply box
    {"TextInfo", "Last reply chunk"},
};

void label_by_caption(QWidget* control) {
  const QWidget* frame = control->parentWidget();
  if (frame == nullptr) return;
  for (QLabel* label : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label != control && label->text() == control->accessibleName()) label->setBuddy(control);
}

}  // namespace

namespace accessibility {

void name_controls(QWidget* window) {
  for (const AccessibleName& entry : kNames) {
    auto* control = window->findChild<QWidget*>(QLatin1String(entry.object_name));
    if (control == nullptr) continue;
    control->setAccessibleName(QLatin1String(entry.name));
    if (auto* list = qobject_cast<QComboBox*>(control); list != nullptr) {
      list->view()->setAccessibleName(control->accessibleName());
      if (list->lineEdit() != nullptr)
        list->lineEdit()->setAccessibleName(control->accessibleName());
    }
    label_by_caption(control);
  }
}

}  // namespace accessibility
