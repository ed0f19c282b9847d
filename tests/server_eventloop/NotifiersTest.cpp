// Socket notifiers under the epoll dispatcher, on local socket pairs: among many idle
// sockets only the ready one is told, once per byte; a disabled notifier is not told and
// is told again once enabled; a notifier deleted by another's handler in the same pass is
// never told; a pass that leaves the sockets out tells none, and the next one does.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <memory>
#include <vector>

#include "EventPump.h"
#include "server/eventloop/EpollDispatcher.h"

namespace server {
namespace {

// A connected pair of local stream sockets: bytes written to `far` are read at `near`.
struct SocketPair {
  SocketPair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    near = fds[0];
    far = fds[1];
  }
  ~SocketPair() {
    close(near);
    close(far);
  }
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;

  void send_byte() const { ASSERT_EQ(write(far, "x", 1), 1); }
  void take_byte() const {
    char byte;
    ASSERT_EQ(read(near, &byte, 1), 1);
  }

  int near = -1;
  int far = -1;
};

// A read notifier on a pair's near end that counts its activations and takes the byte.
struct ReadWatch {
  explicit ReadWatch(const SocketPair& pair)
      : notifier(std::make_unique<QSocketNotifier>(pair.near, QSocketNotifier::Read)) {
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, &pair] {
      ++told;
      pair.take_byte();
    });
  }
  std::unique_ptr<QSocketNotifier> notifier;
  int told = 0;
};

TEST(EpollNotifiers, TheProgramRunsOnTheEpollDispatcher) {
  EXPECT_NE(qobject_cast<EpollDispatcher*>(QCoreApplication::eventDispatcher()), nullptr);
}

TEST(EpollNotifiers, OnlyTheReadySocketAmongManyIdleOnesIsTold) {
  constexpr int kSockets = 300;
  std::vector<std::unique_ptr<SocketPair>> pairs;
  std::vector<std::unique_ptr<ReadWatch>> watches;
  for (int i = 0; i < kSockets; ++i) {
    pairs.push_back(std::make_unique<SocketPair>());
    watches.push_back(std::make_unique<ReadWatch>(*pairs.back()));
  }
  for (const int active : {0, 137, kSockets - 1}) {
    const int before = watches[active]->told;
    pairs[active]->send_byte();
    pairs[active]->send_byte();
    ASSERT_TRUE(pump_until([&] { return watches[active]->told == before + 2; }));
  }
  int told = 0;
  for (const auto& watch : watches) told += watch->told;
  EXPECT_EQ(told, 6);
  EXPECT_EQ(watches[0]->told, 2);
  EXPECT_EQ(watches[137]->told, 2);
  EXPECT_EQ(watches[kSockets - 1]->told, 2);
}

TEST(EpollNotifiers, ADisabledNotifierIsNotToldUntilEnabledAgain) {
  SocketPair pair, other;
  ReadWatch watch(pair), sentinel(other);
  watch.notifier->setEnabled(false);
  pair.send_byte();
  other.send_byte();
  // The sentinel's socket became ready after the disabled one's: once it is told, a pass
  // has seen both.
  ASSERT_TRUE(pump_until([&] { return sentinel.told == 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(watch.told, 0);
  watch.notifier->setEnabled(true);
  ASSERT_TRUE(pump_until([&] { return watch.told == 1; }));
}

TEST(EpollNotifiers, ANotifierDeletedByAnotherInTheSamePassIsNeverTold) {
  SocketPair first_pair, second_pair;
  auto first = std::make_unique<QSocketNotifier>(first_pair.near, QSocketNotifier::Read);
  auto second = std::make_unique<QSocketNotifier>(second_pair.near, QSocketNotifier::Read);
  int told = 0;
  // Whichever is told first deletes the other, whose socket is ready in the same pass.
  QObject::connect(first.get(), &QSocketNotifier::activated, [&] {
    ++told;
    first_pair.take_byte();
    second.reset();
  });
  QObject::connect(second.get(), &QSocketNotifier::activated, [&] {
    ++told;
    second_pair.take_byte();
    first.reset();
  });
  first_pair.send_byte();
  second_pair.send_byte();
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(!first || !second);
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 1);
}

TEST(EpollNotifiers, AWriteNotifierIsToldWhileTheSocketTakesBytesAndStopsWhenDisabled) {
  SocketPair pair;
  QSocketNotifier writable(pair.near, QSocketNotifier::Write);
  ReadWatch readable(pair);  // the same descriptor: one registration for both kinds
  int told = 0;
  QObject::connect(&writable, &QSocketNotifier::activated, [&] {
    if (++told == 3) writable.setEnabled(false);
  });
  ASSERT_TRUE(pump_until([&] { return told == 3; }));
  // The read notifier still works on the descriptor whose write notifier went.
  ASSERT_EQ(write(pair.far, "y", 1), 1);
  ASSERT_TRUE(pump_until([&] { return readable.told == 1; }));
  EXPECT_EQ(told, 3);
}

TEST(EpollNotifiers, APassThatLeavesTheSocketsOutTellsNoneAndTheNextTellsThem) {
  SocketPair pair;
  ReadWatch watch(pair);
  pair.send_byte();
  EXPECT_FALSE(
      QCoreApplication::eventDispatcher()->processEvents(QEventLoop::ExcludeSocketNotifiers));
  EXPECT_EQ(watch.told, 0);
  ASSERT_TRUE(pump_until([&] { return watch.told == 1; }));
}

TEST(EpollNotifiers, ASocketClosedUnderItsNotifierLeavesItsNumberFreeForTheNext) {
  SocketPair old_pair, pair;
  const int number = old_pair.near;
  {
    // Closed before its notifier went: the kernel has forgotten it by itself.
    ReadWatch old_watch(old_pair);
    close(old_pair.near);
  }
  // A new socket under the same number.
  ASSERT_EQ(dup2(pair.near, number), number);
  close(pair.near);
  pair.near = number;
  old_pair.near = -1;
  ReadWatch watch(pair);
  pair.send_byte();
  ASSERT_TRUE(pump_until([&] { return watch.told == 1; }));
}

}  // namespace
}  // namespace server
