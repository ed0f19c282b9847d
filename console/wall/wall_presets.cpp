// "TV Wall (1)": the 24 preset buttons. A preset goes to every unit of the device
// list, not only the selected one; nothing is awaited or read back.
#include <QPushButton>

#include "protocol/control/Commands.h"
#include "window/Form1.h"

void Form1::wire_wall_presets() {
  for (int i = 0; i <= 23; ++i)
    connect(btn_tv_fs(i), &QPushButton::clicked, this, [this, i] { btn_tv_fs_Click(i); });
}

void Form1::btn_tv_fs_Click(int Index) {
  if (!link_check()) return;
  preset_flag = 1;
  send_all(QString::fromStdString(mosaic::recall_preset(Index)));
  preset_flag = 0;
  sys_read_step = 0;
}
