// The status read-back: after every connect, after a unit switch the operator agrees to,
// and on "Refresh", the selected unit's power, ID number, bezel switch, firmware,
// network, bezel values and I/O settings are read into the window, one query after the
// reply to the one before. Esc abandons a read-back that runs with the panels locked.
#include <QComboBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

#include <initializer_list>
#include <string>
#include <utility>

#include "protocol/control/Commands.h"
#include "window/Form1.h"

void Form1::wire_status_refresh() {
  connect(btn_sys_refresh, &QPushButton::clicked, this, &Form1::btn_sys_refresh_Click);
}

// Esc reaches the window when no control takes it: while the panels are locked (the
// focus is on a page button or nowhere) or from a list box, whose KeyDown handler has
// seen it first. A shortcut would take it from the lists' KeyDown handlers.
void Form1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) abandon_readback();
  QWidget::keyPressEvent(event);
}

void Form1::btn_sys_refresh_Click() { status_refresh(); }

void Form1::begin_long_readback() {
  lock_panels();
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  readback_abandoned = false;
  readback_running = true;
}

void Form1::end_long_readback() {
  readback_running = false;
  readback_abandoned = false;
  ProgressBar1->hide();
  unlock_panels();
}

bool Form1::readback_cut() const { return links_down == 1 || readback_abandoned || window_closing; }

void Form1::abandon_readback() {
  if (readback_running) readback_abandoned = true;
}

void Form1::status_refresh() {
  if (!link_check()) return;
  const PaintHold hold(*this);
  begin_long_readback();
  // Each stage makes its own link check and waits for its own replies; once the links
  // are gone, the operator pressed Esc or the window is closing no further stage runs and
  // nothing claims success.
  const std::pair<void (Form1::*)(), int> stages[] = {{&Form1::system_refresh, 30},
                                                      {&Form1::btn_ip_get_Click, 60},
                                                      {&Form1::btn_tvwall_refresh_Click, 85},
                                                      {&Form1::io_refresh, 100}};
  bool complete = true;
  for (const auto& [stage, progress] : stages) {
    (this->*stage)();
    if (readback_cut()) {
      complete = false;
      break;
    }
    ProgressBar1->setValue(progress);
  }
  if (complete) prompter().show(BoxIcon::None, QStringLiteral("Refresh completed !"));
  end_long_readback();
}

void Form1::system_refresh() {
  if (!link_check()) return;
  // Each reply moves sys_read_step on to the value that lets the next query go.
  const std::pair<std::string, uint8_t> queries[] = {{mosaic::read_power(), 2},
                                                     {mosaic::read_id_number(), 4},
                                                     {mosaic::read_bezel(), 5},
                                                     {mosaic::read_version(), 6}};
  sys_read_step = 1;
  for (const auto& [query, answered] : queries) {
    send_selected(QString::fromStdString(query));
    if (!wait_step(sys_read_step, answered)) break;
  }
  sys_read_step = 0;
}

void Form1::wall_refresh() {
  if (!link_check()) return;
  ProgressBar1->setValue(20);
  sys_read_step = 4;
  ProgressBar1->setValue(40);
  send_selected(QString::fromStdString(mosaic::read_bezel()));
  const bool answered = wait_step(sys_read_step, 5);
  sys_read_step = 0;
  if (!answered) return;
  ProgressBar1->setValue(60);
  btn_tvwall_refresh_Click();
}
