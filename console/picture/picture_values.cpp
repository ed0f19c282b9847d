// "Image Adjust": brightness, contrast, saturation and hue of each output, sent when the
// operator picks a value from a box's list or types one and presses Enter.
#include <QCheckBox>
#include <QComboBox>

#include "protocol/control/Commands.h"
#include "window/Form1.h"
#include "window/KeyDownFilter.h"

namespace {

constexpr int kEnter = 13;

// One row of the grid: its value boxes and its handlers. Row r has the "ALL IP" box
// Chk_img(r) and the parameter code r + 1.
struct ImageRow {
  ControlArray<QComboBox, 1, 4> Form1::*boxes;
  void (Form1::*click)(int Index);
  void (Form1::*key_down)(int Index, int KeyCode, int Shift);
};

constexpr ImageRow kRows[] = {
    {&Form1::cbo_image_bri, &Form1::cbo_image_bri_Click, &Form1::cbo_image_bri_KeyDown},
    {&Form1::cbo_image_con, &Form1::cbo_image_con_Click, &Form1::cbo_image_con_KeyDown},
    {&Form1::cbo_image_sat, &Form1::cbo_image_sat_Click, &Form1::cbo_image_sat_KeyDown},
    {&Form1::cbo_image_hue, &Form1::cbo_image_hue_Click, &Form1::cbo_image_hue_KeyDown},
};

mosaic::PictureParam param_of(int row) { return static_cast<mosaic::PictureParam>(row + 1); }

}  // namespace

void Form1::wire_picture_values() {
  for (const ImageRow& row : kRows) {
    for (int output = 1; output <= 4; ++output) {
      QComboBox* box = (this->*row.boxes)(output);
      connect(box, &QComboBox::currentIndexChanged, this,
              [this, row, output] { (this->*row.click)(output); });
      new KeyDownFilter(box, [this, row, output](int KeyCode, int Shift) {
        (this->*row.key_down)(output, KeyCode, Shift);
      });
    }
  }
}

ControlArray<QComboBox, 1, 4>& Form1::image_row(int row) { return this->*kRows[row].boxes; }

void Form1::cbo_image_bri_Click(int Index) { image_value_picked(0, Index); }
void Form1::cbo_image_con_Click(int Index) { image_value_picked(1, Index); }
void Form1::cbo_image_sat_Click(int Index) { image_value_picked(2, Index); }
void Form1::cbo_image_hue_Click(int Index) { image_value_picked(3, Index); }

void Form1::cbo_image_bri_KeyDown(int Index, int KeyCode, int) {
  image_value_typed(0, Index, KeyCode);
}
void Form1::cbo_image_con_KeyDown(int Index, int KeyCode, int) {
  image_value_typed(1, Index, KeyCode);
}
void Form1::cbo_image_sat_KeyDown(int Index, int KeyCode, int) {
  image_value_typed(2, Index, KeyCode);
}
void Form1::cbo_image_hue_KeyDown(int Index, int KeyCode, int) {
  image_value_typed(3, Index, KeyCode);
}

void Form1::image_value_picked(int row, int output) {
  if (!link_check()) return;
  // A read-back or a reset is setting the box itself: nothing goes back to the unit.
  if (img_read_step != 0 || img_rst_flag != 0 || pic_rst_flag != 0) return;
  const QComboBox* box = image_row(row)(output);
  // A cleared selection is no value to send.
  if (box == nullptr || box->currentIndex() < 0) return;
  send_by_all_ip(Chk_img(row), mosaic::set_image_value(param_of(row), output, box->currentIndex()));
}

void Form1::image_value_typed(int row, int output, int KeyCode) {
  if (!link_check()) return;
  const QComboBox* box = image_row(row)(output);
  if (KeyCode != kEnter || box == nullptr) return;
  // A typed value goes to the selected unit only, whatever the row's "ALL IP" box says.
  if (const auto typed = typed_value(box, 101, QStringLiteral("Please type 0 ~ 100")))
    send_selected(QString::fromStdString(mosaic::set_image_value(param_of(row), output, *typed)));
}
