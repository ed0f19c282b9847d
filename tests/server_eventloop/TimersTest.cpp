// Timers under the epoll dispatcher: a single shot fires once, a repeating timer again and
// again, a zero timer once per pass without starving sockets or posted events; a timer
// stopped or deleted in a handler (its own or another's in the same pass) fires no more;
// a handler that runs a nested event loop is not entered again by its own timer; what
// the dispatcher reports of each kind's interval and of the time left.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <functional>
#include <memory>

#include "EventPump.h"

namespace server {
namespace {

QAbstractEventDispatcher& dispatcher() { return *QCoreApplication::eventDispatcher(); }

// An object whose timer events run `on_timer`, counted; a copy of it, so that the handler
// may delete the object.
class TimerTarget : public QObject {
 public:
  std::function<void(TimerTarget&, int timer_id)> on_timer;
  int fired = 0;

 protected:
  void timerEvent(QTimerEvent* event) override {
    ++fired;
    if (!on_timer) return;
    const auto handler = on_timer;
    handler(*this, event->timerId());
  }
};

TEST(EpollTimers, ASingleShotFiresOnceAndARepeatingTimerAgain) {
  int single = 0, repeating = 0;
  QTimer::singleShot(1, Qt::PreciseTimer, [&] { ++single; });
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++repeating; });
  timer.start(1);
  ASSERT_TRUE(pump_until([&] { return repeating == 5; }));
  EXPECT_EQ(single, 1);
}

TEST(EpollTimers, AZeroTimerFiresOncePerPassAndStarvesNeitherSocketsNorPostedEvents) {
  TimerTarget zero;
  const int id = zero.startTimer(0);
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  QSocketNotifier readable(fds[0], QSocketNotifier::Read);
  bool read = false, posted = false;
  QObject::connect(&readable, &QSocketNotifier::activated, [&] { read = true; });
  QMetaObject::invokeMethod(
      &zero, [&] { posted = true; }, Qt::QueuedConnection);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  for (int pass = 1; pass <= 3; ++pass) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(zero.fired, pass);
  }
  EXPECT_TRUE(read);
  EXPECT_TRUE(posted);
  zero.killTimer(id);
  close(fds[0]);
  close(fds[1]);
}

TEST(EpollTimers, ATimerStoppedInItsOwnHandlerFiresNoMore) {
  // Each row stops a zero timer in its second run, in its own handler, in one way.
  using Stop = std::function<void(std::unique_ptr<TimerTarget>&, int timer_id)>;
  const Stop stops[] = {
      [](std::unique_ptr<TimerTarget>& target, int id) { target->killTimer(id); },
      [](std::unique_ptr<TimerTarget>& target, int id) {
        target->killTimer(id);
        target->startTimer(3600000);  // a timer added while the pass runs
      },
      [](std::unique_ptr<TimerTarget>& target, int) { target.reset(); },
  };
  for (const Stop& stop : stops) {
    auto target = std::make_unique<TimerTarget>();
    int fired = 0;
    target->on_timer = [&](TimerTarget&, int id) {
      if (++fired == 2) stop(target, id);
    };
    target->startTimer(0);
    bool later = false;
    QTimer::singleShot(20, Qt::PreciseTimer, [&] { later = true; });
    ASSERT_TRUE(pump_until([&] { return later; }));
    EXPECT_EQ(fired, 2);
  }
}

TEST(EpollTimers, ATimerDeletedByAnotherDueInTheSamePassNeverFires) {
  auto first = std::make_unique<TimerTarget>();
  auto second = std::make_unique<TimerTarget>();
  first->on_timer = [&](TimerTarget&, int) { second.reset(); };
  second->on_timer = [&](TimerTarget&, int) { first.reset(); };
  first->startTimer(0);
  second->startTimer(0);
  QCoreApplication::processEvents();
  // Exactly one is left, and it has fired once.
  ASSERT_TRUE(!first != !second);
  EXPECT_EQ((first ? first : second)->fired, 1);
}

TEST(EpollTimers, AHandlerRunningANestedLoopIsNotEnteredAgainByItsTimer) {
  TimerTarget target;
  int depth = 0, deepest = 0;
  target.on_timer = [&](TimerTarget& self, int id) {
    ++depth;
    deepest = std::max(deepest, depth);
    if (self.fired == 1) {
      // The timer is due again many times while this loop runs.
      QEventLoop nested;
      QTimer::singleShot(30, Qt::PreciseTimer, &nested, &QEventLoop::quit);
      nested.exec();
    } else {
      self.killTimer(id);
    }
    --depth;
  };
  target.startTimer(1, Qt::PreciseTimer);
  ASSERT_TRUE(pump_until([&] { return target.fired == 2; }));
  EXPECT_EQ(deepest, 1);
}

TEST(EpollTimers, EachKindReportsItsIntervalAndTheTimeLeft) {
  struct Row {
    int interval_ms;
    Qt::TimerType type;
    int reported_ms;
    Qt::TimerType reported_type;
  };
  const Row rows[] = {
      {250, Qt::PreciseTimer, 250, Qt::PreciseTimer},
      {1000, Qt::CoarseTimer, 1000, Qt::CoarseTimer},
      // From 20 s on a coarse timer counts whole seconds.
      {30000, Qt::CoarseTimer, 30000, Qt::VeryCoarseTimer},
      // A very coarse timer's interval is rounded to whole seconds, the half up.
      {1499, Qt::VeryCoarseTimer, 1000, Qt::VeryCoarseTimer},
      {2500, Qt::VeryCoarseTimer, 3000, Qt::VeryCoarseTimer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.interval_ms);
    TimerTarget target;
    const int id = target.startTimer(row.interval_ms, row.type);
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        dispatcher().registeredTimers(&target);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].timerId, id);
    EXPECT_EQ(timers[0].interval, row.reported_ms);
    EXPECT_EQ(timers[0].timerType, row.reported_type);
    // Not yet due, and never further than one interval (a very coarse one: plus a second).
    const int left = dispatcher().remainingTime(id);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, row.reported_ms + (row.reported_type == Qt::VeryCoarseTimer ? 1000 : 0));
    EXPECT_TRUE(dispatcher().unregisterTimer(id));
    EXPECT_EQ(dispatcher().remainingTime(id), -1);
    EXPECT_FALSE(dispatcher().unregisterTimer(id));
  }
}

TEST(EpollTimers, AnObjectsTimersAllGoWithIt) {
  TimerTarget target, other;
  target.startTimer(5000);
  target.startTimer(0);
  const int kept = other.startTimer(5000);
  EXPECT_TRUE(dispatcher().unregisterTimers(&target));
  EXPECT_TRUE(dispatcher().registeredTimers(&target).isEmpty());
  EXPECT_EQ(dispatcher().registeredTimers(&other).size(), 1);
  EXPECT_GE(dispatcher().remainingTime(kept), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(target.fired, 0);
}

}  // namespace
}  // namespace server
