// Whatever an add_event call had returned survives the process being killed with
// SIGKILL at any moment: a child adds events in a loop and prints each id once the call
// has returned; the test kills it mid-way, reopens the store and finds every printed id.
#include <QProcess>
#include <QStringList>
#include <csignal>
#include <set>

#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace server {
namespace {

class StoreDurability : public StoreTest {
 protected:
  // Runs the writer until it has printed `count` ids, kills it, and returns every id it
  // printed in full.
  std::vector<qint64> write_until_killed(int count) {
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(EVENT_WRITER, {folder()});
    EXPECT_TRUE(writer.waitForStarted()) << writer.errorString().toStdString();
    std::vector<qint64> ids;
    auto take_lines = [&] {
      while (writer.canReadLine()) ids.push_back(writer.readLine().trimmed().toLongLong());
    };
    while (int(ids.size()) < count && writer.waitForReadyRead(10'000)) take_lines();
    EXPECT_GE(int(ids.size()), count) << "the writer stopped early";
    ::kill(pid_t(writer.processId()), SIGKILL);
    EXPECT_TRUE(writer.waitForFinished(10'000));
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
    take_lines();  // a last line cut short by the kill is not a reported id
    return ids;
  }
};

TEST_F(StoreDurability, EveryEventReportedDoneSurvivesKill9) {
  std::vector<qint64> reported;
  for (int count : {1, 50, 300}) {
    SCOPED_TRACE(count);
    const std::vector<qint64> ids = write_until_killed(count);
    reported.insert(reported.end(), ids.begin(), ids.end());

    auto store = open();
    const std::vector<Event> events = ok(store->events({.limit = 100'000}));
    std::set<qint64> stored;
    for (const Event& event : events) stored.insert(event.id);
    for (qint64 id : reported) EXPECT_TRUE(stored.count(id)) << "lost event " << id;
    // Nothing torn either: the history is every id from the first on, without a gap.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().id, 1);
    EXPECT_EQ(events.back().id, qint64(events.size()));
  }
}

}  // namespace
}  // namespace server
