#pragma once
// The messages waiting for the broker, sent no faster than the rate allowed, in three
// lanes: first the prompt ones (the site's status, results, events, cleared topics) in
// the order they came, then the discovery configs, then the units' availability and
// states. A config or a state still waiting when a newer one for the same topic comes is
// replaced by it, so that a backlog never sends what is already out of date.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>

namespace server {

struct MqttMessage {
  QString topic;
  QByteArray payload;
  int qos = 0;
  bool retain = false;
};

class Pacer : public QObject {
  Q_OBJECT
 public:
  enum class Lane { Prompt, Discovery, State };
  // `send` publishes one message; `per_second` at most that many are sent a second.
  Pacer(std::function<void(const MqttMessage&)> send, int per_second, QObject* parent = nullptr);

  void add(Lane lane, MqttMessage message);
  // Forgets every waiting message (the link went down: what is retained is sent again).
  void clear();
  std::size_t waiting() const;

 private:
  struct Queue {
    std::deque<QString> order;  // topics, or for the prompt lane empty
    QHash<QString, MqttMessage> latest;
    std::deque<MqttMessage> fifo;
  };
  // Sends what the budget allows, the budget grown by the time since the last call.
  void send_allowed();
  bool send_next();

  static constexpr int kTickMs = 50;
  std::function<void(const MqttMessage&)> send_;
  double per_ms_;
  double burst_;  // the most a quiet link sends at once: one tick's worth, at least one
  double budget_;
  QElapsedTimer since_;
  std::array<Queue, 3> lanes_;
  QTimer timer_;
};

}  // namespace server
