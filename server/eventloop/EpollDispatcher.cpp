#include "server/eventloop/EpollDispatcher.h"

#include <errno.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cstring>
#include <utility>

namespace server {
namespace {

// What each kind of notifier asks of the kernel, and which of the kernel's answers wake
// it: a hang-up or an error wakes every kind, so that its owner reads the end.
struct Interest {
  uint32_t asked;
  uint32_t woken_by;
};
constexpr std::array<Interest, 3> kInterest{{
    {EPOLLIN, EPOLLIN | EPOLLHUP | EPOLLERR},    // QSocketNotifier::Read
    {EPOLLOUT, EPOLLOUT | EPOLLHUP | EPOLLERR},  // QSocketNotifier::Write
    {EPOLLPRI, EPOLLPRI | EPOLLHUP | EPOLLERR},  // QSocketNotifier::Exception
}};
// Ready descriptors taken per wait; more wait for the next pass (the kernel keeps them).
constexpr int kReadyPerWait = 256;

}  // namespace

EpollDispatcher::EpollDispatcher(QObject* parent)
    : QAbstractEventDispatcher(parent),
      epoll_fd_(epoll_create1(EPOLL_CLOEXEC)),
      wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (epoll_fd_ < 0 || wake_fd_ < 0) qFatal("EpollDispatcher: no epoll or eventfd descriptor");
  epoll_event wake{};
  wake.events = EPOLLIN;
  wake.data.fd = wake_fd_;
  if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &wake) != 0)
    qFatal("EpollDispatcher: cannot watch the eventfd");
}

EpollDispatcher::~EpollDispatcher() {
  close(wake_fd_);
  close(epoll_fd_);
}

bool EpollDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
  interrupted_.store(false);
  emit awake();
  // Posting an event wakes the thread (wakeUp()). A pass woken since posted events were
  // last sent sends them and returns without blocking, as Qt's GLib dispatcher does, so
  // that a wait that a queued call ends, ends at once.
  if (wake_pending_.load()) drain_wake_up();
  const bool woken = std::exchange(wake_unsent_, false);
  QCoreApplication::sendPostedEvents();

  const bool with_timers = !flags.testFlag(QEventLoop::X11ExcludeTimers);
  const bool with_sockets = !flags.testFlag(QEventLoop::ExcludeSocketNotifiers);
  const bool may_block =
      flags.testFlag(QEventLoop::WaitForMoreEvents) && !woken && !interrupted_.load();
  if (may_block) emit aboutToBlock();
  if (interrupted_.load()) return false;

  int timeout_ms = 0;
  if (may_block) {
    const std::optional<int> next_timer = with_timers ? timers_.wait_ms() : std::nullopt;
    timeout_ms = next_timer.value_or(-1);
  }
  int handled = woken;
  handled += with_sockets ? wait_for_sockets(timeout_ms) : wait_for_wake_up(timeout_ms);
  if (with_sockets) handled += activate_pending();
  if (with_timers) handled += timers_.fire_due();
  return handled > 0;
}

bool EpollDispatcher::wait_for_sockets(int timeout_ms) {
  std::array<epoll_event, kReadyPerWait> ready;
  const int count = epoll_wait(epoll_fd_, ready.data(), kReadyPerWait, timeout_ms);
  if (count < 0 && errno != EINTR)
    qWarning("EpollDispatcher: epoll_wait failed: %s", strerror(errno));
  bool woken = false;
  // Each descriptor comes once per wait: only a notifier left from an outer pass (a
  // handler that runs a nested loop) can be queued already.
  const bool may_be_queued = !pending_.empty();
  for (int i = 0; i < count; ++i) {
    const int fd = ready[i].data.fd;
    if (fd == wake_fd_) {
      drain_wake_up();
      woken = true;
      continue;
    }
    const auto found = notifiers_.find(fd);
    if (found == notifiers_.end()) continue;
    for (std::size_t type = 0; type < kInterest.size(); ++type) {
      QSocketNotifier* notifier = found->second[type];
      if (notifier && (ready[i].events & kInterest[type].woken_by))
        queue_notifier(notifier, may_be_queued);
    }
  }
  return woken;
}

bool EpollDispatcher::wait_for_wake_up(int timeout_ms) {
  pollfd wake{wake_fd_, POLLIN, 0};
  if (poll(&wake, 1, timeout_ms) <= 0 || !(wake.revents & POLLIN)) return false;
  drain_wake_up();
  return true;
}

void EpollDispatcher::drain_wake_up() {
  eventfd_t count = 0;
  eventfd_read(wake_fd_, &count);
  wake_pending_.store(false);  // after the read: a wake-up in between is not lost
  wake_unsent_ = true;
}

void EpollDispatcher::queue_notifier(QSocketNotifier* notifier, bool may_be_queued) {
  if (may_be_queued && std::find(pending_.begin(), pending_.end(), notifier) != pending_.end())
    return;
  pending_.push_back(notifier);
}

int EpollDispatcher::activate_pending() {
  int activated = 0;
  // A notifier's handler may run a nested event loop, which takes from the same queue.
  while (!pending_.empty()) {
    QSocketNotifier* notifier = pending_.front();
    pending_.pop_front();
    QEvent event(QEvent::SockAct);
    QCoreApplication::sendEvent(notifier, &event);
    ++activated;
  }
  return activated;
}

void EpollDispatcher::registerSocketNotifier(QSocketNotifier* notifier) {
  const int fd = static_cast<int>(notifier->socket());
  const auto [entry, added] = notifiers_.try_emplace(fd, Notifiers{});
  QSocketNotifier*& slot = entry->second[notifier->type()];
  if (slot && slot != notifier)
    qWarning("EpollDispatcher: a second notifier of the same type for socket %d", fd);
  slot = notifier;
  update_registration(fd, entry->second, !added);
}

void EpollDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier) {
  pending_.erase(std::remove(pending_.begin(), pending_.end(), notifier), pending_.end());
  const int fd = static_cast<int>(notifier->socket());
  const auto entry = notifiers_.find(fd);
  if (entry == notifiers_.end()) return;
  QSocketNotifier*& slot = entry->second[notifier->type()];
  if (slot != notifier) return;
  slot = nullptr;
  update_registration(fd, entry->second, true);
  if (entry->second == Notifiers{}) notifiers_.erase(entry);
}

void EpollDispatcher::update_registration(int fd, const Notifiers& notifiers,
                                          bool known_to_kernel) {
  epoll_event wanted{};
  wanted.data.fd = fd;
  for (std::size_t type = 0; type < kInterest.size(); ++type) {
    if (notifiers[type]) wanted.events |= kInterest[type].asked;
  }
  if (wanted.events == 0) {
    // A descriptor closed before its notifiers went has left the kernel's set by itself.
    epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
    return;
  }
  // The kernel forgets a descriptor when it is closed; one whose number came back for a
  // new socket is added again.
  int done = epoll_ctl(epoll_fd_, known_to_kernel ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &wanted);
  if (done != 0 && errno == ENOENT) done = epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &wanted);
  if (done != 0 && errno == EEXIST) done = epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, fd, &wanted);
  if (done != 0) qWarning("EpollDispatcher: cannot watch descriptor %d: %s", fd, strerror(errno));
}

void EpollDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                    QObject* object) {
  timers_.add(timerId, interval, timerType, object);
}

bool EpollDispatcher::unregisterTimer(int timerId) { return timers_.remove(timerId); }

bool EpollDispatcher::unregisterTimers(QObject* object) { return timers_.remove_all_of(object); }

QList<QAbstractEventDispatcher::TimerInfo> EpollDispatcher::registeredTimers(
    QObject* object) const {
  return timers_.timers_of(object);
}

int EpollDispatcher::remainingTime(int timerId) { return timers_.remaining_ms(timerId); }

void EpollDispatcher::wakeUp() {
  // One write until the loop has read it: posting many events costs one wake-up.
  if (!wake_pending_.exchange(true)) eventfd_write(wake_fd_, 1);
}

void EpollDispatcher::interrupt() {
  interrupted_.store(true);
  wakeUp();
}

}  // namespace server
