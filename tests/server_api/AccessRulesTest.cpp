// The dispatcher's rules on their own, with time given: the failed-token limit's window,
// the names a Host header may give, where a request's head ends, and the sessions' bound.
#include <gtest/gtest.h>

#include "server/api/AllowedHosts.h"
#include "server/api/FailedTokens.h"
#include "server/api/RequestHead.h"
#include "server/api/Sessions.h"

namespace server_test {
namespace {

using server::FailedTokens;

constexpr qint64 kMinute = 60 * 1000;

struct FailureCase {
  const char* name;
  std::vector<qint64> failures;  // times of the failed attempts
  qint64 asked_at;
  bool refused;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedTokenWindow : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedTokenWindow, RefusesForTenMinutesAfterFiveWithinTen) {
  FailedTokens limit;
  for (qint64 at : GetParam().failures) limit.fail("10.77.0.1", at);
  EXPECT_EQ(limit.refused("10.77.0.1", GetParam().asked_at), GetParam().refused);
  EXPECT_FALSE(limit.refused("10.77.0.2", GetParam().asked_at));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FailedTokenWindow,
    ::testing::Values(
        FailureCase{"FourFailures", {0, 1, 2, 3}, 4, false},
        FailureCase{"FiveFailures", {0, 1, 2, 3, 4}, 5, true},
        FailureCase{
            "StillRefusedJustBeforeTenMinutes", {0, 1, 2, 3, 4}, 4 + 10 * kMinute - 1, true},
        FailureCase{"FreeAgainAfterTenMinutes", {0, 1, 2, 3, 4}, 4 + 10 * kMinute, false},
        FailureCase{"FiveSpreadOverMoreThanTenMinutes",
                    {0, 3 * kMinute, 6 * kMinute, 9 * kMinute, 10 * kMinute},
                    10 * kMinute + 1,
                    false},
        FailureCase{"FiveOfSixWithinTenMinutes",
                    {0, 3 * kMinute, 6 * kMinute, 9 * kMinute, 10 * kMinute, 11 * kMinute},
                    11 * kMinute + 1,
                    true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(AllowedHosts, NameTheListeningAddressOrAServerName) {
  const server::AllowedHosts hosts("127.0.0.1", {"Wall.Example"});
  const std::vector<std::pair<QByteArray, bool>> cases{
      {"127.0.0.1:8420", true},    {"127.0.0.1", true},
      {"wall.example:8420", true}, {"WALL.EXAMPLE.", true},
      {"localhost:8420", false},   {"rebound.example", false},
      {"127.0.0.2", false},        {"", false}};
  for (const auto& [host, allowed] : cases)
    EXPECT_EQ(hosts.host_allowed(host), allowed) << host.toStdString();
  EXPECT_TRUE(server::AllowedHosts("::1", {}).host_allowed("[::1]:8420"));
  EXPECT_TRUE(hosts.origin_allowed({}));
  EXPECT_TRUE(hosts.origin_allowed("http://wall.example:8420"));
  EXPECT_FALSE(hosts.origin_allowed("http://rebound.example"));
  EXPECT_FALSE(hosts.origin_allowed("null"));
}

TEST(RequestHead, EndsAtTheBlankLineAndGivesTheDeclaredLength) {
  EXPECT_FALSE(server::scan_head("POST / HTTP/1.1\r\nContent-Length: 5\r\n"));
  const auto head = server::scan_head("POST / HTTP/1.1\r\ncontent-length:  12 \r\n\r\n{\"a\"");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->size, 41u);
  EXPECT_EQ(head->content_length, 12u);
  EXPECT_FALSE(head->chunked);
  EXPECT_TRUE(server::scan_head("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")->chunked);
  const std::uint64_t unreadable = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(server::scan_head("POST / HTTP/1.1\r\nContent-Length: 1e9\r\n\r\n")->content_length,
            unreadable);
  EXPECT_EQ(server::scan_head("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n")
                ->content_length,
            unreadable);
}

TEST(Sessions, EndTheOldestToMakeRoomAndExpireAfterTwelveHours) {
  server::Sessions sessions;
  const QDateTime start(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC);
  std::vector<QByteArray> keys;
  for (std::size_t n = 0; n < server::Sessions::kMaxLive; ++n) {
    const server::Sessions::Opened opened =
        sessions.open({"admin", false, start}, start.addSecs(qint64(n)));
    EXPECT_TRUE(opened.dropped.empty());
    EXPECT_EQ(opened.session.key, server::Sessions::key_of(opened.id));
    keys.push_back(opened.session.key);
  }
  const QDateTime later = start.addSecs(qint64(server::Sessions::kMaxLive));
  const server::Sessions::Opened newest = sessions.open({"admin", false, start}, later);
  EXPECT_EQ(newest.dropped, std::vector<QByteArray>{keys[0]});
  EXPECT_FALSE(sessions.find(keys[0], later));
  EXPECT_TRUE(sessions.find(keys[1], later));
  EXPECT_EQ(sessions.next_expiry(), start.addSecs(1 + 12 * 3600));
  EXPECT_TRUE(sessions.expire(start.addSecs(12 * 3600)).empty());
  EXPECT_EQ(sessions.expire(start.addSecs(2 + 12 * 3600)),
            (std::vector<QByteArray>{keys[1], keys[2]}));
  EXPECT_FALSE(sessions.find(keys[2], later));
  EXPECT_TRUE(sessions.find(newest.session.key, later));
}

}  // namespace
}  // namespace server_test
