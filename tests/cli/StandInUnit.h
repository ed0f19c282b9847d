#pragma once
// A unit played by the test itself on port 23 of an address in the private namespace,
// for replies that wallsim never gives (garbled fields, control bytes): each command
// line is answered with the bytes set for it, or not at all.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>

class StandInUnit {
 public:
  // Listens on `address` port 23 and answers with `replies` (command line without its
  // line end -> reply bytes, CR LF added).
  StandInUnit(const QString& address, QMap<QByteArray, QByteArray> replies);

  bool listening() const { return server_.isListening(); }
  void set_reply(const QByteArray& command, const QByteArray& reply) { replies_[command] = reply; }
  // Connections accepted so far.
  int connections() const { return connections_; }

 private:
  QTcpServer server_;
  QMap<QByteArray, QByteArray> replies_;
  int connections_ = 0;
};

// The replies of a unit in wallsim's factory settings to every status query, as unit 0
// (10.77.0.11) gives them: status shows default_values(0) for them.
QMap<QByteArray, QByteArray> factory_replies();
