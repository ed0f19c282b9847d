// Waking the epoll dispatcher: a blocked loop wakes for an event or a queued call posted
// from another thread, for wakeUp() from another thread, and an event loop ends when
// another thread asks it to; a pass that blocks says so before and after; events posted
// while posted events are sent are sent in a later pass, not lost.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

#include "EventPump.h"

namespace server {
namespace {

QAbstractEventDispatcher& dispatcher() { return *QCoreApplication::eventDispatcher(); }

// Runs `act` on a thread of its own once the main thread is about to block, so that the
// main thread is asleep (or falling asleep) when it happens.
class WhenBlocked {
 public:
  explicit WhenBlocked(std::function<void()> act) {
    connection_ =
        QObject::connect(&dispatcher(), &QAbstractEventDispatcher::aboutToBlock, [this, act] {
          QObject::disconnect(connection_);
          thread_ = std::thread(act);
        });
  }
  ~WhenBlocked() {
    QObject::disconnect(connection_);
    if (thread_.joinable()) thread_.join();
  }

 private:
  QMetaObject::Connection connection_;
  std::thread thread_;
};

TEST(EpollWakeUp, ABlockedLoopWakesForWhatAnotherThreadPosts) {
  QObject receiver;
  // Each row posts to the main thread from another thread in one way.
  const std::function<void(bool&)> posts[] = {
      [&](bool& done) {
        QMetaObject::invokeMethod(
            &receiver, [&done] { done = true; }, Qt::QueuedConnection);
      },
      [&](bool& done) { QTimer::singleShot(0, &receiver, [&done] { done = true; }); },
  };
  for (const auto& post : posts) {
    bool done = false;
    WhenBlocked from_another_thread([&] { post(done); });
    ASSERT_TRUE(pump_until([&] { return done; }));
  }
}

TEST(EpollWakeUp, WakeUpFromAnotherThreadEndsTheWait) {
  QCoreApplication::processEvents();  // what earlier tests left
  int awake = 0, about_to_block = 0;
  const auto counting_awake =
      QObject::connect(&dispatcher(), &QAbstractEventDispatcher::awake, [&] { ++awake; });
  const auto counting_blocks = QObject::connect(
      &dispatcher(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++about_to_block; });
  {
    WhenBlocked from_another_thread([] { dispatcher().wakeUp(); });
    // Nothing else is due: only the wake-up can end this wait.
    EXPECT_TRUE(dispatcher().processEvents(QEventLoop::WaitForMoreEvents));
  }
  QObject::disconnect(counting_awake);
  QObject::disconnect(counting_blocks);
  EXPECT_EQ(awake, 1);
  EXPECT_EQ(about_to_block, 1);
}

TEST(EpollWakeUp, AnEventLoopEndsWhenAnotherThreadAsksIt) {
  QEventLoop loop;
  WhenBlocked from_another_thread([&loop] { loop.exit(7); });
  EXPECT_EQ(loop.exec(), 7);
}

TEST(EpollWakeUp, EventsPostedWhilePostedEventsAreSentAreNotLost) {
  QObject receiver;
  int sent = 0;
  std::function<void()> post_next = [&] {
    if (++sent < 50) QMetaObject::invokeMethod(&receiver, post_next, Qt::QueuedConnection);
  };
  QMetaObject::invokeMethod(&receiver, post_next, Qt::QueuedConnection);
  ASSERT_TRUE(pump_until([&] { return sent == 50; }));
}

}  // namespace
}  // namespace server
