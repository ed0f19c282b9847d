#include "server/eventloop/TimerList.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <climits>

namespace server {
namespace {

using std::chrono::ceil;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The whole second of the monotonic clock that `t` falls in.
template <typename TimePoint>
TimePoint whole_second(TimePoint t) {
  return std::chrono::floor<seconds>(t);
}

// A wait rounded up to a millisecond, so that a timer is never woken for before it is due.
int ms_until(std::chrono::steady_clock::time_point due, std::chrono::steady_clock::time_point now) {
  if (due <= now) return 0;
  const auto wait = ceil<milliseconds>(due - now).count();
  return wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
}

}  // namespace

void TimerList::add(int id, qint64 interval_ms, Qt::TimerType type, QObject* object) {
  remove(id);  // an id is never reused while its timer runs; should it be, the old one goes
  const Clock::time_point now = Clock::now();
  auto timer =
      std::make_unique<Timer>(Timer{id, milliseconds(interval_ms), type, object, {}, nullptr});
  if (type == Qt::CoarseTimer && interval_ms >= 20000) timer->type = Qt::VeryCoarseTimer;
  Clock::time_point due = now + timer->interval;
  if (timer->type == Qt::VeryCoarseTimer) {
    // Whole seconds, the half rounded up; due on a whole second, one later when the
    // current second is more than half gone.
    timer->interval = seconds((interval_ms / 500 + 1) / 2);
    due = whole_second(now) + timer->interval;
    if (now - whole_second(now) > milliseconds(500)) due += seconds(1);
  }
  Timer& added = *timer;
  by_id_[id] = std::move(timer);
  schedule(added, due);
}

bool TimerList::remove(int id) {
  const auto found = by_id_.find(id);
  if (found == by_id_.end()) return false;
  erase(*found->second);
  return true;
}

bool TimerList::remove_all_of(const QObject* object) {
  bool removed = false;
  for (auto it = by_id_.begin(); it != by_id_.end();) {
    Timer& timer = *(it++)->second;
    if (timer.object != object) continue;
    erase(timer);
    removed = true;
  }
  return removed;
}

QList<QAbstractEventDispatcher::TimerInfo> TimerList::timers_of(const QObject* object) const {
  QList<QAbstractEventDispatcher::TimerInfo> timers;
  for (const auto& [id, timer] : by_id_) {
    if (timer->object == object)
      timers.append({id, static_cast<int>(timer->interval.count()), timer->type});
  }
  return timers;
}

int TimerList::remaining_ms(int id) const {
  const auto found = by_id_.find(id);
  return found == by_id_.end() ? -1 : ms_until(found->second->key.first, Clock::now());
}

std::optional<int> TimerList::wait_ms() const {
  for (const auto& [key, timer] : queue_) {
    if (!timer->running) return ms_until(key.first, Clock::now());
  }
  return std::nullopt;
}

int TimerList::fire_due() {
  if (queue_.empty()) return 0;
  const Clock::time_point now = Clock::now();
  qsizetype due = 0;
  for (auto it = queue_.begin(); it != queue_.end() && it->first.first <= now; ++it) ++due;

  int fired = 0;
  first_fired_ = nullptr;
  while (due-- > 0 && !queue_.empty()) {
    Timer* timer = queue_.begin()->second;
    if (now < timer->key.first) break;
    if (!first_fired_) {
      first_fired_ = timer;
    } else if (first_fired_ == timer) {
      break;
    } else if (timer->interval <= first_fired_->interval) {
      first_fired_ = timer;
    }
    reschedule_after_firing(*timer, now);
    if (timer->interval.count() > 0) ++fired;
    if (timer->running) continue;

    // `current` is cleared by remove() if the handler stops and forgets the timer.
    Timer* current = timer;
    timer->running = &current;
    QTimerEvent event(timer->id);
    QCoreApplication::sendEvent(timer->object, &event);
    if (current) current->running = nullptr;
  }
  first_fired_ = nullptr;
  return fired;
}

void TimerList::schedule(Timer& timer, Clock::time_point due) {
  timer.key = {due, next_order_++};
  queue_.emplace(timer.key, &timer);
}

void TimerList::reschedule_after_firing(Timer& timer, Clock::time_point now) {
  queue_.erase(timer.key);
  Clock::time_point due = timer.key.first + timer.interval;
  if (timer.type == Qt::VeryCoarseTimer) {
    if (whole_second(due) <= whole_second(now)) due = whole_second(now) + timer.interval;
  } else if (due < now) {
    due = now + timer.interval;
  }
  schedule(timer, due);
}

void TimerList::erase(Timer& timer) {
  if (&timer == first_fired_) first_fired_ = nullptr;
  if (timer.running) *timer.running = nullptr;
  queue_.erase(timer.key);
  by_id_.erase(timer.id);  // destroys the timer: last
}

}  // namespace server
