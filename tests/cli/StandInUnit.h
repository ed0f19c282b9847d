#pragma once
// A unit played by the test itself on port 23 of an address in the private namespace,
// for replies that wallsim never gives (garbled fields, control bytes): each command
// line is answered with the bytes set for it, or not at all.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class StandInUnit {
 public:
  // Listens on `address` port 23 and answers with `replies` (command line without its
  // line end -> reply bytes, CR LF added).
  StandInUnit(const QString& address, QMap<QByteArray, QByteArray> replies);

  bool listening() const { return server_.isListening(); }
  void set_reply(const QByteArray& command, const QByteArray& reply) { replies_[command] = reply; }
  // Connections accepted so far.
  int connections() const { return connections_; }
  // Replies are kept back until release() (which also ends the holding).
  void hold() { held_ = true; }
  void release();
  // Called with each command line that arrives, without its line end.
  void on_line(std::function<void(const QByteArray&)> seen) { seen_ = std::move(seen); }

 private:
  QTcpServer server_;
  QMap<QByteArray, QByteArray> replies_;
  int connections_ = 0;
  bool held_ = false;
  QList<std::pair<QPointer<QTcpSocket>, QByteArray>> kept_;  // replies held back
  std::function<void(const QByteArray&)> seen_;
};

// The replies of a unit in wallsim's factory settings to every status query, as unit 0
// (10.77.0.11) gives them: status shows default_values(0) for them.
QMap<QByteArray, QByteArray> factory_replies();
