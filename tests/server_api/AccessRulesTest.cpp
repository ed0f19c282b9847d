// The dispatcher's rules on their own, with time given: the failed-token limit's window,
// the names a Host header may give, what the socket guard reads of a request's head, the
// connections' limits, and the sessions' bound.
#include <gtest/gtest.h>

#include "server/api/access/AllowedHosts.h"
#include "server/api/access/FailedTokens.h"
#include "server/api/access/Sessions.h"
#include "server/api/http/ConnectionLimits.h"
#include "server/api/http/RequestHead.h"

namespace server_test {
namespace {

using server::FailedTokens;

// Times are plain milliseconds, as the cases give them to FailedTokens.
constexpr qint64 kMinute = 60 * 1000;

// One address's failed attempts, the time it asks again, and whether it must then be refused.
struct FailureCase {
  const char* name;
  std::vector<qint64> failures;  // times of the failed attempts
  qint64 asked_at;
  bool refused;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedTokenWindow : public ::testing::TestWithParam<FailureCase> {};

// Failures are counted per address: the other address, which has none, is never refused.
TEST_P(FailedTokenWindow, RefusesForTenMinutesAfterFiveWithinTen) {
  FailedTokens limit;
  for (qint64 at : GetParam().failures) limit.fail("10.77.0.1", at);
  EXPECT_EQ(limit.refused("10.77.0.1", GetParam().asked_at), GetParam().refused);
  EXPECT_FALSE(limit.refused("10.77.0.2", GetParam().asked_at));
}

// The refusal lasts ten minutes from the fifth failure: refused at 4 + 10 min - 1, free at 4 + 10
// min. Five failures from 0 to 10 min do not refuse, but a sixth at 11 min leaves five, from 3 to
// 11 min, within ten.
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

// Allowed are the listening address or a server name, each bare or with the set port; names match
// without case and with a trailing dot. Another name, another address, another port, an empty or
// doubled port, a space, or a port with non-digits is refused.
TEST(AllowedHosts, NameTheListeningAddressOrAServerNameWithTheListeningPortOrNone) {
  server::AllowedHosts hosts("127.0.0.1", {"Wall.Example"});
  hosts.set_port(8420);
  const std::vector<std::pair<QByteArray, bool>> cases{{"127.0.0.1:8420", true},
                                                       {"127.0.0.1", true},
                                                       {"wall.example:8420", true},
                                                       {"WALL.EXAMPLE.", true},
                                                       {"localhost:8420", false},
                                                       {"rebound.example", false},
                                                       {"127.0.0.2", false},
                                                       {"", false},
                                                       {"127.0.0.1:8420.evil.example", false},
                                                       {"127.0.0.1:8421", false},
                                                       {"127.0.0.1:", false},
                                                       {"127.0.0.1:8420:8420", false},
                                                       {"127.0.0.1 8420", false},
                                                       {"wall.example:80x", false}};
  for (const auto& [host, allowed] : cases)
    EXPECT_EQ(hosts.host_allowed(host), allowed) << host.toStdString();
  // An IPv6 listening address must come in brackets, with or without the port.
  server::AllowedHosts v6("::1", {});
  v6.set_port(8420);
  EXPECT_TRUE(v6.host_allowed("[::1]:8420"));
  EXPECT_TRUE(v6.host_allowed("[::1]"));
  EXPECT_FALSE(v6.host_allowed("::1"));
  EXPECT_FALSE(v6.host_allowed("[::1]x"));
  // An empty Origin is allowed, as is an origin naming an allowed host; null is refused.
  EXPECT_TRUE(hosts.origin_allowed({}));
  EXPECT_TRUE(hosts.origin_allowed("http://wall.example:8420"));
  EXPECT_FALSE(hosts.origin_allowed("http://rebound.example"));
  EXPECT_FALSE(hosts.origin_allowed("null"));
}

// hosts counts Host lines in any case. close comes from a close token in Connection's list, in any
// case and with spaces trimmed, or from HTTP/1.0 without one. target_utf8 is false when the
// percent-decoded target is not valid UTF-8 (overlong, surrogate, beyond U+10FFFF, raw 0xFF),
// while malformed escapes such as %zz and a cut %4 leave it true.
TEST(RequestHead, CountsHostsAndTellsACloseAndATargetNotUtf8) {
  const struct {
    std::string_view head;
    std::size_t hosts;
    bool close;
    bool target_utf8;
  } cases[] = {{"GET /a HTTP/1.1\r\nHost: x\r\n\r\n", 1, false, true},
               {"GET /a HTTP/1.1\r\nHost: x\r\nhOST: y\r\n\r\n", 2, false, true},
               {"GET /a HTTP/1.1\r\nConnection: close\r\n\r\n", 0, true, true},
               {"GET /a HTTP/1.1\r\nConnection: keep-alive,CLOSE \r\n\r\n", 0, true, true},
               {"GET /a HTTP/1.1\r\nConnection: closed\r\n\r\n", 0, false, true},
               {"GET /a HTTP/1.0\r\n\r\n", 0, true, true},
               {"GET /caf%C3%A9?wall=%E2%82%AC HTTP/1.1\r\n\r\n", 0, false, true},
               {"GET /%zz%4 HTTP/1.1\r\n\r\n", 0, false, true},
               {"GET /caf%C3%28 HTTP/1.1\r\n\r\n", 0, false, false},
               {"GET /a?wall=%FF HTTP/1.1\r\n\r\n", 0, false, false},
               {"GET /%C3 HTTP/1.1\r\n\r\n", 0, false, false},
               {"GET /%C0%AF HTTP/1.1\r\n\r\n", 0, false, false},     // overlong "/"
               {"GET /%ED%A0%80 HTTP/1.1\r\n\r\n", 0, false, false},  // a surrogate
               {"GET /%F4%90%80%80 HTTP/1.1\r\n\r\n", 0, false, false},
               {"GET /\xff HTTP/1.1\r\n\r\n", 0, false, false},
               // Lines that end in a bare LF, as Qt's parser takes them too.
               {"GET /a HTTP/1.1\nHost: x\nHost: y\n\n", 2, false, true},
               {"GET /a HTTP/1.1\r\nConnection: close\n\r\n", 0, true, true},
               {"PUT /api/v1/walls/%C3 HTTP/1.1\nHost: x\n\n", 1, false, false}};
  for (const auto& c : cases) {
    const auto head = server::scan_head(c.head);
    ASSERT_TRUE(head) << c.head;
    EXPECT_EQ(head->hosts, c.hosts) << c.head;
    EXPECT_EQ(head->close, c.close) << c.head;
    EXPECT_EQ(head->target_utf8, c.target_utf8) << c.head;
  }
}

TEST(ConnectionLimits, TakeEachAddressUpToItsShareAndAllUpToTheTotal) {
  server::ConnectionLimits limits({3, 2});
  using Admission = server::ConnectionLimits::Admission;
  EXPECT_EQ(limits.admit("10.77.0.1"), Admission::Admitted);
  EXPECT_EQ(limits.admit("10.77.0.1"), Admission::Admitted);
  EXPECT_EQ(limits.admit("10.77.0.1"), Admission::OverAddress);
  EXPECT_EQ(limits.admit("10.77.0.2"), Admission::Admitted);
  EXPECT_EQ(limits.admit("10.77.0.3"), Admission::OverTotal);
  limits.release("10.77.0.1");
  EXPECT_EQ(limits.admit("10.77.0.3"), Admission::Admitted);
  EXPECT_EQ(limits.open(), 3);
  EXPECT_EQ(limits.refused_over_address(), 1);
  EXPECT_EQ(limits.refused_over_total(), 1);
}

// scan_head gives nothing until the blank line has come. size counts the head through the blank
// line but not the body: 35 bytes for the bare-LF head, 41 for the CRLF one, whose length is read
// with its spaces trimmed. A length that is not digits, or one given twice, reads as the largest
// uint64.
TEST(RequestHead, EndsAtTheBlankLineAndGivesTheDeclaredLength) {
  EXPECT_FALSE(server::scan_head("POST / HTTP/1.1\r\nContent-Length: 5\r\n"));
  EXPECT_EQ(server::scan_head("POST / HTTP/1.1\nContent-Length: 5\n\nabcde")->size, 35u);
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

// The admin token's sessions, opened one second apart, fill its bound; the next one drops admin's
// own oldest, keys[0], and no other token's. Each session expires twelve hours after it opened, at
// that instant: the reader at 12 h, then keys[1] and keys[2] by 12 h + 2 s.
TEST(Sessions, EndTheTokensOwnOldestToMakeRoomAndExpireAfterTwelveHours) {
  server::Sessions sessions;
  const QDateTime start(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC);
  const server::TokenInfo admin{"admin", false, start};
  const auto reader = sessions.open({"reader", true, start}, start);
  ASSERT_TRUE(reader);
  std::vector<QByteArray> keys;
  for (std::size_t n = 0; n < server::Sessions::kMaxPerToken; ++n) {
    const auto opened = sessions.open(admin, start.addSecs(qint64(n)));
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->dropped);
    EXPECT_EQ(opened->session.key, server::Sessions::key_of(opened->id));
    keys.push_back(opened->session.key);
  }
  // later is one second past the opening of admin's last session.
  const QDateTime later = start.addSecs(qint64(server::Sessions::kMaxPerToken));
  // The same name made again is another token, with room of its own.
  EXPECT_FALSE(sessions.open({"admin", false, start.addSecs(1)}, later)->dropped);
  const auto newest = sessions.open(admin, later);
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->dropped, keys[0]);
  EXPECT_FALSE(sessions.find(keys[0], later));
  EXPECT_TRUE(sessions.find(keys[1], later));
  EXPECT_TRUE(sessions.find(reader->session.key, later));
  // The earliest expiry is the reader's, which opened at start.
  EXPECT_EQ(sessions.next_expiry(), start.addSecs(12 * 3600));
  EXPECT_EQ(sessions.expire(start.addSecs(12 * 3600)),
            std::vector<QByteArray>{reader->session.key});
  EXPECT_EQ(sessions.expire(start.addSecs(2 + 12 * 3600)),
            (std::vector<QByteArray>{keys[1], keys[2]}));
  EXPECT_FALSE(sessions.find(keys[2], later));
  EXPECT_TRUE(sessions.find(newest->session.key, later));
}

TEST(Sessions, RefuseANewSessionWhenAllAreTakenRatherThanEndAnotherTokens) {
  server::Sessions sessions;
  const QDateTime start(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC);
  const auto token = [&](std::size_t n) {
    return server::TokenInfo{QStringLiteral("t%1").arg(n), true, start};
  };
  // Enough tokens, each at its own bound, to fill every live session.
  constexpr std::size_t kTokens = server::Sessions::kMaxLive / server::Sessions::kMaxPerToken;
  std::vector<QByteArray> first;
  for (std::size_t n = 0; n < kTokens; ++n)
    for (std::size_t k = 0; k < server::Sessions::kMaxPerToken; ++k) {
      const auto opened = sessions.open(token(n), start);
      ASSERT_TRUE(opened);
      if (k == 0) first.push_back(opened->session.key);
    }
  // A new token is refused, and no session of the other tokens is ended to make room for it.
  EXPECT_FALSE(sessions.open(token(kTokens), start));
  for (const QByteArray& key : first) EXPECT_TRUE(sessions.find(key, start));
  // A token at its own bound still signs in, in place of its own oldest.
  const auto again = sessions.open(token(0), start);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->dropped, first[0]);
  // Once a token is removed, its sessions go and make room.
  const std::vector<QByteArray> ended = sessions.end_removed(
      [&](const server::TokenInfo& info) { return info.name == token(1).name; });
  EXPECT_EQ(ended.size(), server::Sessions::kMaxPerToken);
  EXPECT_EQ(ended.front(), first[1]);
  EXPECT_TRUE(sessions.open(token(kTokens), start));
}

}  // namespace
}  // namespace server_test
