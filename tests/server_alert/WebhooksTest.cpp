// The webhook deliveries' ends that the service's end-to-end tests cannot wait for: an
// alert given up after its last retry, and a delivery refused while too many are under
// way, in all or to its URL. Each is reported once, naming the URL. Nothing listens on
// loopback ports 1 and 2.
#include <QStringList>
#include <chrono>

#include <gtest/gtest.h>

#include "EventPump.h"
#include "server/alert/Webhooks.h"

namespace server {
namespace {

using namespace std::chrono_literals;

const QString kNowhere = QStringLiteral("http://127.0.0.1:1/hook");

class Deliveries : public ::testing::Test {
 protected:
  // Short waits: a retry after 10, 20, 40 ms..., given up after 150 ms.
  server::Webhooks webhooks(int max_pending = 8, int max_pending_per_url = 8) {
    return server::Webhooks(
        {10ms, 40ms, 150ms, 1000ms, max_pending, max_pending_per_url},
        [this](const QString& mac, const QString& text) { reports << mac + ' ' + text; });
  }
  QStringList reports;
};

TEST_F(Deliveries, AnAlertThatCannotBeDeliveredIsGivenUpAfterItsRetriesAndReported) {
  server::Webhooks sender = webhooks();
  sender.send(kNowhere, "02:00:00:00:00:01", "unit-offline", "{}");
  ASSERT_TRUE(pump_until([&] { return !reports.isEmpty(); }));
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(
      reports[0].startsWith("02:00:00:00:00:01 unit-offline to " + kNowhere + " failed after "))
      << reports[0].toStdString();
  EXPECT_FALSE(
      reports[0].startsWith("02:00:00:00:00:01 unit-offline to " + kNowhere + " failed after 1 "))
      << reports[0].toStdString();
}

TEST_F(Deliveries, ADeliveryOverTheBoundIsRefusedAtOnceAndReported) {
  server::Webhooks sender = webhooks(1);
  sender.send(kNowhere, "02:00:00:00:00:01", "unit-offline", "{}");
  sender.send(kNowhere, "02:00:00:00:00:02", "unit-online", "{}");
  EXPECT_EQ(reports, QStringList{"02:00:00:00:00:02 unit-online to " + kNowhere +
                                 " failed: 1 deliveries already under way"});
  ASSERT_TRUE(pump_until([&] { return reports.size() == 2; }));
  sender.send(kNowhere, "02:00:00:00:00:03", "unit-offline", "{}");
  EXPECT_EQ(reports.size(), 2);  // the first has ended: room again
}

TEST_F(Deliveries, AReceiverThatNeverAnswersCannotTakeTheRoomOfAnother) {
  server::Webhooks sender = webhooks(8, 2);
  for (const char* mac : {"02:00:00:00:00:01", "02:00:00:00:00:02", "02:00:00:00:00:03"})
    sender.send(kNowhere, mac, "unit-offline", "{}");
  EXPECT_EQ(reports, QStringList{"02:00:00:00:00:03 unit-offline to " + kNowhere +
                                 " failed: 2 deliveries to it already under way"});
  const QString other = QStringLiteral("http://127.0.0.1:2/hook");
  sender.send(other, "02:00:00:00:00:04", "unit-offline", "{}");
  EXPECT_EQ(reports.size(), 1);  // taken: the other URL has room of its own
}

}  // namespace
}  // namespace server
