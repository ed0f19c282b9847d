// "Network Configuration": reading the selected unit's address type, address, net mask
// and gateway, writing them step by step, and "Re-Link", which makes the unit take them.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <initializer_list>

#include "protocol/control/Commands.h"
#include "protocol/control/DottedAddress.h"
#include "window/Form1.h"

namespace {

QString command_text(const std::string& command) { return QString::fromStdString(command); }

std::string typed_text(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

void Form1::wire_network_settings() {
  connect(btn_ip_get, &QPushButton::clicked, this, &Form1::btn_ip_get_Click);
  connect(cbo_ip_type, &QComboBox::currentIndexChanged, this, &Form1::cbo_ip_type_Click);
  connect(btn_ip_set, &QPushButton::clicked, this, &Form1::btn_ip_set_Click);
  connect(btn_ip_relink, &QPushButton::clicked, this, &Form1::btn_ip_relink_Click);
}

void Form1::btn_ip_get_Click() {
  if (!link_check()) return;
  // The "IPMD" reply picks the address type in cbo_ip_type; its handler sees
  // net_read_step at 1 and sends nothing.
  net_read_step = 1;
  send_selected(command_text(mosaic::read_ip_mode()));
  if (wait_step(net_read_step, 2)) {
    // A reply naming the entry already shown raises no selection event.
    enable_address_boxes(ip_mode_choice != 1);
    // Emptied for the "IP00" reply to come, unless one came already with "IPMD".
    if (net_read_step == 2) {
      txt_ip->clear();
      txt_net->clear();
      txt_gate->clear();
    }
    send_selected(command_text(mosaic::read_link()));
    wait_step(net_read_step, 3);
  }
  net_read_step = 0;
}

void Form1::cbo_ip_type_Click() {
  ip_mode_choice = static_cast<uint8_t>(cbo_ip_type->currentIndex());
  if (!link_check()) return;
  const bool dhcp = ip_mode_choice == 1;
  enable_address_boxes(!dhcp);
  // Only the operator's pick goes to the unit, not the one made by "Get IP".
  if (net_read_step == 0) send_ip_mode(dhcp);
}

void Form1::btn_ip_set_Click() {
  if (!link_check()) return;
  if (ip_mode_choice == 1) {
    send_ip_mode(true);
    return;
  }
  if (!typed_addresses_valid()) return;

  struct WriteStep {
    std::string command;
    int progress;  // shown once the acknowledgement came; 0: the bar stays as it is
  };
  const std::array<WriteStep, 4> steps{{{mosaic::set_ip_mode(false), 20},
                                        {mosaic::set_ip_address(typed_text(txt_ip)), 50},
                                        {mosaic::set_net_mask(typed_text(txt_net)), 80},
                                        {mosaic::set_gateway(typed_text(txt_gate)), 0}}};
  net_set_step = 1;
  ProgressBar2->show();
  btn_ip_relink->hide();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto acknowledged = static_cast<uint8_t>(i + 2);  // "IPMD" moves the step to 2, ...
    send_selected(command_text(steps[i].command));
    // A wait ended by lost links, its time-out or Esc leaves the rest unsent.
    if (!wait_long_step(net_set_step, acknowledged, ProgressBar2)) break;
    if (steps[i].progress != 0) ProgressBar2->setValue(steps[i].progress);
  }
  ProgressBar2->hide();
  btn_ip_relink->show();
  ProgressBar2->setValue(0);
  net_set_step = 0;
}

void Form1::btn_ip_relink_Click() {
  if (link_open(cbo_ipaddr->currentIndex())) {
    send_selected(command_text(mosaic::relink()));
    relink_delay_done = false;
    Timer2->start();
    wait_until([this] { return relink_delay_done; }, -1, true);
    prompter().show(BoxIcon::Information,
                    QStringLiteral("Set re-link completed, please search MAC again !"));
  } else {
    prompter().show(BoxIcon::Critical, QStringLiteral("Ethernet is disconnected !"));
  }
  drop_links();
}

void Form1::send_ip_mode(bool dhcp) {
  uint8_t& step = dhcp ? net_dhcp_step : net_set_step;
  step = 1;
  send_selected(command_text(mosaic::set_ip_mode(dhcp)));
  wait_long_step(step, 2, ProgressBar2);
  step = 0;
}

void Form1::enable_address_boxes(bool static_address) {
  for (QWidget* control : std::initializer_list<QWidget*>{txt_ip, txt_net, txt_gate, btn_ip_set})
    control->setEnabled(static_address);
}

bool Form1::typed_addresses_valid() {
  const std::array<std::pair<const QLabel*, const QLineEdit*>, 3> boxes{
      {{Label4, txt_ip}, {Label5, txt_net}, {Label6, txt_gate}}};
  for (const auto& [caption, box] : boxes) {
    if (mosaic::is_dotted_address(typed_text(box))) continue;
    prompter().show(
        BoxIcon::Exclamation,
        QStringLiteral("%1: '%2' is not a valid address !").arg(caption->text(), box->text()));
    return false;
  }
  return true;
}
