// The reply intake: the selected unit's replies, line by line, to the eleven parsers.
#include <QComboBox>
#include <QLineEdit>

#include "control_links/ControlLink.h"
#include "control_links/LinkIntake.h"
#include "window/Form1.h"

void Form1::wsk_client_DataArrival(int index) {
  const int selected = cbo_ipaddr->currentIndex();
  // Only the selected unit's replies count; what other units send is read and thrown
  // away, so it cannot pile up.
  if (index != selected) {
    if (ControlLink* other = wsk_client(index)) other->take_pending();
  }
  ControlLink* link = wsk_client(selected);
  if (link == nullptr) return;
  const QByteArray bytes = link->take_pending();
  if (bytes.isEmpty()) return;
  mosaic::ReplyStream& stream = intake_->streams[static_cast<std::size_t>(selected)];
  const auto lines =
      stream.take(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  for (const std::string& line : lines) examine_reply(line);
  // A reply cut between two reads waits for its rest; a unit that never ends its
  // replies gets them examined once it has been quiet for a while.
  QTimer* quiet = intake_->quiet_timers[static_cast<std::size_t>(selected)];
  if (stream.has_tail())
    quiet->start();
  else
    quiet->stop();
}

void Form1::flush_reply_tail(int k) {
  const auto tail = intake_->streams[static_cast<std::size_t>(k)].flush_tail();
  if (tail && k == cbo_ipaddr->currentIndex()) examine_reply(*tail);
}

bool Form1::selected_link_closed() {
  const int k = cbo_ipaddr->currentIndex();
  ControlLink* link = wsk_client(k);
  // Bytes still buffered and a kept tail are on their way to the parsers; the reply
  // awaited may be among them.
  return link != nullptr && link->state() == QAbstractSocket::UnconnectedState &&
         link->bytesAvailable() == 0 && !intake_->streams[static_cast<std::size_t>(k)].has_tail();
}

void Form1::examine_reply(const std::string& line) {
  TextInfo->setText(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  run_parsers(line);
}

void Form1::run_parsers(const std::string& line) {
  parse_system_reply(line);
  parse_output_reply(line);
  parse_net_readback(line);
  parse_net_ack(line);
  parse_wall_ack(line);
  parse_image_reply(line);
  parse_picture_reset_ack(line);
  parse_osd_reset_ack(line);
  parse_wall_reset_ack(line);
  parse_bezel_readback(line);
  parse_bezel_ack(line);
}
