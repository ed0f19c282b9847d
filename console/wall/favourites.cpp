// Favourites: five wall setups kept in the units. "FAV n" of the save row tells every
// connected unit to store its wall settings under slot n; of the recall row, to recall
// slot n, after which the selected unit's bezel settings are read back.
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include "protocol/control/Commands.h"
#include "window/Form1.h"

void Form1::wire_favourites() {
  for (int slot = ControlArray<QPushButton, 1, 5>::first;
       slot <= ControlArray<QPushButton, 1, 5>::last; ++slot) {
    connect(btn_save(slot), &QPushButton::clicked, this, [this, slot] { btn_save_Click(slot); });
    connect(btn_recall(slot), &QPushButton::clicked, this,
            [this, slot] { btn_recall_Click(slot); });
  }
}

void Form1::btn_save_Click(int Index) {
  if (!link_check()) return;
  const QString command = QString::fromStdString(mosaic::store_favourite(Index));
  for (int k = 0; k < link_count(); ++k)
    if (link_open(k)) send_line(k, command);
}

void Form1::btn_recall_Click(int Index) {
  if (!link_check()) return;
  begin_long_readback();
  recall_flag = 1;
  const QString command = QString::fromStdString(mosaic::recall_favourite(Index));
  for (int k = 0; k < link_count(); ++k)
    if (link_open(k)) send_line(k, command);
  // Any slot's acknowledgement from the selected unit will do.
  const bool acknowledged = wait_long_step(recall_flag, 2, ProgressBar1);
  recall_flag = 0;
  if (acknowledged) wall_refresh();
  // After a lost link or Esc the recall claims nothing.
  if (!readback_cut()) {
    ProgressBar1->setValue(100);
    prompter().show(BoxIcon::None, QStringLiteral("Recall completed !"));
  }
  end_long_readback();
}
