// The traffic log's feed: what every control link sends and takes in, and its events
// (connecting, connected, closed by the unit or by the console, connect time-out),
// plus the window's opening by "Log" and Ctrl+L.
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>

#include "control_links/ControlLink.h"
#include "traffic_log/TrafficLogModel.h"
#include "traffic_log/TrafficLogWindow.h"
#include "window/Form1.h"

namespace {

// Tells a close by the unit from one by the console: the unit's close reports
// RemoteHostClosedError before the link becomes unconnected.
struct LinkWatch {
  // Set on ConnectedState and cleared on UnconnectedState, so an error that comes before any
  // connection is logged as "failed" and one after it is not.
  bool was_open = false;
  bool closed_by_unit = false;
};

}  // namespace

// Prefers the device-list address of entry k when k is in range and that address is not empty;
// otherwise it uses the socket's peer name, and it gives an empty string when there is no link.
QString Form1::link_unit(int k) const {
  if (k >= 0 && static_cast<std::size_t>(k) < unit_ip.size() &&
      !unit_ip[static_cast<std::size_t>(k)].isEmpty())
    return unit_ip[static_cast<std::size_t>(k)];
  const ControlLink* link = wsk_client(k);
  return link != nullptr ? link->peerName() : QString();
}

void Form1::wire_traffic_log() {
  traffic_log = new TrafficLogModel(this);
  traffic_log->setObjectName(QStringLiteral("traffic_log_model"));
  for (int k = 0; k < wsk_client.size(); ++k) {
    ControlLink* link = wsk_client(k);
    // One watch per link, shared by that link's error and state handlers, and kept alive by their
    // captures.
    auto watch = std::make_shared<LinkWatch>();
    connect(link, &ControlLink::traffic, this,
            [this, k](ControlLink::Direction direction, const QByteArray& bytes) {
              traffic_log->add_bytes(link_unit(k), direction == ControlLink::Direction::Sent,
                                     bytes);
            });
    connect(link, &QAbstractSocket::errorOccurred, this,
            [this, k, watch](QAbstractSocket::SocketError error) {
              // Marking the close here stops the later UnconnectedState from also logging "closed
              // by the console".
              if (error == QAbstractSocket::RemoteHostClosedError) {
                watch->closed_by_unit = true;
                traffic_log->add_event(link_unit(k), QStringLiteral("closed by the unit"));
              } else if (!watch->was_open) {
                traffic_log->add_event(
                    link_unit(k), QStringLiteral("failed: %1").arg(wsk_client(k)->errorString()));
              }
            });
    connect(link, &QAbstractSocket::stateChanged, this,
            [this, k, watch](QAbstractSocket::SocketState state) {
              switch (state) {
                case QAbstractSocket::ConnectingState:
                  traffic_log->add_event(link_unit(k), QStringLiteral("connecting"));
                  break;
                case QAbstractSocket::ConnectedState:
                  *watch = {true, false};
                  traffic_log->add_event(link_unit(k), QStringLiteral("connected"));
                  break;
                case QAbstractSocket::UnconnectedState:
                  if (watch->was_open && !watch->closed_by_unit)
                    traffic_log->add_event(link_unit(k), QStringLiteral("closed by the console"));
                  *watch = {};
                  break;
                default:
                  break;
              }
            });
  }
  // The connect's time-out ends the wait for links still connecting.
  connect(Timer1, &QTimer::timeout, this, [this] {
    for (int k = 0; k < wsk_client.size(); ++k)
      if (wsk_client(k)->state() == QAbstractSocket::ConnectingState)
        traffic_log->add_event(link_unit(k), QStringLiteral("time-out"));
  });

  traffic_log_window = new TrafficLogWindow(traffic_log, this);
  // Going through prompter() keeps the log window's errors silent once the window is closing.
  traffic_log_window->report_error = [this](const QString& message) {
    prompter().show(BoxIcon::Exclamation, message);
  };
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
  connect(shortcut, &QShortcut::activated, this, &Form1::show_traffic_log);
}

void Form1::show_traffic_log() {
  traffic_log->flush();
  traffic_log_window->show();
  traffic_log_window->raise();
  traffic_log_window->activateWindow();
}
