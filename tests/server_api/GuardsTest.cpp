// The dispatcher's guards over real HTTP: the failed-token limit, the body size, the Host
// header read whole and once, a path or query that is not UTF-8, and the headers every
// answer carries.
#include <gtest/gtest.h>

#include <QNetworkReply>
#include <QTcpSocket>

#include "ApiFixture.h"
#include "EventPump.h"

namespace server_test {
namespace {

using Guards = ApiTest;

// Five wrong bearer tokens from one address trip the limit. The sixth request is refused with 429
// even though it carries the admin token, so the refusal is by address. Only the refusal is
// logged: one Access event, and no events for the 401s.
TEST_F(Guards, FiveFailedTokensRefuseTheAddressEvenWithAGoodToken) {
  for (int attempt = 1; attempt <= 5; ++attempt)
    EXPECT_EQ(call("GET", "/api/v1/units", {}, "guess").status, 401);
  const Answer refused = call("GET", "/api/v1/units", {}, kAdmin);
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.error(),
            "too many failed token attempts from 127.0.0.1: refused for 10 minutes");
  ASSERT_EQ(store.history.size(), 1u);
  EXPECT_EQ(store.history[0].kind, EventKind::Access);
  EXPECT_EQ(store.history[0].text,
            "127.0.0.1 refused for 10 minutes after 5 failed token attempts");
  // The open paths stay open.
  EXPECT_EQ(call("GET", "/healthz", {}, {}).status, 200);
}

// Just below the limit, four misses leave the address free. The fixture's default token gets 200,
// and failed tokens alone write nothing to the store.
TEST_F(Guards, FourFailedTokensStillLetAGoodTokenIn) {
  for (int attempt = 1; attempt <= 4; ++attempt)
    EXPECT_EQ(call("GET", "/api/v1/units", {}, "guess").status, 401);
  EXPECT_EQ(call("GET", "/api/v1/units").status, 200);
  EXPECT_TRUE(store.history.empty());
}

TEST_F(Guards, AnAnswerForAClientThatHasGoneIsDropped) {
  // With hold_writes set, FakeFleet::apply suspends on its Hold awaitable until release(), so the
  // request stays open while the client leaves.
  fleet.hold_writes = true;
  QNetworkRequest request(QUrl(base() + "/api/v1/units/02:00:00:00:00:01/settings"));
  request.setRawHeader("Authorization", "Bearer " + kAdmin);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  QNetworkReply* reply = client.post(request, QByteArray(R"({"settings": ["bezel=on"]})"));
  // One held coroutine shows the write has reached the fleet before the client aborts.
  ASSERT_TRUE(pump_until([&] { return fleet.held.size() == 1; }));
  reply->abort();
  reply->deleteLater();
  // Once the server has no QTcpSocket child left, it has dropped the connection, and the answer
  // still to come has no client.
  ASSERT_TRUE(pump_until([&] { return server->findChildren<QTcpSocket*>().isEmpty(); }));
  // Resuming now makes the server finish a request whose client is gone. The logged event and the
  // later healthz 200 show the write completed and the server still answers.
  fleet.release();
  pump_until([&] { return store.history.size() == 1; });
  EXPECT_EQ(store.history[0].text, "settings bezel=on: ok");
  EXPECT_EQ(call("GET", "/healthz", {}, {}).status, 200);
}

// One raw request for BodySize. head holds the request line and any extra header; the test appends
// Host, the token and the blank line. status_line is how the answer must begin.
struct SizeCase {
  const char* name;
  QByteArray head;  // up to the blank line
  QByteArray body;
  const char* status_line;
};

// gtest prints parameters through this overload, so a failure names the case instead of dumping a
// mebibyte of bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class BodySize : public ApiTest, public ::testing::WithParamInterface<SizeCase> {};

// A chunked body: chunks of 64 KiB, as many as make up `total` bytes, then the end.
QByteArray chunked(qint64 total) {
  // Each chunk-size line, 10000 in hex, announces 65536 bytes, and the loop rounds up.
  // chunked(1200000) therefore sends 19 chunks, 1245184 bytes, above 1048576.
  QByteArray body;
  for (qint64 sent = 0; sent < total; sent += 65536)
    body += "10000\r\n" + QByteArray(65536, ' ') + "\r\n";
  return body + "0\r\n\r\n";
}

// The predicate given to raw turns true once the bytes hold the end of a head followed by a JSON
// '{'. An empty fleet.calls shows no refused body reached a unit.
TEST_P(BodySize, IsCheckedBeforeTheBodyIsKept) {
  const SizeCase& c = GetParam();
  const QByteArray head =
      c.head + "Host: 127.0.0.1\r\nAuthorization: Bearer " + kAdmin + "\r\n\r\n";
  const QByteArray answer =
      raw(head + c.body, [](const QByteArray& got) { return got.contains("\r\n\r\n{"); });
  EXPECT_TRUE(answer.startsWith(c.status_line)) << answer.left(200).toStdString();
  // Refusals carry the common headers too, not only routed answers.
  EXPECT_TRUE(answer.contains("X-Content-Type-Options: nosniff\r\n"));
  EXPECT_TRUE(fleet.calls.isEmpty());
}

// Every size case posts to unit 1's settings, a path that would reach the fleet if the body were
// kept.
const QByteArray kPost = "POST /api/v1/units/02:00:00:00:00:01/settings HTTP/1.1\r\n";

// 1048577 is one byte over the limit and is refused from the declared length alone, with no body
// sent. Exactly 1048576 spaces pass the size check and fail only as JSON, with 400. A 70000-byte
// header pushes the head past 65536 bytes, giving 431.
INSTANTIATE_TEST_SUITE_P(
    Api, BodySize,
    ::testing::Values(SizeCase{"DeclaredOverOneMebibyte",
                               kPost + "Content-Length: 1048577\r\n",
                               {},
                               "HTTP/1.1 413 Payload Too Large\r\n"},
                      SizeCase{"ChunkedOverOneMebibyte", kPost + "Transfer-Encoding: chunked\r\n",
                               chunked(1200000), "HTTP/1.1 413 Payload Too Large\r\n"},
                      SizeCase{"JustOneMebibyteIsRead", kPost + "Content-Length: 1048576\r\n",
                               QByteArray(1048576, ' '), "HTTP/1.1 400 Bad Request\r\n"},
                      SizeCase{"HeadOverSixtyFourKibibytes",
                               kPost + "X-Filler: " + QByteArray(70000, 'x') + "\r\n",
                               {},
                               "HTTP/1.1 431 Request Header Fields Too Large\r\n"}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

struct RequestCase {
  const char* name;
  QByteArray request_line;  // "{port}" stands for the server's
  QByteArray headers;       // besides the token's; each ends with CRLF
  QByteArray body;
  const char* status_line;
  const char* error;  // the answer's, when refused
};

// Names the case in gtest output instead of printing its raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class RequestGuards : public ApiTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestGuards, ReadTheRequestAsSent) {
  const RequestCase& c = GetParam();
  // Content-Length is always sent, 0 for the bodiless GETs. With Connection: close, the server
  // ends the link after one answer.
  const QByteArray head = c.request_line + "\r\n" + c.headers + "Authorization: Bearer " + kAdmin +
                          "\r\nContent-Length: " + QByteArray::number(c.body.size()) +
                          "\r\nConnection: close\r\n\r\n";
  const QByteArray answer =
      raw(QByteArray(head).replace("{port}", QByteArray::number(port)) + c.body,
          [](const QByteArray&) { return false; });
  EXPECT_TRUE(answer.startsWith(c.status_line)) << answer.left(300).toStdString();
  // A case with a null error needs only its status line. Refused cases must end with exactly the
  // JSON error body.
  if (c.error) {
    EXPECT_TRUE(answer.endsWith("{\"error\":\"" + QByteArray(c.error) + "\"}"))
        << answer.toStdString();
  }
  // Nothing refused reaches the store.
  for (const server::Wall& wall : store.wall_list)
    EXPECT_EQ(wall.name, QStringLiteral("caf\u00e9"));
}

const char* const kOtherHost =
    "the Host header names neither this server's address nor a --server-name";
const char* const kNotUtf8 = "the path or query is not UTF-8 once percent-decoded";
// A valid wall body, so in the UTF-8 cases a 400 can come only from the path.
const QByteArray kWallBody = R"({"units": ["02:00:00:00:00:01"]})";

// A Host with or without the server's port is accepted; text after the port, or another port, gets
// 403. Two Host headers get 400 whatever their letter case, even on /healthz, where no token is
// checked. Only WallNamedInUtf8 decodes to café. A bad continuation byte, a cut sequence, an
// encoded surrogate, a raw 0xFF and a bad query each get 400.
INSTANTIATE_TEST_SUITE_P(
    Api, RequestGuards,
    ::testing::Values(RequestCase{"HostWithItsPort",
                                  "GET /api/v1/units HTTP/1.1",
                                  "Host: 127.0.0.1:{port}\r\n",
                                  {},
                                  "HTTP/1.1 200 ",
                                  nullptr},
                      RequestCase{"HostWithoutAPort",
                                  "GET /api/v1/units HTTP/1.1",
                                  "Host: 127.0.0.1\r\n",
                                  {},
                                  "HTTP/1.1 200 ",
                                  nullptr},
                      RequestCase{"HostWithTextAfterThePort",
                                  "GET /api/v1/units HTTP/1.1",
                                  "Host: 127.0.0.1:{port}.evil.example\r\n",
                                  {},
                                  "HTTP/1.1 403 ",
                                  kOtherHost},
                      RequestCase{"HostWithAnotherPort",
                                  "GET /api/v1/units HTTP/1.1",
                                  "Host: 127.0.0.1:1{port}\r\n",
                                  {},
                                  "HTTP/1.1 403 ",
                                  kOtherHost},
                      RequestCase{"TwoHostHeaders",
                                  "GET /api/v1/units HTTP/1.1",
                                  "Host: 127.0.0.1:{port}\r\nHost: rebound.example\r\n",
                                  {},
                                  "HTTP/1.1 400 ",
                                  "the request has 2 Host headers"},
                      RequestCase{"TwoHostHeadersOnAnOpenPath",
                                  "GET /healthz HTTP/1.1",
                                  "Host: rebound.example\r\nhost: 127.0.0.1\r\n",
                                  {},
                                  "HTTP/1.1 400 ",
                                  "the request has 2 Host headers"},
                      RequestCase{"WallNamedInUtf8", "PUT /api/v1/walls/caf%C3%A9 HTTP/1.1",
                                  "Host: 127.0.0.1\r\n", kWallBody, "HTTP/1.1 200 ", nullptr},
                      RequestCase{"WallNameNotUtf8", "PUT /api/v1/walls/caf%C3%28 HTTP/1.1",
                                  "Host: 127.0.0.1\r\n", kWallBody, "HTTP/1.1 400 ", kNotUtf8},
                      RequestCase{"WallNameCutInASequence", "PUT /api/v1/walls/caf%C3 HTTP/1.1",
                                  "Host: 127.0.0.1\r\n", kWallBody, "HTTP/1.1 400 ", kNotUtf8},
                      RequestCase{"WallNameAnEncodedSurrogate",
                                  "PUT /api/v1/walls/%ED%A0%80 HTTP/1.1", "Host: 127.0.0.1\r\n",
                                  kWallBody, "HTTP/1.1 400 ", kNotUtf8},
                      RequestCase{"WallNameRawBytesNotUtf8", "PUT /api/v1/walls/caf\xff HTTP/1.1",
                                  "Host: 127.0.0.1\r\n", kWallBody, "HTTP/1.1 400 ", kNotUtf8},
                      RequestCase{"EventsWallFilterNotUtf8",
                                  "GET /api/v1/events?wall=%FF%FE HTTP/1.1",
                                  "Host: 127.0.0.1\r\n",
                                  {},
                                  "HTTP/1.1 400 ",
                                  kNotUtf8}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

struct HeaderCase {
  const char* name;
  QByteArray method;
  QString path;
  QByteArray token;
  int status;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class SecurityHeaders : public ApiTest, public ::testing::WithParamInterface<HeaderCase> {};

// The cases cover a token-checked route, open routes, metrics, an empty 204 and the 401, 404 and
// 405 refusals. All must carry the same three headers.
TEST_P(SecurityHeaders, AreOnEveryAnswer) {
  const HeaderCase& c = GetParam();
  const Answer answer = call(c.method, c.path, {}, c.token);
  EXPECT_EQ(answer.status, c.status);
  EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(answer.header("Referrer-Policy"), "no-referrer");
  // The panel's files carry other Referrer-Policy and Cache-Control values, as PanelTest checks.
  EXPECT_EQ(answer.header("Cache-Control"), "no-store");
}

// Deleting unit 3 answers 204 with no body. A PUT to /healthz, an existing path with a method it
// lacks, answers 405 rather than 404.
INSTANTIATE_TEST_SUITE_P(
    Api, SecurityHeaders,
    ::testing::Values(HeaderCase{"Units", "GET", "/api/v1/units", kAdmin, 200},
                      HeaderCase{"Healthz", "GET", "/healthz", {}, 200},
                      HeaderCase{"OpenApi", "GET", "/api/v1/openapi.json", {}, 200},
                      HeaderCase{"Metrics", "GET", "/metrics", kAdmin, 200},
                      HeaderCase{"NoContent", "DELETE", "/api/v1/units/02:00:00:00:00:03", kAdmin,
                                 204},
                      HeaderCase{"Unauthorized", "GET", "/api/v1/walls", {}, 401},
                      HeaderCase{"NotFound", "GET", "/nothing", kAdmin, 404},
                      HeaderCase{"NotAllowed", "PUT", "/healthz", kAdmin, 405}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// The first call uses the default token and gets 200; the second passes an empty token and gets
// 401. Each status shows 1, so the /metrics request itself is not yet in the counts it reports.
TEST_F(Guards, MetricsCountTheAnswersByStatus) {
  call("GET", "/api/v1/units");
  call("GET", "/api/v1/units", {}, {});
  const Answer metrics = call("GET", "/metrics");
  EXPECT_TRUE(metrics.body.contains("mosaicore_api_requests_total{status=\"200\"} 1\n"))
      << metrics.body.toStdString();
  EXPECT_TRUE(metrics.body.contains("mosaicore_api_requests_total{status=\"401\"} 1\n"));
}

// A unit first seen online counts as a connect. Going offline, then online again, makes the one
// reconnect.
TEST_F(Guards, MetricsCountReconnectsAndRoundTrips) {
  UnitState unit = unit_number(1);
  fleet.change(unit);  // first seen online: a connect, not a reconnect
  unit.online = false;
  fleet.change(unit);
  unit.online = true;
  fleet.change(unit);
  // 0.02 s lies above the 0.01 bucket and within 0.025. Because buckets are cumulative, they read
  // 0 and 1.
  emit fleet.round_trip(0.02);
  const QByteArray text = call("GET", "/metrics").body;
  EXPECT_TRUE(text.contains("mosaicore_reconnects_total 1\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("mosaicore_command_round_trip_seconds_bucket{le=\"0.01\"} 0\n"));
  EXPECT_TRUE(text.contains("mosaicore_command_round_trip_seconds_bucket{le=\"0.025\"} 1\n"));
  EXPECT_TRUE(text.contains("mosaicore_command_round_trip_seconds_count 1\n"));
}

}  // namespace
}  // namespace server_test
