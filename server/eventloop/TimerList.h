#pragma once
// The timers of one thread's EpollDispatcher, kept in the order they are due, so that the
// dispatcher asks only the first how long it may sleep. They behave as Qt's own timers on
// Linux do: a precise timer is due its interval after it was started, then again an
// interval after it was last due (or after now, when it fell behind); a very coarse timer
// counts whole seconds and is due on a whole second of the monotonic clock; a coarse timer
// of 20 s or more is very coarse, a shorter one runs as a precise one. A pass fires each
// due timer at most once, and never sends a timer's event while its handler still runs
// (a handler that runs a nested event loop): the timer is rescheduled, its event skipped.
// A timer removed or added while a handler runs is safe: the pass looks each up again.
#include <QAbstractEventDispatcher>
#include <QList>
#include <QObject>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace server {

class TimerList {
 public:
  TimerList() = default;
  TimerList(const TimerList&) = delete;
  TimerList& operator=(const TimerList&) = delete;

  void add(int id, qint64 interval_ms, Qt::TimerType type, QObject* object);
  // False when no timer has that id.
  bool remove(int id);
  // False when the object has no timer.
  bool remove_all_of(const QObject* object);
  QList<QAbstractEventDispatcher::TimerInfo> timers_of(const QObject* object) const;
  // Milliseconds until the timer is due (rounded up, 0 when overdue), -1 for an unknown id.
  int remaining_ms(int id) const;
  // How long the thread may sleep before the first timer whose handler is not running is
  // due (rounded up to a millisecond, 0 when one is overdue); nothing when none is waiting.
  std::optional<int> wait_ms() const;
  // Sends a QTimerEvent to every timer due now, each once; answers how many of them have
  // an interval above zero (a zero timer is an idle callback, not work that came in).
  int fire_due();

 private:
  using Clock = std::chrono::steady_clock;
  using Key = std::pair<Clock::time_point, quint64>;  // due, then the order of scheduling
  struct Timer {
    int id;
    std::chrono::milliseconds interval;  // a very coarse timer's in whole seconds
    Qt::TimerType type;
    QObject* object;
    Key key;
    // While its handler runs: the firing pass's pointer to this timer, which remove()
    // clears so that the pass does not touch a timer that is gone.
    Timer** running = nullptr;
  };

  void schedule(Timer& timer, Clock::time_point due);
  void reschedule_after_firing(Timer& timer, Clock::time_point now);
  void erase(Timer& timer);

  std::unordered_map<int, std::unique_ptr<Timer>> by_id_;
  std::map<Key, Timer*> queue_;
  quint64 next_order_ = 0;
  // The first timer fired in the current pass: meeting it again ends the pass, so that a
  // zero timer, due again at once, fires once per pass.
  Timer* first_fired_ = nullptr;
};

}  // namespace server
