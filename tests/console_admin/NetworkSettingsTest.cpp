// "Network Configuration" against wallsim: reading the settings, picking the address
// type, the acknowledged write with its progress bar, the refusal of malformed
// addresses, a sequence cut short by lost links, and "Re-Link" to a new address.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <tuple>
#include <vector>

#include "AdminFixture.h"
#include "EventPump.h"

namespace {

// What "Get IP" leaves in the boxes for wallsim's default unit 0.
const QString kUnitIp = QStringLiteral("010.077.000.011");
const QString kUnitMask = QStringLiteral("255.255.255.000");
const QString kUnitGate = QStringLiteral("010.077.000.001");

QJsonObject unit_in_mode(int ip_mode, const QJsonObject& faults = {}) {
  QJsonObject unit = unit_json(0, faults);
  unit.insert("ip_mode", ip_mode);
  return unit;
}

class NetworkSettings : public AdminTest {
 protected:
  // The three address boxes typed afresh.
  void type_addresses(const QString& ip, const QString& mask, const QString& gate) {
    type_into(window->txt_ip, ip);
    type_into(window->txt_net, mask);
    type_into(window->txt_gate, gate);
  }
  // The address boxes and "Set IP" are usable.
  std::vector<bool> address_controls_enabled() const {
    return {window->txt_ip->isEnabled(), window->txt_net->isEnabled(),
            window->txt_gate->isEnabled(), window->btn_ip_set->isEnabled()};
  }
  // The steps are back at 0 and the bar has given way to "Re-Link".
  void expect_write_idle() const {
    EXPECT_EQ(window->net_read_step, 0);
    EXPECT_EQ(window->net_set_step, 0);
    EXPECT_EQ(window->net_dhcp_step, 0);
    EXPECT_TRUE(window->ProgressBar2->isHidden());
    EXPECT_EQ(window->ProgressBar2->value(), 0);
    EXPECT_FALSE(window->btn_ip_relink->isHidden());
  }
  // The address type list, the boxes and the step show what a read gives for wallsim's
  // unit 0 in address mode `ip_mode`.
  void expect_settings_read(int ip_mode) const {
    EXPECT_EQ(window->cbo_ip_type->currentText(), ip_mode == 1 ? "DHCP" : "STATIC");
    EXPECT_EQ(window->ip_mode_choice, ip_mode);
    EXPECT_EQ(address_controls_enabled(), std::vector<bool>(4, ip_mode == 0));
    EXPECT_EQ(window->txt_ip->text(), kUnitIp);
    EXPECT_EQ(window->txt_net->text(), kUnitMask);
    EXPECT_EQ(window->txt_gate->text(), kUnitGate);
    EXPECT_EQ(window->net_read_step, 0);
  }
};

// ---- "Get IP" ----

struct ReadCase {
  int ip_mode;
  bool dhcp_shown_before;  // the list showed "DHCP" already, its boxes still usable
};

class GetIp : public NetworkSettings, public ::testing::WithParamInterface<ReadCase> {};

// The connect's read-back runs "Get IP" on the list and boxes as they were before it;
// pressing "Get IP" again reads the settings once more into boxes holding other text.
TEST_P(GetIp, ShowsTheUnitsSettingsAndSendsNoAddressType) {
  const ReadCase c = GetParam();
  if (c.dhcp_shown_before) window->cbo_ip_type->setCurrentIndex(1);  // picked with no link
  ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_in_mode(c.ip_mode)}, 0));
  expect_settings_read(c.ip_mode);

  for (QLineEdit* box : {window->txt_ip, window->txt_net, window->txt_gate})
    box->setText(QStringLiteral("0.0.0.0"));
  prompter.boxes.clear();
  window->btn_ip_get->click();
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  expect_settings_read(c.ip_mode);
  pump_for(200);
  EXPECT_EQ(received_after_connect(0), (QStringList{"RIPM", "RLINK"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, GetIp,
                         ::testing::Values(ReadCase{0, false}, ReadCase{1, false},
                                           ReadCase{1, true}));

// ---- address type picked by hand ----

struct PickCase {
  int entry;
  const char* command;
};

class PickType : public NetworkSettings, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickType, SendsTheTypeAtOnceAndSetsTheBoxes) {
  const PickCase c = GetParam();
  // The unit starts in the other mode, so the connect's read-back shows the other entry.
  ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_in_mode(1 - c.entry)}, 0));
  prompter.boxes.clear();
  window->cbo_ip_type->setCurrentIndex(c.entry);
  ASSERT_TRUE(sim->wait_for(0, "tcp-tx", QStringLiteral("IPMD00%1").arg(c.entry)));
  EXPECT_EQ(received_after_connect(0), QStringList{c.command});
  EXPECT_EQ(address_controls_enabled(), std::vector<bool>(4, c.entry == 0));
  EXPECT_EQ(window->ip_mode_choice, c.entry);
  expect_write_idle();
  EXPECT_TRUE(prompter.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Types, PickType,
                         ::testing::Values(PickCase{0, "SIPM 0"}, PickCase{1, "SIPM 1"}));

// ---- "Set IP" ----

TEST_F(NetworkSettings, SetIpSendsEachCommandAfterThePreviousAcknowledgement) {
  // Slow answers: a command sent before the previous answer would show in the order.
  ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_json(0, {{"reply_delay_ms_tcp", 50}})}, 0));
  prompter.boxes.clear();
  // The connect's read-back has filled the boxes with the unit's settings.
  type_into(window->txt_ip, QStringLiteral("10.77.0.25"));

  struct BarStep {
    int value;
    bool bar_shown;
    bool relink_shown;
    bool operator==(const BarStep&) const = default;
  };
  std::vector<BarStep> bar;
  QObject::connect(window->ProgressBar2, &QProgressBar::valueChanged, window.get(), [&](int value) {
    bar.push_back({value, !window->ProgressBar2->isHidden(), !window->btn_ip_relink->isHidden()});
  });
  window->btn_ip_set->click();

  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_EQ(bar, (std::vector<BarStep>{
                     {20, true, false}, {50, true, false}, {80, true, false}, {0, false, true}}));
  expect_write_idle();
  ASSERT_TRUE(sim->wait_for(0, "tcp-tx", "GAA0"));  // wallsim logs an answer after sending it
  const QStringList lines = traffic(0);
  EXPECT_EQ(lines.mid(lines.indexOf("rx SIPM 0")),
            (QStringList{"rx SIPM 0", "tx IPMD000", "rx SIPA 10.77.0.25", "tx IPA0",
                         "rx SMAA " + kUnitMask, "tx MAA0", "rx SGAA " + kUnitGate, "tx GAA0"}));
}

// DHCP picked while no link was open, then a connect whose read-back is abandoned before
// it reads the address type, leave "Set IP" usable; it then sends the type only.
TEST_F(NetworkSettings, SetIpWithDhcpChosenSendsOnlyTheType) {
  window->cbo_ip_type->setCurrentIndex(1);
  ASSERT_NO_FATAL_FAILURE(abandon_readback_at(0, QStringLiteral("RPOW")));
  ASSERT_NO_FATAL_FAILURE(
      start_wallsim({unit_json(0, {{"silent_commands", QJsonArray{"RPOW"}}})}, 0));
  ASSERT_TRUE(window->btn_ip_set->isEnabled());
  prompter.boxes.clear();
  window->btn_ip_set->click();
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  expect_write_idle();
  ASSERT_TRUE(sim->wait_for(0, "tcp-tx", "IPMD001"));
  EXPECT_EQ(received_after_connect(0, connect_commands().indexOf("RPOW") + 1),
            QStringList{"SIPM 1"});
}

struct TypedCase {
  const char* caption;
  QString ip, mask, gate;
  QString bad;  // the malformed one of the three
};

TEST_F(NetworkSettings, SetIpRefusesAMalformedAddressBeforeSendingAnything) {
  ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_json(0)}, 0));
  const QStringList before = sim->texts(0, "tcp-rx");
  ASSERT_EQ(before, connect_commands());

  auto bad_ip = [](const QString& text) {
    return TypedCase{"IP Address", text, kUnitMask, kUnitGate, text};
  };
  const std::vector<TypedCase> cases = {
      bad_ip(""),
      bad_ip("192.168.1"),
      bad_ip("192.168.1.1.1"),
      bad_ip("192.168.1.256"),
      bad_ip(" 192.168.1.1"),
      bad_ip("a.b.c.d"),
      {"Net Mask", kUnitIp, "255.255.255", kUnitGate, "255.255.255"},
      {"Default Gateway", kUnitIp, kUnitMask, "10.77.0.1 ", "10.77.0.1 "},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.bad.toStdString());
    type_addresses(c.ip, c.mask, c.gate);
    prompter.boxes.clear();
    window->btn_ip_set->click();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(prompter.boxes[0].text,
              QStringLiteral("%1: '%2' is not a valid address !").arg(c.caption, c.bad));
    expect_write_idle();
  }
  pump_for(200);
  EXPECT_EQ(sim->texts(0, "tcp-rx"), before);

  // The unit's own zero-padded form goes out as it stands.
  type_addresses(QStringLiteral("192.168.001.010"), kUnitMask, kUnitGate);
  prompter.boxes.clear();
  window->btn_ip_set->click();
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();
  EXPECT_EQ(
      sim->texts(0, "tcp-rx").mid(before.size()),
      (QStringList{"SIPM 0", "SIPA 192.168.001.010", "SMAA " + kUnitMask, "SGAA " + kUnitGate}));
}

// ---- a sequence whose wait ends with the links dropped ----

enum class LinkEnd { Disconnect, ReplyTimeout };

struct CutCase {
  const char* button;      // objectName of the button pressed
  const char* unanswered;  // wallsim never answers this keyword
  QString last_sent;       // the command whose answer never came
  LinkEnd end;
  QStringList boxes;
};

class CutShort : public NetworkSettings, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutShort, SendsNothingFurtherAndReportsNoMore) {
  const CutCase c = GetParam();
  // A query that the connect's read-back asks too is left unanswered there as well: Esc
  // abandons that read-back, and the links stay open for the button.
  if (connect_commands().contains(c.last_sent)) {
    ASSERT_NO_FATAL_FAILURE(abandon_readback_at(0, c.last_sent));
  }
  ASSERT_NO_FATAL_FAILURE(
      start_wallsim({unit_json(0, {{"silent_commands", QJsonArray{c.unanswered}}})}, 0));
  prompter.boxes.clear();
  if (c.end == LinkEnd::ReplyTimeout) {
    window->reply_timeout_ms = 300;
    window->long_reply_timeout_ms = 300;  // the write's acknowledgements
  } else {
    when_received(
        0, c.last_sent, [this] { window->btn_discon->click(); },
        sim->texts(0, "tcp-rx").count(c.last_sent) + 1);
  }

  control<QPushButton>(c.button)->click();
  EXPECT_EQ(prompter.texts(), c.boxes);
  expect_write_idle();
  expect_disconnected_state();
  pump_for(200);
  EXPECT_EQ(sim->texts(0, "tcp-rx").last(), c.last_sent);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CutShort,
    ::testing::Values(
        CutCase{
            "btn_ip_get", "RIPM", "RIPM", LinkEnd::ReplyTimeout, {"Ethernet is disconnected !"}},
        CutCase{"btn_ip_get", "RLINK", "RLINK", LinkEnd::Disconnect, {}},
        CutCase{"btn_ip_set", "SMAA", "SMAA " + kUnitMask, LinkEnd::Disconnect, {}},
        CutCase{"btn_ip_set",
                "SIPA",
                "SIPA " + kUnitIp,
                LinkEnd::ReplyTimeout,
                {"The unit has not confirmed within 0.3 s. The command may still "
                 "take effect. Ethernet is disconnected !"}}));

// ---- "Re-Link" ----

// The whole road: a new address written and applied, then found again by the real
// discovery program and read back over a link to it.
TEST_F(NetworkSettings, ReLinkMovesTheUnitToItsNewAddress) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QFile::copy(QStringLiteral(HALVEX_EXE), folder.filePath("HALVEX_MOSAICORE")));
  QFile(folder.filePath("HALVEX_MOSAICORE")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  window->program_folder = folder.path();

  ASSERT_NO_FATAL_FAILURE(start_wallsim({unit_json(0)}, 0));
  prompter.boxes.clear();
  type_into(window->txt_ip, QStringLiteral("10.77.0.25"));
  window->btn_ip_set->click();
  ASSERT_TRUE(prompter.boxes.empty()) << prompter.texts().join(" | ").toStdString();

  bool delay_over_at_message = false;
  prompter.on_show = [&](const ShownBox&) { delay_over_at_message = window->relink_delay_done; };
  window->btn_ip_relink->click();
  prompter.on_show = nullptr;
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].icon, BoxIcon::Information);
  EXPECT_EQ(prompter.boxes[0].text,
            QStringLiteral("Set re-link completed, please search MAC again !"));
  EXPECT_TRUE(delay_over_at_message);
  expect_disconnected_state();
  EXPECT_EQ(sim->texts(0, "tcp-rx").last(), QStringLiteral("SREL"));
  ASSERT_TRUE(sim->wait_for(0, "tcp-listen", QStringLiteral("10.77.0.25:23")));

  QTcpSocket old_address;
  old_address.connectToHost(QStringLiteral("10.77.0.11"), 23);
  EXPECT_FALSE(old_address.waitForConnected(5000));

  prompter.boxes.clear();
  window->btn_sys_search->click();
  ASSERT_EQ(prompter.texts(), QStringList{"Search MAC completed !"});
  EXPECT_EQ(window->unit_ip[0], QStringLiteral("10.77.0.25"));
  connect_units();
  ASSERT_TRUE(window->is_connected) << prompter.texts().join(" | ").toStdString();
  // The connect's read-back takes the settings over the new link.
  EXPECT_EQ(window->txt_ip->text(), QStringLiteral("010.077.000.025"));
}

}  // namespace
