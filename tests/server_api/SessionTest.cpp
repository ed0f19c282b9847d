// The web panel's sign-in over real HTTP and WebSocket: the session cookie and its flags,
// a wrong token counted as a failed attempt, the sign-in and the cookie's rules (this
// server's own pages only, a write with X-Requested-With), the bearer header still first,
// each token's own bound on its sessions, the end of a session (sign-out, signing in
// again, expiry, its token removed, found by the sweep without a request) closing the
// streams opened with it, and guessed cookies counted toward the lock-out.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QRegularExpression>
#include <QWebSocket>

#include "ApiFixture.h"
#include "EventPump.h"
#include "server/api/access/Credentials.h"

namespace server_test {
namespace {

// The write route used by CookieRules. When a write is admitted, the fleet sees exactly one call,
// which AdmitOnlyThisServersOwnPages counts.
const QString kSettings = QStringLiteral("/api/v1/units/02:00:00:00:00:01/settings");
// The body that CookieRules posts to kSettings. It names one setting, so an admitted write makes
// one fleet call.
const QByteArray kWrite = R"({"settings": ["bezel=on"]})";

class SessionTest : public ApiTest {
 protected:
  // This is the server's own origin as Latin-1 bytes. Tests send it as Origin or Referer, and put
  // it in place of "{origin}" in their tables.
  QByteArray origin() const { return base().toLatin1(); }
  // Signs in from the server's own page; the answer.
  Answer sign_in(const QByteArray& token) {
    // No bearer token is passed, and the Origin is the server's own, so only the token in the JSON
    // body decides the answer.
    return call("POST", "/api/v1/session", R"({"token": ")" + token + R"("})", {},
                {{"Origin", origin()}});
  }
  // Signs in with `token`; the Cookie header that then goes with each request.
  QByteArray cookie_of(const QByteArray& token) {
    // If the sign-in is refused there is no Set-Cookie, and the cookie returned is empty.
    const QByteArray set = sign_in(token).header("Set-Cookie");
    // Keeps only "name=value" before the first ';'. For example, "mosaicore_session=abc; Path=/;
    // HttpOnly" becomes "mosaicore_session=abc", the form a browser sends back in Cookie.
    return set.left(set.indexOf(';'));
  }
  // A request with the session cookie from the server's own page (plus `headers`).
  Answer with_cookie(const QByteArray& method, const QString& path, const QByteArray& cookie,
                     const QByteArray& body = {}, Headers headers = {}) {
    // The Origin and X-Requested-With headers are appended after the caller's headers. This lets
    // writes pass the X-Requested-With rule that a cookie alone does not.
    headers += {{"Cookie", cookie}, {"Origin", origin()}, {"X-Requested-With", "mosaicore-panel"}};
    return call(method, path, body, {}, headers);
  }
  // A stream opened with `request`'s headers; true once it is connected.
  bool open_stream(QWebSocket& socket, const Headers& headers) {
    // The stream lives at /api/v1/stream on the fixture's loopback port.
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/stream").arg(port)));
    // Each header is set raw, so tests can send a Cookie, an Authorization header or an Origin, or
    // leave any of them out.
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    return connect_stream(socket, request);
  }
  bool open_with_cookie(QWebSocket& socket, const QByteArray& cookie) {
    // A cookie alone does not open the stream. TheStreamTakesTheCookieOnlyFromThisServersOwnPages
    // shows that the own Origin must come with it.
    return open_stream(socket, {{"Cookie", cookie}, {"Origin", origin()}});
  }
};

// The server looks for removed tokens every 200 ms rather than every 30 s.
class SessionSweepTest : public SessionTest {
 protected:
  // This is set in the constructor so that it is already in place when the fixture's SetUp runs.
  SessionSweepTest() { session_token_check = std::chrono::milliseconds(200); }
};

TEST_F(SessionTest, AGoodTokenOpensASessionInAStrictHttpOnlyCookie) {
  const Answer answer = sign_in(kReader);
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  const QString cookie = QString::fromLatin1(answer.header("Set-Cookie"));
  static const QRegularExpression shape(QStringLiteral(
      "^mosaicore_session=([A-Za-z0-9_-]{43}); Path=/; HttpOnly; SameSite=Strict; Max-Age=43200$"));
  const QRegularExpressionMatch match = shape.match(cookie);
  ASSERT_TRUE(match.hasMatch()) << cookie.toStdString();
  EXPECT_EQ(answer.json()["token"].toString(), "reader");
  EXPECT_TRUE(answer.json()["read_only"].toBool());
  const QDateTime expires =
      QDateTime::fromString(answer.json()["expires"].toString(), Qt::ISODateWithMs);
  // The 5 seconds of slack cover the time between the server stamping "expires" and this line
  // reading the clock.
  EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(expires), 12 * 3600, 5);
  // Signed in as an event of the token's name, with neither the token nor the session id.
  ASSERT_EQ(store.history.size(), 1u);
  // This is the only history entry, so a sign-in records one Access event.
  EXPECT_EQ(store.history[0].kind, EventKind::Access);
  EXPECT_EQ(store.history[0].token, "reader");
  EXPECT_EQ(store.history[0].text, "signed in from 127.0.0.1");

  // The cookie is cut at the first ';' just as cookie_of does. An equal "expires" shows that
  // reading the session does not move its end.
  const Answer shown = with_cookie("GET", "/api/v1/session", cookie.section(';', 0, 0).toLatin1());
  EXPECT_EQ(shown.status, 200);
  EXPECT_EQ(shown.json()["token"].toString(), "reader");
  EXPECT_EQ(shown.json()["expires"].toString(), answer.json()["expires"].toString());
}

// In the "another field" case the token is also wrong, yet the answer is 400 and not 401. The
// body's shape is checked before the token is looked up.
TEST_F(SessionTest, ASignInIsRefusedWithAWrongTokenOrBody) {
  const struct {
    const char* what;
    QByteArray body;
    int status;
    QString error;
  } cases[] = {
      {"a wrong token", R"({"token": "guess"})", 401, "unknown token"},
      {"no token", R"({})", 400, "\"token\" is missing"},
      {"an empty token", R"({"token": ""})", 400, "\"token\" has 1 to 256 characters"},
      {"a long token", R"({"token": ")" + QByteArray(300, 'a') + R"("})", 400,
       "\"token\" has 1 to 256 characters"},
      {"another field", R"({"token": "guess", "user": "x"})", 400, "unknown field \"user\""},
  };
  // Each case makes at most one wrong-token attempt, which stays under the five that trigger a
  // lock-out.
  for (const auto& c : cases) {
    const Answer answer = call("POST", "/api/v1/session", c.body, {}, {{"Origin", origin()}});
    EXPECT_EQ(answer.status, c.status) << c.what;
    EXPECT_EQ(answer.error(), c.error) << c.what;
    // No refused sign-in may set a cookie, whatever the reason.
    EXPECT_TRUE(answer.header("Set-Cookie").isEmpty()) << c.what;
  }
}

// Unlike a request with a cookie, a sign-in with neither Origin nor Referer is taken (200),
// because a script sends neither.
TEST_F(SessionTest, ASignInFromABrowserIsTakenOnlyFromThisServersOwnPages) {
  const char* const not_own =
      "signing in is taken only from this server's own pages: the Origin (or Referer) names "
      "another site";
  const struct {
    const char* what;
    Headers headers;  // "{origin}" is the server's own
    int status;
    const char* error;  // when refused with this reason
  } cases[] = {
      {"its own Origin", {{"Origin", "{origin}"}}, 200, nullptr},
      {"its own Referer", {{"Referer", "{origin}/"}}, 200, nullptr},
      {"neither: a script's", {}, 200, nullptr},
      {"Origin null (a page that hides its address)", {{"Origin", "null"}}, 403, nullptr},
      {"another port's Origin", {{"Origin", "http://127.0.0.1:1"}}, 403, not_own},
      {"another port's Referer", {{"Referer", "http://127.0.0.1:1/"}}, 403, not_own},
      {"a server name not this Host", {{"Origin", "http://wall.example"}}, 403, not_own},
      {"another site's Origin",
       {{"Origin", "http://rebound.example"}},
       403,
       "the Origin header names another site"},
  };
  // "{origin}" is replaced with the real origin per case, since the port is only known once the
  // fixture runs.
  for (const auto& c : cases) {
    Headers headers;
    for (const auto& [name, value] : c.headers)
      headers += {name, QByteArray(value).replace("{origin}", origin())};
    const Answer answer =
        call("POST", "/api/v1/session", R"({"token": ")" + kReader + R"("})", {}, headers);
    EXPECT_EQ(answer.status, c.status) << c.what;
    // A cookie must be set exactly when the status is 200.
    EXPECT_EQ(answer.header("Set-Cookie").isEmpty(), c.status != 200) << c.what;
    // Cases with a null error, such as Origin null, check only the status.
    if (c.error) {
      EXPECT_EQ(answer.error(), c.error) << c.what;
    }
  }
}

// After five 401s the address is locked: even the admin token gets 429, and so does any other
// route.
TEST_F(SessionTest, WrongTokensAtSignInCountTowardTheLockOut) {
  for (int attempt = 1; attempt <= 5; ++attempt) EXPECT_EQ(sign_in("guess").status, 401);
  EXPECT_EQ(sign_in(kAdmin).status, 429);
  EXPECT_EQ(call("GET", "/api/v1/units").status, 429);
  // Only one event is recorded, the lock-out; the five failed sign-ins add none.
  ASSERT_EQ(store.history.size(), 1u);
  EXPECT_EQ(store.history[0].text,
            "127.0.0.1 refused for 10 minutes after 5 failed token attempts");
}

struct GuessCase {
  const char* name;
  // The cookies sent in turn: 'g' a new guess each time, 's' one stale value again and
  // again (a session the server no longer knows), 'e' the cookie of a session ended.
  const char* cookies;
  // Whether the plain request after the cookies is refused with 429.
  bool locked_out;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const GuessCase& c, std::ostream* os) { *os << c.name; }

class CookieGuesses : public SessionTest, public ::testing::WithParamInterface<GuessCase> {};

TEST_P(CookieGuesses, CountTowardTheLockOutOncePerValue) {
  // The session is ended first, so an 'e' cookie is one the server once issued but no longer
  // accepts.
  const QByteArray ended = cookie_of(kAdmin);
  ASSERT_EQ(with_cookie("DELETE", "/api/v1/session", ended).status, 204);
  const QByteArray prefix = QByteArray(server::kSessionCookie) + '=';
  int guesses = 0;
  for (const char kind : std::string(GetParam().cookies)) {
    // An 's' resends one unchanging value. A 'g' bumps `guesses`, so every guess is a different
    // value.
    const QByteArray cookie = kind == 'e'   ? ended
                              : kind == 's' ? prefix + "stale-value"
                                            : prefix + "guess-" + QByteArray::number(++guesses);
    EXPECT_EQ(with_cookie("GET", "/api/v1/units", cookie).status, 401);
  }
  // The plain call is admitted unless the address was locked out. Distinct unknown values count
  // once each: "sssgggg" is 1 + 4 = 5 and locks; "sssss" is 1 and does not; "eeeeegggg" counts
  // only the 4 guesses.
  EXPECT_EQ(call("GET", "/api/v1/units").status, GetParam().locked_out ? 429 : 200);
}

// The lambda names each instance after GuessCase::name, for example
// CookieGuesses.CountTowardTheLockOutOncePerValue/FiveGuesses.
INSTANTIATE_TEST_SUITE_P(
    Api, CookieGuesses,
    ::testing::Values(GuessCase{"FiveGuesses", "ggggg", true},
                      GuessCase{"FourGuesses", "gggg", false},
                      GuessCase{"OneStaleValueSentFiveTimes", "sssss", false},
                      GuessCase{"AStaleValueCountsOnce", "sssgggg", true},
                      GuessCase{"AnEndedSessionsCookieCountsNot", "eeeeegggg", false}),
    [](const ::testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.name); });

struct CookieCase {
  const char* name;
  QByteArray method;
  bool reader;      // signed in with the read-only token
  Headers headers;  // besides the cookie; "{origin}" is the server's own, "{ORIGIN}" in capitals
  int status;
  const char* error;  // when refused
};

void PrintTo(const CookieCase& c, std::ostream* os) { *os << c.name; }

class CookieRules : public SessionTest, public ::testing::WithParamInterface<CookieCase> {};

TEST_P(CookieRules, AdmitOnlyThisServersOwnPages) {
  const CookieCase& c = GetParam();
  const QByteArray cookie = cookie_of(c.reader ? kReader : kAdmin);
  // Only the Cookie is preset, unlike with_cookie, so each case alone decides Origin, Referer and
  // X-Requested-With.
  Headers headers{{"Cookie", cookie}};
  for (const auto& [name, value] : c.headers)
    headers +=
        {name,
         QByteArray(value).replace("{origin}", origin()).replace("{ORIGIN}", origin().toUpper())};
  // Only POST cases write, to kSettings. Every other case reads /api/v1/units.
  const bool write = c.method == "POST";
  const Answer answer = call(c.method, write ? kSettings : "/api/v1/units",
                             write ? kWrite : QByteArray(), {}, headers);
  EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
  if (c.error) {
    EXPECT_EQ(answer.error(), c.error);
  }
  // A refused write, including a read-only token's, must never reach the fleet.
  EXPECT_EQ(fleet.calls.size(), write && c.status == 200 ? 1 : 0);
}

// "or none": this message also answers a cookie sent with neither Origin nor Referer.
const char* const kNotOwnPage =
    "the session cookie is taken only from this server's own pages: the Origin (or Referer) "
    "names another site or none";
// WriteWithAnEmptyHeader sends a single space, which is answered with this message too.
const char* const kNoHeader = "a write with the session cookie needs the X-Requested-With header";

INSTANTIATE_TEST_SUITE_P(
    Api, CookieRules,
    ::testing::Values(
        CookieCase{"ReadWithOwnOrigin", "GET", false, {{"Origin", "{origin}"}}, 200, nullptr},
        CookieCase{
            "ReadWithOwnOriginInCapitals", "GET", false, {{"Origin", "{ORIGIN}"}}, 200, nullptr},
        CookieCase{
            "ReadWithOwnReferer", "GET", false, {{"Referer", "{origin}/#/units"}}, 200, nullptr},
        CookieCase{"ReadWithNeither", "GET", false, {}, 403, kNotOwnPage},
        CookieCase{"ReadWithAnotherSitesOrigin",
                   "GET",
                   false,
                   {{"Origin", "http://rebound.example"}},
                   403,
                   nullptr},
        CookieCase{"ReadWithAServerNameNotThisHost",
                   "GET",
                   false,
                   {{"Origin", "http://wall.example"}},
                   403,
                   kNotOwnPage},
        CookieCase{"ReadWithAnotherPort",
                   "GET",
                   false,
                   {{"Origin", "http://127.0.0.1:1"}},
                   403,
                   kNotOwnPage},
        CookieCase{"ReadWithAnotherSitesReferer",
                   "GET",
                   false,
                   {{"Referer", "http://rebound.example/{origin}/"}},
                   403,
                   kNotOwnPage},
        CookieCase{"ReadWithARefererPrefixedByOwnHost",
                   "GET",
                   false,
                   {{"Referer", "{origin}0/"}},
                   403,
                   kNotOwnPage},
        CookieCase{
            "WriteWithoutTheHeader", "POST", false, {{"Origin", "{origin}"}}, 403, kNoHeader},
        CookieCase{"WriteWithAnEmptyHeader",
                   "POST",
                   false,
                   {{"Origin", "{origin}"}, {"X-Requested-With", " "}},
                   403,
                   kNoHeader},
        CookieCase{"WriteWithTheHeader",
                   "POST",
                   false,
                   {{"Origin", "{origin}"}, {"X-Requested-With", "mosaicore-panel"}},
                   200,
                   nullptr},
        CookieCase{"WriteWithTheHeaderFromAnotherSite",
                   "POST",
                   false,
                   {{"Referer", "http://rebound.example/"}, {"X-Requested-With", "x"}},
                   403,
                   kNotOwnPage},
        CookieCase{"ReadOnlyTokensWrite",
                   "POST",
                   true,
                   {{"Origin", "{origin}"}, {"X-Requested-With", "mosaicore-panel"}},
                   403,
                   "the token \"reader\" may only read"}),
    [](const ::testing::TestParamInfo<CookieCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, TheBearerHeaderComesBeforeTheCookie) {
  const QByteArray cookie = cookie_of(kAdmin);
  // A valid cookie does not rescue a wrong bearer token; the bearer header alone is judged.
  EXPECT_EQ(call("GET", "/api/v1/units", {}, "guess", {{"Cookie", cookie}}).status, 401);
  // A bearer request needs no Origin, cookie or not, and has no session to end.
  EXPECT_EQ(call("GET", "/api/v1/units", {}, kReader, {{"Cookie", cookie}}).status, 200);
  const Answer shown = call("GET", "/api/v1/session", {}, kReader);
  EXPECT_EQ(shown.status, 200);
  EXPECT_EQ(shown.json()["token"].toString(), "reader");
  // A bearer request has no session, so "expires" is null.
  EXPECT_TRUE(shown.json()["expires"].isNull());
  EXPECT_EQ(call("DELETE", "/api/v1/session", {}, kAdmin, {{"Cookie", cookie}}).status, 400);
  EXPECT_EQ(with_cookie("GET", "/api/v1/session", cookie).status, 200);
}

TEST_F(SessionTest, SignOutEndsTheSessionAndClosesItsStreamsOnly) {
  const QByteArray cookie = cookie_of(kAdmin);
  QWebSocket by_cookie, by_token, by_other_session;
  ASSERT_TRUE(open_stream(by_cookie, {{"Cookie", cookie}, {"Origin", origin()}}));
  // This stream has both a bearer and the cookie but no Origin. It is admitted by the bearer, so
  // it does not belong to the session.
  ASSERT_TRUE(open_stream(by_token, {{"Authorization", "Bearer " + kAdmin}, {"Cookie", cookie}}));
  // A second session of the same token, whose stream must outlive the first session's sign-out.
  ASSERT_TRUE(open_stream(by_other_session, {{"Cookie", cookie_of(kAdmin)}, {"Origin", origin()}}));

  const Answer answer = with_cookie("DELETE", "/api/v1/session", cookie);
  EXPECT_EQ(answer.status, 204);
  // Max-Age=0 with an empty value tells the browser to drop the cookie.
  EXPECT_EQ(answer.header("Set-Cookie"),
            "mosaicore_session=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
  EXPECT_TRUE(stream_closed(by_cookie));
  EXPECT_EQ(by_cookie.closeReason(), "signed out");
  // Gives the server time in which a wrong close of the other two streams would show up.
  pump_for(100);
  EXPECT_EQ(by_token.state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(by_other_session.state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(with_cookie("GET", "/api/v1/units", cookie).status, 401);
  EXPECT_EQ(store.history.back().text, "signed out");
  EXPECT_EQ(store.history.back().token, "admin");
}

TEST_F(SessionTest, ASessionExpiresAfterTwelveHoursAndClosesItsStream) {
  const QByteArray cookie = cookie_of(kAdmin);
  QWebSocket stream;
  ASSERT_TRUE(open_stream(stream, {{"Cookie", cookie}, {"Origin", origin()}}));
  // One minute before the twelve hours end, the session and its stream still work.
  clock_shift_s = 12 * 3600 - 60;
  EXPECT_EQ(with_cookie("GET", "/api/v1/session", cookie).status, 200);
  EXPECT_EQ(stream.state(), QAbstractSocket::ConnectedState);
  // At exactly 12 × 3600 seconds the session counts as expired.
  clock_shift_s = 12 * 3600;
  const Answer answer = with_cookie("GET", "/api/v1/session", cookie);
  EXPECT_EQ(answer.status, 401);
  EXPECT_EQ(answer.error(), "the session has ended or expired: sign in again");
  EXPECT_TRUE(stream_closed(stream));
  EXPECT_EQ(stream.closeReason(), "the session expired");
}

TEST_F(SessionTest, ASessionWhoseTokenWasRemovedNoLongerWorks) {
  const QByteArray cookie = cookie_of(kAdmin);
  QWebSocket stream;
  ASSERT_TRUE(open_stream(stream, {{"Cookie", cookie}, {"Origin", origin()}}));
  // Removed, then added again under the same name: another token.
  store.tokens.erase(kAdmin);
  // The new token has the same name, "admin", but the session stays refused. A session is bound to
  // the token it signed in with, not to its name.
  store.tokens["another-admin-token"] = {"admin", false,
                                         QDateTime::currentDateTimeUtc().addSecs(1)};
  const Answer answer = with_cookie("GET", "/api/v1/units", cookie);
  EXPECT_EQ(answer.status, 401);
  EXPECT_EQ(answer.error(), "the token of this session was removed: sign in again");
  EXPECT_TRUE(stream_closed(stream));
}

// No request follows the removal, so only the 200 ms sweep can close the admin stream.
TEST_F(SessionSweepTest, ARemovedTokensStreamsCloseWithoutAnotherRequest) {
  QWebSocket admin, reader;
  ASSERT_TRUE(open_with_cookie(admin, cookie_of(kAdmin)));
  const QByteArray reader_cookie = cookie_of(kReader);
  ASSERT_TRUE(open_with_cookie(reader, reader_cookie));
  store.tokens.erase(kAdmin);
  EXPECT_TRUE(stream_closed(admin));
  EXPECT_EQ(admin.closeReason(), "the session's token was removed");
  // Removing one token leaves other tokens' sessions and streams as they were.
  EXPECT_EQ(reader.state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(with_cookie("GET", "/api/v1/units", reader_cookie).status, 200);
}

TEST_F(SessionTest, OneTokensSignInsEndOnlyItsOwnOldestSessions) {
  const QByteArray reader_cookie = cookie_of(kReader);
  const QByteArray first = cookie_of(kAdmin);
  QWebSocket reader, oldest;
  ASSERT_TRUE(open_with_cookie(reader, reader_cookie));
  ASSERT_TRUE(open_with_cookie(oldest, first));
  const QByteArray second = cookie_of(kAdmin);
  // With 302 admin sign-ins, both first and second are ended, so the bound is 300 or fewer per
  // token, and the oldest go first.
  for (int n = 0; n < 300; ++n) ASSERT_EQ(sign_in(kAdmin).status, 200) << n;
  EXPECT_TRUE(stream_closed(oldest));
  EXPECT_EQ(oldest.closeReason(), "too many sessions of this token: the oldest was ended");
  EXPECT_EQ(with_cookie("GET", "/api/v1/units", first).status, 401);
  EXPECT_EQ(with_cookie("GET", "/api/v1/units", second).status, 401);
  // The reader's session is older than every admin session, yet it stays: each token is bounded on
  // its own sessions.
  EXPECT_EQ(reader.state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(with_cookie("GET", "/api/v1/units", reader_cookie).status, 200);
}

TEST_F(SessionTest, SigningInAgainEndsTheSessionTheBrowserStillHolds) {
  const QByteArray old_cookie = cookie_of(kAdmin);
  QWebSocket stream;
  ASSERT_TRUE(open_with_cookie(stream, old_cookie));
  const Answer wrong = call("POST", "/api/v1/session", R"({"token": "guess"})", {},
                            {{"Origin", origin()}, {"Cookie", old_cookie}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(with_cookie("GET", "/api/v1/units", old_cookie).status, 200);
  // Signing in again, even as another token, ends the session whose cookie came with the request.
  const Answer again = call("POST", "/api/v1/session", R"({"token": ")" + kReader + R"("})", {},
                            {{"Origin", origin()}, {"Cookie", old_cookie}});
  ASSERT_EQ(again.status, 200);
  EXPECT_TRUE(stream_closed(stream));
  EXPECT_EQ(stream.closeReason(), "signed in again");
  EXPECT_EQ(with_cookie("GET", "/api/v1/units", old_cookie).status, 401);
  const QByteArray set = again.header("Set-Cookie");
  // The new Set-Cookie is cut as in cookie_of, and its session is admitted.
  EXPECT_EQ(with_cookie("GET", "/api/v1/units", set.left(set.indexOf(';'))).status, 200);
}

TEST_F(SessionTest, TheStreamTakesTheCookieOnlyFromThisServersOwnPages) {
  const QByteArray cookie = cookie_of(kAdmin);
  for (const auto& [origin_header, opens] :
       {std::pair{origin(), true}, std::pair{QByteArray("http://rebound.example"), false},
        std::pair{QByteArray("http://wall.example"), false}, std::pair{QByteArray(), false}}) {
    QWebSocket stream;
    Headers headers{{"Cookie", cookie}};
    // Only a non-empty origin is added, so the last case sends the cookie alone.
    if (!origin_header.isEmpty()) headers += {"Origin", origin_header};
    EXPECT_EQ(open_stream(stream, headers), opens) << origin_header.toStdString();
  }
}

}  // namespace
}  // namespace server_test
