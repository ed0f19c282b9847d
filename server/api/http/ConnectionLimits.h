#pragma once
// How many connections the API holds, and for how long each may keep the server waiting.
// A client address holds at most `per_address` connections at once (more are closed at
// once, so that one host cannot take the others' share) and all together at most `total`
// (more are answered 503, then closed). The counts are kept here, each connection counted
// from its acceptance to its socket's end (a WebSocket's included), for /metrics.
#include <QHash>
#include <QString>
#include <chrono>

namespace server {

struct ConnectionRules {
  int total = 1024;
  int per_address = 64;
  // A request's head must have come whole this long after its first byte (or after the
  // connection opened).
  std::chrono::milliseconds head_time = std::chrono::seconds(10);
  // A body that brings no byte for this long ends the request.
  std::chrono::milliseconds body_silence = std::chrono::seconds(10);
  // A connection with no request under way and no answer owed is closed after this long.
  std::chrono::milliseconds idle_time = std::chrono::seconds(30);
};

class ConnectionLimits {
 public:
  enum class Admission { Admitted, OverAddress, OverTotal };

  explicit ConnectionLimits(const ConnectionRules& rules) : rules_(rules) {}
  const ConnectionRules& rules() const { return rules_; }

  // Counts a connection from `address` when the limits let it in.
  Admission admit(const QString& address);
  // An admitted connection has ended.
  void release(const QString& address);

  int open() const { return open_; }
  qint64 refused_over_address() const { return refused_over_address_; }
  qint64 refused_over_total() const { return refused_over_total_; }

 private:
  ConnectionRules rules_;
  QHash<QString, int> by_address_;  // only addresses with a connection open
  int open_ = 0;
  qint64 refused_over_address_ = 0;
  qint64 refused_over_total_ = 0;
};

}  // namespace server
