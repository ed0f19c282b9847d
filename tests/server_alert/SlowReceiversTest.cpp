// Webhook receivers that answer badly hold a delivery no longer than its deadline and
// grow the service by no more than a small read: a head that trickles fails at the
// deadline (an inactivity timer would wait for ever); a 2xx whose body trickles, or
// whose body is 100 MiB, is delivered, its link cut once 64 KiB have been read.
#include <QStringList>
#include <chrono>

#include <gtest/gtest.h>

#include "EventPump.h"
#include "SlowReceiver.h"
#include "server/alert/Webhooks.h"

namespace server {
namespace {

using namespace std::chrono_literals;

struct ReceiverCase {
  const char* name;
  SlowReceiver::Answer answer;
  const char* report;  // after the MAC; {url} is the receiver's
};

void PrintTo(const ReceiverCase& c, std::ostream* os) { *os << c.name; }

class SlowReceivers : public ::testing::TestWithParam<ReceiverCase> {};

TEST_P(SlowReceivers, HoldADeliveryNoLongerThanItsDeadlineNorGrowTheService) {
  const ReceiverCase& c = GetParam();
  SlowReceiver receiver(c.answer);
  QStringList reports;
  // Each POST ends 300 ms after it began; no retry after the first (given up at 150 ms).
  Webhooks sender({10ms, 40ms, 150ms, 300ms, 8},
                  [&](const QString& mac, const QString& text) { reports << mac + ' ' + text; });
  sender.send(receiver.url(), "02:00:00:00:00:01", "unit-offline", "{}");
  ASSERT_TRUE(pump_until([&] { return !reports.isEmpty() && receiver.ended; }));
  EXPECT_EQ(reports, QStringList{"02:00:00:00:00:01 " +
                                 QString::fromUtf8(c.report).replace("{url}", receiver.url())});
  // What the kernel's buffers hold (their largest size is the machine's setting, up to
  // 32 MiB for a receive buffer here), and 64 KiB read: never the 100 MiB.
  EXPECT_LT(receiver.sent, 64 * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Alert, SlowReceivers,
    ::testing::Values(
        ReceiverCase{"HeadTrickled", SlowReceiver::Answer::kHeadTrickled,
                     "unit-offline to {url} failed after 1 attempts: no answer within 300 ms"},
        ReceiverCase{"BodyTrickled", SlowReceiver::Answer::kBodyTrickled,
                     "unit-offline delivered to {url} (HTTP 200, attempt 1)"},
        ReceiverCase{"HugeBody", SlowReceiver::Answer::kHugeBody,
                     "unit-offline delivered to {url} (HTTP 200, attempt 1)"}),
    [](const ::testing::TestParamInfo<ReceiverCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace server
