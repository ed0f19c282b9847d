/*
 * Helpers for the GUI tests of HALVEX's windows: building discovery reply datagrams from a
 * UnitReply, numbered units, waiting on the Qt event loop with a deadline, clearing the global
 * device table, sending datagrams to HALVEX's port and capturing what HALVEX sends to the unit
 * port. FormTest builds the main form over a hand-off folder and a reporter, clears the device
 * table so no earlier test leaves records behind, and attaches the info form. WaitFor is what
 * WireCapture::Next uses to let the sockets deliver.
 */
#include "GuiTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkInterface>
#include <QTableWidget>
#include <QTimer>

#include "protocol/discovery/Frame.h"

namespace halvex::test {

namespace {
Bytes Value(const Octets& octets) { return Bytes(octets.begin(), octets.end()); }
Bytes Value(const std::string& text) { return Bytes(text.begin(), text.end()); }
// Ports go low byte first: 8080 (0x1F90) becomes 0x90, 0x1F.
Bytes Value(uint16_t port) { return {uint8_t(port & 0xFF), uint8_t(port >> 8)}; }
}  // namespace

QByteArray MakeReply(const UnitReply& unit) {
  // Each field becomes one tagged item, in this order, inside a single OP_REPLY frame; the IP mode
  // is a one-byte value.
  return ToByteArray(Frame(OP_REPLY, {{TAG_PRODUCT_ID, unit.productId},
                                      {TAG_PRODUCT_NAME, Value(unit.productName)},
                                      {TAG_MAC, Bytes(unit.mac.begin(), unit.mac.end())},
                                      {TAG_IP, Value(unit.ip)},
                                      {TAG_SUBNET, Value(unit.subnet)},
                                      {TAG_GATEWAY, Value(unit.gateway)},
                                      {TAG_DNS, Value(unit.dns)},
                                      {TAG_IP_MODE, {unit.ipMode}},
                                      {TAG_WEB_PORT, Value(unit.webPort)},
                                      {TAG_TELNET_PORT, Value(unit.telnetPort)},
                                      {TAG_SERIAL_NO, Value(unit.serialNo)},
                                      {TAG_FW_VERSION, Value(unit.firmware)},
                                      {TAG_HW_VERSION, Value(unit.hardware)},
                                      {TAG_DESCRIPTION, Value(unit.description)}}));
}

MacBytes NumberedMac(int number) {
  // Example: number 300 (0x012C) gives 02:00:00:00:01:2C; bits above 16 are dropped.
  return {0x02, 0x00, 0x00, 0x00, uint8_t(number >> 8), uint8_t(number & 0xFF)};
}

UnitReply NumberedUnit(int number) {
  UnitReply unit;
  unit.mac = NumberedMac(number);
  // The last octet is the number cut to 8 bits, so units 1 and 257 both get 10.77.0.1.
  unit.ip = {10, 77, 0, uint8_t(number)};
  unit.description = "Unit " + std::to_string(number);
  return unit;
}

QByteArray ToByteArray(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

Bytes Frame(uint8_t op, std::initializer_list<std::pair<uint8_t, Bytes>> items) {
  Bytes payload;
  // Items are appended in the order given; BuildFrame then wraps the payload with the op.
  for (const auto& [tag, value] : items) AppendItem(payload, tag, value);
  return BuildFrame(op, payload);
}

// done() is checked before every wait, so a condition already true returns at once without
// processing events; false once the deadline has passed.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QTimer wake;  // ends each blocking wait in time to look at the deadline
  // Without this timer, WaitForMoreEvents could block past the deadline when no other event
  // arrives.
  wake.start(50);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void ResetDeviceTable() {
  // Every record is cleared and both counters set to zero, so the next form starts with an empty
  // table.
  for (Discovery& record : DeviceTable) ClearRecord(record);
  DeviceCount = 0;
  SelectedRow = 0;
}

void SendToHalvex(const QByteArray& datagram, const QString& address) {
  QUdpSocket sender;
  // ASSERT here ends only this helper; a short or failed write marks the test failed with the
  // socket's error.
  ASSERT_EQ(sender.writeDatagram(datagram, QHostAddress(address), kHalvexPort), datagram.size())
      << sender.errorString().toStdString();
}

WireCapture::WireCapture() {
  // Shared binding lets this capture sit on the unit port beside other sockets; EXPECT reports a
  // failed bind or join without stopping construction.
  EXPECT_TRUE(socket_.bind(QHostAddress::AnyIPv4, kUnitPort,
                           QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
  // Joining the group on "v0" lets multicast queries be captured as well as broadcast ones.
  EXPECT_TRUE(
      socket_.joinMulticastGroup(QHostAddress(QString::fromLatin1(kGroupAddress)),
                                 QNetworkInterface::interfaceFromName(QStringLiteral("v0"))));
  // Every pending datagram is queued in arrival order for Next.
  connect(&socket_, &QUdpSocket::readyRead, this, [this] {
    while (socket_.hasPendingDatagrams()) captured_.push_back(socket_.receiveDatagram());
  });
}

std::optional<QNetworkDatagram> WireCapture::Next(std::initializer_list<uint8_t> ops) {
  // Matches a datagram whose first byte is one of `ops`; an empty datagram never matches.
  auto wanted = [ops](const QNetworkDatagram& d) {
    const QByteArray data = d.data();
    if (data.isEmpty()) return false;
    for (uint8_t op : ops) {
      if (uint8_t(data[0]) == op) return true;
    }
    return false;
  };
  std::optional<QNetworkDatagram> found;
  WaitFor([&] {
    // The queue is consumed front to back: non-matching datagrams are dropped along with the one
    // found, so a later call starts after it.
    while (!captured_.empty() && !found) {
      if (wanted(captured_.front())) found = captured_.front();
      captured_.pop_front();
    }
    return found.has_value();
  });
  return found;
}

// handOff and reporter are used here, so they must be constructed before form.
FormTest::FormTest() : form(handOff.path(), &reporter) {
  ResetDeviceTable();
  form.SetInfoForm(&info);
}

QString FormTest::Cell(int row, int column) const {
  // A cell with no item reads as an empty string.
  const QTableWidgetItem* item = form.StringGrid1->item(row, column);
  return item == nullptr ? QString() : item->text();
}

}  // namespace halvex::test
