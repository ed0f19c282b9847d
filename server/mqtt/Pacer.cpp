/*
 * A token bucket over three lanes: add queues a message and, with no tick pending, sends at once
 * what the budget allows; the 50 ms timer then keeps sending until every lane is empty, and stops
 * itself. The budget refills with the time elapsed, and send_next always takes from the earliest
 * lane that has anything waiting.
 */
#include "server/mqtt/Pacer.h"

#include <algorithm>

namespace server {

// At 200 a second this gives 0.2 messages a millisecond and a burst of 10 (200 × 50 / 1000); at 10
// a second the burst is still 1. The budget starts full.
Pacer::Pacer(std::function<void(const MqttMessage&)> send, int per_second, QObject* parent)
    : QObject(parent),
      send_(std::move(send)),
      per_ms_(per_second / 1000.0),
      burst_(std::max(1.0, per_second * kTickMs / 1000.0)),
      budget_(burst_) {
  since_.start();
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &Pacer::send_allowed);
}

void Pacer::add(Lane lane, MqttMessage message) {
  Queue& queue = lanes_[std::size_t(lane)];
  if (lane == Lane::Prompt) {
    queue.fifo.push_back(std::move(message));
  } else {
    const QString topic = message.topic;
    // A topic already waiting keeps its place in the order; only its message is replaced.
    if (!queue.latest.contains(topic)) queue.order.push_back(topic);
    queue.latest.insert(topic, std::move(message));
  }
  // A running timer already drains the lanes on its next tick.
  if (timer_.isActive()) return;
  send_allowed();
  if (waiting() > 0) timer_.start();
}

void Pacer::clear() {
  for (Queue& queue : lanes_) queue = Queue{};
  timer_.stop();
}

std::size_t Pacer::waiting() const {
  std::size_t count = 0;
  for (const Queue& queue : lanes_) count += queue.fifo.size() + queue.order.size();
  return count;
}

void Pacer::send_allowed() {
  // Unused budget does not pile up beyond one burst.
  budget_ = std::min(budget_ + double(since_.restart()) * per_ms_, burst_);
  while (budget_ >= 1 && send_next()) budget_ -= 1;
  if (waiting() == 0) timer_.stop();
}

bool Pacer::send_next() {
  for (Queue& queue : lanes_) {
    if (!queue.fifo.empty()) {
      const MqttMessage message = std::move(queue.fifo.front());
      queue.fifo.pop_front();
      send_(message);
      return true;
    }
    if (!queue.order.empty()) {
      const MqttMessage message = queue.latest.take(queue.order.front());
      queue.order.pop_front();
      send_(message);
      return true;
    }
  }
  return false;
}

}  // namespace server
