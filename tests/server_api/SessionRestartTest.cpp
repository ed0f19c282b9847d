// Sessions across a restart of the server (a new ApiServer on the same store): a live
// session goes on with its cookie and its expiry; one signed out, expired, or whose token
// was removed (or made again under its name) stays ended. The store keeps only the id's
// hash. The session's document names the server's time zone.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTimeZone>

#include "ApiFixture.h"
#include "server/api/access/Sessions.h"

namespace server_test {
namespace {

class SessionRestart;

struct RestartCase {
  const char* name;
  std::function<void(SessionRestart&, const QByteArray& cookie)> before;  // the restart
  int status;  // of a request with the cookie after it
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class SessionRestart : public ApiTest, public ::testing::WithParamInterface<RestartCase> {
 public:
  QByteArray origin() const { return base().toLatin1(); }
  Answer with_cookie(const QByteArray& method, const QString& path, const QByteArray& cookie) {
    return call(method, path, {}, {},
                {{"Cookie", cookie}, {"Origin", origin()}, {"X-Requested-With", "panel"}});
  }
  // The server stops and starts again on the same store.
  void restart() {
    server.reset();
    server::ApiServer::Options options;
    options.port = 0;
    options.clock = [this] { return QDateTime::currentDateTimeUtc().addSecs(clock_shift_s); };
    server = std::make_unique<server::ApiServer>(store, fleet, options);
    QString error;
    port = server->start(nullptr, error);
    ASSERT_NE(port, 0) << error.toStdString();
  }
  void shift_clock(qint64 seconds) { clock_shift_s = seconds; }
  FakeStore& stored() { return store; }
};

TEST_P(SessionRestart, KeepsALiveSessionAndNoEndedOne) {
  const RestartCase& c = GetParam();
  const Answer signed_in = call("POST", "/api/v1/session", R"({"token": ")" + kAdmin + R"("})", {},
                                {{"Origin", origin()}});
  ASSERT_EQ(signed_in.status, 200);
  const QByteArray set = signed_in.header("Set-Cookie");
  const QByteArray cookie = set.left(set.indexOf(';'));
  const QByteArray id = cookie.mid(cookie.indexOf('=') + 1);
  ASSERT_EQ(store.session_list.size(), 1u);
  EXPECT_EQ(store.session_list[0].key, server::Sessions::key_of(id));
  EXPECT_NE(store.session_list[0].key, id);

  c.before(*this, cookie);
  restart();
  const Answer after = with_cookie("GET", "/api/v1/session", cookie);
  EXPECT_EQ(after.status, c.status) << after.body.toStdString();
  if (c.status == 200) {
    EXPECT_EQ(after.json()["token"], "admin");
    EXPECT_EQ(after.json()["expires"], signed_in.json()["expires"]);
    EXPECT_EQ(store.session_list.size(), 1u);
  } else {
    EXPECT_TRUE(store.session_list.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Api, SessionRestart,
    ::testing::Values(
        RestartCase{"Live", [](SessionRestart&, const QByteArray&) {}, 200},
        RestartCase{"SignedOut",
                    [](SessionRestart& test, const QByteArray& cookie) {
                      ASSERT_EQ(test.with_cookie("DELETE", "/api/v1/session", cookie).status, 204);
                    },
                    401},
        RestartCase{"ExpiredWhileDown",
                    [](SessionRestart& test, const QByteArray&) { test.shift_clock(12 * 3600); },
                    401},
        RestartCase{
            "TokenRemovedWhileDown",
            [](SessionRestart& test, const QByteArray&) { test.stored().tokens.erase(kAdmin); },
            401},
        RestartCase{"TokenMadeAgainUnderItsName",
                    [](SessionRestart& test, const QByteArray&) {
                      test.stored().tokens.erase(kAdmin);
                      test.stored().tokens["another-admin-token"] = {
                          "admin", false, QDateTime::currentDateTimeUtc().addSecs(5)};
                    },
                    401}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiTest, TheSessionNamesTheServersTimeZone) {
  const Answer answer = call("GET", "/api/v1/session");
  ASSERT_EQ(answer.status, 200);
  const QTimeZone zone = QTimeZone::systemTimeZone();
  EXPECT_EQ(answer.json()["time_zone"], QString::fromUtf8(zone.id()));
  EXPECT_EQ(answer.json()["utc_offset_s"],
            zone.offsetFromUtc(QDateTime::currentDateTimeUtc().addSecs(clock_shift_s)));
}

}  // namespace
}  // namespace server_test
