// Who may do what: tokens, the Host check, the lock-out after failed tokens, the headers
// of every answer, requests the API does not know, and where the service may listen.
#include "ServerFixture.h"

namespace {

class Access : public ServerTest {
 protected:
  // One unit, whose received lines show whether any request got through to it.
  void SetUp() override { start_wall({unit_json(0)}); }
  QString settings_path() const {
    return QStringLiteral("/api/v1/units/") + unit_mac(0) + "/settings";
  }
};

// Each row gives a method, path, token, body and extra headers with the status expected. A foreign
// Host is refused even for /healthz with no token, and with a port. A known path with another
// method gives 405, not 404.
TEST_F(Access, EachRequestIsAnsweredByWhatItsTokenAndHostAllow) {
  const qsizetype before = received(0).size();
  const QByteArray write = R"({"settings": ["mute=on"]})";
  const struct {
    const char* what;
    QByteArray method;
    QString path;
    QString token;
    QByteArray body;
    Headers headers;
    int status;
  } cases[] = {
      {"no token", "GET", "/api/v1/units", {}, {}, {}, 401},
      {"an unknown token", "GET", "/api/v1/units", "not-a-token", {}, {}, 401},
      {"no token, a write", "POST", settings_path(), {}, write, {}, 401},
      {"read-only, a read", "GET", "/api/v1/units", reader, {}, {}, 200},
      {"read-only, a write", "POST", settings_path(), reader, write, {}, 403},
      {"read-only, a line",
       "POST",
       "/api/v1/units/" + unit_mac(0) + "/send",
       reader,
       R"({"line": "RVER"})",
       {},
       403},
      {"another site's host",
       "GET",
       "/api/v1/units",
       admin,
       {},
       {{"Host", "wall.example.com"}},
       403},
      {"another site's host, health",
       "GET",
       "/healthz",
       {},
       {},
       {{"Host", "wall.example.com:8420"}},
       403},
      {"an unknown path", "GET", "/api/v1/nothing", admin, {}, {}, 404},
      {"a known path, another method", "DELETE", "/api/v1/units", admin, {}, {}, 405},
      {"the health check, another method", "PUT", "/healthz", admin, {}, {}, 405},
  };
  for (const auto& c : cases) {
    const HttpReply reply = http(c.method, c.path, c.token, c.body, c.headers);
    EXPECT_EQ(reply.status, c.status) << c.what;
    if (c.status != 200) {
      // Every refusal carries a non-empty JSON "error".
      EXPECT_FALSE(reply.object().value("error").toString().isEmpty()) << c.what;
    }
  }
  // No case, refused or read-only, sends a line to the unit.
  EXPECT_EQ(received(0).size(), before);
}

// The headers are checked on success, on 401 and on 404 alike; cache-control is checked only under
// /api/.
TEST_F(Access, EveryAnswerCarriesTheSafetyHeaders) {
  for (const auto& [path, token] : {std::pair{QStringLiteral("/healthz"), QString()},
                                    std::pair{QStringLiteral("/api/v1/units"), admin},
                                    std::pair{QStringLiteral("/api/v1/units"), QString()},
                                    std::pair{QStringLiteral("/api/v1/nothing"), admin}}) {
    const HttpReply reply = http("GET", path, token);
    EXPECT_EQ(reply.header("x-content-type-options"), "nosniff") << path.toStdString();
    EXPECT_EQ(reply.header("referrer-policy"), "no-referrer") << path.toStdString();
    if (path.startsWith("/api/")) {
      EXPECT_EQ(reply.header("cache-control"), "no-store") << path.toStdString();
    }
  }
}

TEST_F(Access, FiveFailedTokensLockTheAddressOut) {
  // Five wrong tokens, each answered 401.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(http("GET", "/api/v1/units", "wrong").status, 401);
  // Now even the right token is refused from this address, and the lock-out is an event
  // (read back once it has passed, which a test cannot wait for: the stored file shows it).
  EXPECT_EQ(http("GET", "/api/v1/units", admin).status, 429);
  // /healthz still answers 200 from the locked-out address.
  EXPECT_EQ(http("GET", "/healthz", {}).status, 200);
}

TEST_F(Access, ThePanelIsServedAndItsSessionEndsWithItsToken) {
  const HttpReply page = http("GET", "/", {});
  EXPECT_EQ(page.status, 200);
  EXPECT_TRUE(page.header("content-security-policy").contains("frame-ancestors 'none'"));
  EXPECT_TRUE(page.body.contains("/panel/app.js"));
  EXPECT_EQ(http("GET", "/panel/app.js", {}).header("content-type"),
            "text/javascript; charset=utf-8");

  // The panel's own origin; the session calls below send it as Origin.
  const QByteArray origin = "http://" + kServerAddress.toLatin1();
  const HttpReply signed_in =
      http("POST", "/api/v1/session", {}, json_body({{"token", admin}}), {{"Origin", origin}});
  ASSERT_EQ(signed_in.status, 200);
  // Keeps only the name=value part of the cookie, as a browser would send it back.
  const QByteArray cookie = signed_in.header("set-cookie").split(';').first();
  const Headers from_page{{"Cookie", cookie}, {"Origin", origin}};
  EXPECT_EQ(http("GET", "/api/v1/units", {}, {}, from_page).status, 200);
  // The same cookie without Origin is refused. With Origin, a settings write through the session
  // is also refused with 403, while a read passes.
  EXPECT_EQ(http("GET", "/api/v1/units", {}, {}, {{"Cookie", cookie}}).status, 403);
  EXPECT_EQ(http("POST", settings_path(), {}, R"({"settings": ["mute=on"]})", from_page).status,
            403);
  ASSERT_EQ(server.run({"token", "remove", "admin"}).code, 0);
  // Removing the admin token ends the session made from it: 401.
  EXPECT_EQ(http("GET", "/api/v1/units", {}, {}, from_page).status, 401);
}

TEST_F(Access, ABodyOverOneMebibyteIsRefused) {
  // The body is the array's text plus 1,048,592 bytes, over 1 MiB. After refusing it the server
  // still answers its health check.
  const QByteArray huge = R"({"settings": [")" + QByteArray(1024 * 1024 + 16, 'a') + R"("]})";
  const HttpReply reply = http("POST", settings_path(), admin, huge);
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(http("GET", "/healthz", {}).status, 200);
}

TEST_F(Access, TokensAreListedByNameAndARemovedOneNoLongerOpens) {
  const ProgramResult list = server.run({"token", "list"});
  ASSERT_EQ(list.code, 0);
  EXPECT_TRUE(list.out.contains("admin"));
  EXPECT_TRUE(list.out.contains("reader"));
  // The listing shows token names but never the admin token's secret.
  EXPECT_FALSE(list.out.contains(admin.toLatin1()));

  EXPECT_EQ(server.run({"token", "remove", "reader"}).code, 0);
  EXPECT_EQ(http("GET", "/api/v1/units", reader).status, 401);
  // Removing a name a second time fails.
  EXPECT_NE(server.run({"token", "remove", "reader"}).code, 0);
  EXPECT_NE(server.run({"token", "add", "admin"}).code, 0);  // names are unique
}

// Listening beyond loopback needs TLS, or plain HTTP asked for by name.
TEST(ServerListen, AnAddressBeyondLoopbackNeedsTls) {
  // A non-loopback address without TLS is refused and the error names TLS. A missing port, port 0,
  // a port above 65535 and a host name instead of an address are refused as well.
  ServerRun server;
  const ProgramResult refused = server.run({"--listen", "10.77.0.1:8421"});
  EXPECT_NE(refused.code, 0);
  EXPECT_TRUE(refused.err.contains("TLS") || refused.err.contains("tls"))
      << refused.err.constData();
  for (const char* bad : {"10.77.0.1", "10.77.0.1:0", "10.77.0.1:99999", "nowhere:8420"})
    EXPECT_NE(server.run({"--listen", bad}).code, 0) << bad;
}

}  // namespace
