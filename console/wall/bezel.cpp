// "TV Wall (2)", bezel correction: the on/off switch, the two bezel values sent with
// their acknowledgements and the switch read back, and the read-back of both values
// (also run by the status read-back).
//
// A wait that ends without its reply (the links were dropped, or the reply time-out
// dropped them) ends the whole sequence there, as a finished one ends: no query goes
// out over the closed links and the loss is not reported twice.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "protocol/control/Commands.h"
#include "window/Form1.h"

namespace {

// Bezel commands go to every listed unit when the page's "ALL IP" box is ticked (a
// greyed box counts as not ticked), otherwise to the selected unit.
void send_to_bezel_units(Form1& window, const std::string& command) {
  const QString line = QString::fromStdString(command);
  if (window.Check1(2)->checkState() == Qt::Checked)
    window.send_all(line);
  else
    window.send_selected(line);
}

}  // namespace

void Form1::wire_bezel() {
  for (int i = 0; i <= 1; ++i)
    connect(opt_bezel(i), &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked) opt_bezel_Click(i);
    });
  connect(btn_H_Bezel_send, &QPushButton::clicked, this, &Form1::btn_H_Bezel_send_Click);
  connect(btn_tvwall_refresh, &QPushButton::clicked, this, &Form1::btn_tvwall_refresh_Click);
}

void Form1::opt_bezel_Click(int Index) {
  if (!link_check()) return;
  if (Index != 0 && Index != 1) return;
  if (sys_read_step != 0) return;  // set by a read-back, not by the operator
  send_to_bezel_units(*this, mosaic::set_bezel(Index == 1));
}

void Form1::btn_H_Bezel_send_Click() {
  if (!link_check()) return;
  // A second press while one runs would wait for an acknowledgement that never comes.
  if (wall_reset_flag != 0 || bezel_read_step != 0 || bezel_send_running_) return;
  // While a power switch or a read-back holds sys_read_step no value may go out, and a
  // value that does not go out is not awaited: nothing is sent. Whatever a press starts
  // during this send's waits has given the step back by the time they end.
  if (sys_read_step != 0) return;
  const int horizontal = cbo_val_H(1)->currentIndex();
  const int vertical = cbo_val_V(1)->currentIndex();
  if (horizontal < 0 || vertical < 0) {  // before the first read-back the lists show nothing
    prompter().show(BoxIcon::Exclamation, QStringLiteral("Please choose the correct values !"));
    return;
  }
  bezel_send_running_ = true;
  bezel_send_step = 1;
  send_to_bezel_units(*this, mosaic::set_bezel_h(horizontal));
  bool acknowledged = wait_step(bezel_send_step, 5);
  if (acknowledged) {
    send_to_bezel_units(*this, mosaic::set_bezel_v(vertical));
    acknowledged = wait_step(bezel_send_step, 9);
  }
  bezel_send_step = 0;
  if (acknowledged) {
    sys_read_step = 4;
    send_to_bezel_units(*this, mosaic::read_bezel());
    // The selected unit's "BEZE" sets the switch (step 5); a preset or a wall reset
    // meanwhile sets the step back to 0, which ends the read as well.
    wait_reply([this] { return sys_read_step >= 5 || sys_read_step == 0; });
    sys_read_step = 0;
  }
  bezel_send_running_ = false;
}

void Form1::btn_tvwall_refresh_Click() {
  if (!link_check()) return;
  bezel_read_step = 1;
  send_selected(QString::fromStdString(mosaic::read_bezel_h()));
  if (wait_step(bezel_read_step, 5)) {
    send_selected(QString::fromStdString(mosaic::read_bezel_v()));
    wait_step(bezel_read_step, 9);
  }
  bezel_read_step = 0;
}
