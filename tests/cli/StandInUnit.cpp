/*
 * Plays a unit over TCP for the tests. Each accepted socket's readyRead handler splits the input
 * into lines and passes each to the on_line callback. A line found in the reply map is answered at
 * once, or queued while holding until release() writes the queue out. factory_replies builds that
 * map from status queries and their factory answers.
 */
#include "StandInUnit.h"

#include <QTcpSocket>
#include <utility>

StandInUnit::StandInUnit(const QString& address, QMap<QByteArray, QByteArray> replies)
    : replies_(std::move(replies)) {
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      ++connections_;
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        while (socket->canReadLine()) {
          // Drops the last two bytes, so a command matches its map key only when sent with CR LF.
          const QByteArray line = socket->readLine().chopped(2);  // without CR LF
          if (seen_) seen_(line);
          if (!replies_.contains(line)) continue;
          if (held_) {
            // The QPointer lets release() skip sockets deleted after disconnecting.
            kept_.append({socket, replies_.value(line)});
          } else {
            socket->write(replies_.value(line) + "\r\n");
          }
        }
      });
    }
  });
  server_.listen(QHostAddress(address), 23);
}

void StandInUnit::release() {
  held_ = false;
  // std::exchange empties kept_ before the writes start.
  for (const auto& [socket, reply] : std::exchange(kept_, {}))
    if (socket) socket->write(reply + "\r\n");
}

QMap<QByteArray, QByteArray> factory_replies() {
  QMap<QByteArray, QByteArray> replies{
      {"RPOW", "POWE001"},
      {"RMDN", "MODN000"},
      {"RBEZ", "BEZE000"},
      {"RVER", "VERS205"},
      {"RIPM", "IPMD000"},
      {"RBH ", "BHV010"},
      {"RBV ", "BVV010"},
      {"RRES", "RESO020"},
      {"ROSDD", "OSDD000"},
      {"ROSDT", "OSDT010"},
      {"ROSDH", "OSDH005"},
      {"ROSDV", "OSDV005"},
      {"ROSDG", "OSDG002"},
      {"RMUTE", "MUTE000"},
      {"RLINK",
       "IP00010    077    000    011    255    255    255    000    010    077    000    001"}};
  const std::pair<const char*, const char*> pictures[] = {
      {"RBRI", "BRIV"}, {"RCON", "CONV"}, {"RSAT", "SATV"}, {"RHUE", "HUEV"}};
  for (const auto& [query, keyword] : pictures) {
    // Each query gets one entry per output, e.g. "RBRI 2" maps to "OUTPUT2BRIV050".
    for (int output = 1; output <= 4; ++output)
      replies.insert(QByteArray(query) + ' ' + QByteArray::number(output),
                     "OUTPUT" + QByteArray::number(output) + keyword + "050");
  }
  return replies;
}
