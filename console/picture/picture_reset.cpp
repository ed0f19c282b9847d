// "Image Adjust" buttons: the row resets and "Picture Reset", which put values back to
// 50 on the unit and in the grid, and "Refresh", which reads the sixteen values back.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "protocol/control/Commands.h"
#include "window/Form1.h"

namespace {

constexpr int kDefaultValue = 50;  // list position 50 is the entry "50"
constexpr int kPictureReset = 4;
constexpr int kRefresh = 5;

mosaic::PictureParam param_of(int row) { return static_cast<mosaic::PictureParam>(row + 1); }

}  // namespace

void Form1::wire_picture_reset() {
  for (int i = decltype(btn_img_rst)::first; i <= decltype(btn_img_rst)::last; ++i)
    connect(btn_img_rst(i), &QPushButton::clicked, this, [this, i] { btn_img_rst_Click(i); });
}

void Form1::btn_img_rst_Click(int Index) {
  if (!link_check()) return;
  if (Index >= 0 && Index <= 3)
    reset_image_row(Index);
  else if (Index == kPictureReset)
    reset_all_pictures();
  else if (Index == kRefresh)
    img_refresh();
}

void Form1::reset_image_row(int row) {
  img_rst_flag = 1;  // the boxes' own handlers send nothing while it is set
  for (int output = 1; output <= 4; ++output)
    image_row(row)(output)->setCurrentIndex(kDefaultValue);
  send_by_all_ip(Chk_img(row), mosaic::reset_image_param(param_of(row)));
  img_rst_flag = 0;
}

void Form1::reset_all_pictures() {
  pic_rst_flag = 1;
  for (int row = 0; row <= 3; ++row)
    for (int output = 1; output <= 4; ++output)
      image_row(row)(output)->setCurrentIndex(kDefaultValue);
  // Every unit of the list, whatever the "ALL IP" boxes say.
  send_all(QString::fromStdString(mosaic::picture_reset()));
  pic_rst_flag = 0;
}

void Form1::img_refresh() {
  if (!link_check()) return;
  // Brightness of outputs 1 to 4, then contrast, saturation and hue: the order in
  // which the image reply parser fills the boxes.
  std::vector<std::string> queries;
  for (int row = 0; row <= 3; ++row)
    for (int output = 1; output <= 4; ++output)
      queries.push_back(mosaic::read_image_value(param_of(row), output));
  run_readback(btn_img_rst(kRefresh), img_read_step, queries);
}
