#pragma once
// The event loop of mosaicore-server's main thread on Linux, built on epoll. The server
// keeps one socket open per unit, up to a thousand; Qt's own dispatchers hand the kernel
// the whole list of sockets on every wake-up and walk it again afterwards, so that each
// request and each unit reply costs as much as all the units together. Here the sockets
// stay registered with the kernel, which answers only the ready ones: a wake-up costs
// what is ready. It behaves as Qt's own dispatcher for Unix does: level-triggered socket
// notifiers (one registration per descriptor for its read, write and exception
// notifiers, changed when one is enabled, disabled or removed), posted events sent at the
// start of each pass, timers (TimerList), wakeUp() from any thread and interrupt()
// through an eventfd, aboutToBlock() and awake(). Installed before the application object
// is made (QCoreApplication::setEventDispatcher); other threads keep Qt's own.
#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <deque>
#include <unordered_map>

#include "server/eventloop/TimerList.h"

namespace server {

class EpollDispatcher : public QAbstractEventDispatcher {
  Q_OBJECT
 public:
  explicit EpollDispatcher(QObject* parent = nullptr);
  ~EpollDispatcher() override;

  bool processEvents(QEventLoop::ProcessEventsFlags flags) override;

  void registerSocketNotifier(QSocketNotifier* notifier) override;
  void unregisterSocketNotifier(QSocketNotifier* notifier) override;

  void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                     QObject* object) override;
  bool unregisterTimer(int timerId) override;
  bool unregisterTimers(QObject* object) override;
  QList<TimerInfo> registeredTimers(QObject* object) const override;
  int remainingTime(int timerId) override;

  void wakeUp() override;
  void interrupt() override;

 private:
  // A descriptor's notifiers, indexed by QSocketNotifier::Type (Read, Write, Exception).
  using Notifiers = std::array<QSocketNotifier*, 3>;

  // Tells the kernel which of its notifiers a descriptor has now (none: forgotten).
  void update_registration(int fd, const Notifiers& notifiers, bool known_to_kernel);
  // Blocks (or not, for a zero timeout) until a socket is ready or the thread is woken;
  // queues the ready sockets' notifiers and answers whether the thread was woken.
  bool wait_for_sockets(int timeout_ms);
  // Blocks on the wake-up descriptor alone, the sockets left out.
  bool wait_for_wake_up(int timeout_ms);
  void drain_wake_up();
  void queue_notifier(QSocketNotifier* notifier, bool may_be_queued);
  int activate_pending();

  int epoll_fd_ = -1;
  int wake_fd_ = -1;
  std::atomic<bool> wake_pending_{false};  // written to the eventfd, not yet read
  // Woken since the posted events were last sent: the next pass sends them, unblocked.
  bool wake_unsent_ = false;
  std::atomic<bool> interrupted_{false};
  std::unordered_map<int, Notifiers> notifiers_;
  // Notifiers whose socket is ready and that have not yet been told; one removed from the
  // dispatcher is dropped from here, so that none is told after it is gone.
  std::deque<QSocketNotifier*> pending_;
  TimerList timers_;
};

}  // namespace server
