// Switching units on and off, and their factory reset; each "ALL IP" box sends the
// command to every unit, while only the selected unit's acknowledgement is awaited, as
// long as a unit may take to carry the command out.
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include "protocol/control/Commands.h"
#include "window/Form1.h"

void Form1::wire_power_reset() {
  for (int i = 0; i <= 2; ++i)
    connect(power_ctl(i), &QPushButton::clicked, this, [this, i] { power_ctl_Click(i); });
  connect(btn_sys_fac_rst, &QPushButton::clicked, this, &Form1::btn_sys_fac_rst_Click);
}

void Form1::power_ctl_Click(int Index) {
  if (!link_check()) return;
  sys_read_step = 0;
  if (Index == 0) {
    prompter().show(BoxIcon::Information, QStringLiteral("Click Refresh to Get Power Status !"));
    return;
  }
  if (Index != 1 && Index != 2) return;

  // "Power ON" shows a unit that is on: its click switches off; "Power OFF" switches on.
  const bool switch_on = Index == 2;
  sys_read_step = 1;
  power_ctl(Index)->setEnabled(false);
  const QString command = QString::fromStdString(mosaic::set_power(switch_on));
  if (Check1(0)->isChecked())
    send_all(command);
  else
    send_selected(command);
  // The "POWE" reply shows the new state and moves the step to 2; a step set back to 0
  // meanwhile ("Power" clicked) ends the wait as well.
  wait_long_reply([this] { return sys_read_step >= 2 || sys_read_step == 0; }, ProgressBar1);
  sys_read_step = 0;
  power_ctl(Index)->setEnabled(true);
  // A unit switched on starts afresh: the operator connects again.
  if (switch_on) drop_links();
}

void Form1::btn_sys_fac_rst_Click() {
  factory_reset_flag = 1;
  btn_sys_fac_rst->setEnabled(false);
  if (link_check()) {
    const QString command = QString::fromStdString(mosaic::factory_reset());
    if (Check1(1)->isChecked())
      send_all(command);
    else
      send_selected(command);
    // Without "DEFA" no reset is reported done: the wait ended with the links dropped,
    // or it was cut and has said that the reset may still take effect.
    const bool reset_done = wait_long_step(factory_reset_flag, 2, ProgressBar1);
    drop_links();
    if (reset_done)
      prompter().show(BoxIcon::Information,
                      QStringLiteral("Reset completed ! Please reconnect the ethernet !"));
  }
  factory_reset_flag = 0;
  btn_sys_fac_rst->setEnabled(true);
}
