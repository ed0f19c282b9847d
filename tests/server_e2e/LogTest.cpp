// The service's log at its most talkative: every way a token, a session id or a cookie
// reaches it, right and wrong, and none of them is ever written.
#include <QWebSocket>

#include "ServerFixture.h"

namespace {

class Logs : public ServerTest {
 protected:
  // True once the stream with that query is open.
  static bool stream_opens(QWebSocket& socket, const QString& query) {
    socket.open(QUrl(QStringLiteral("ws://%1/api/v1/stream%2").arg(kServerAddress, query)));
    return eventually([&] {
             return socket.state() != QAbstractSocket::ConnectingState &&
                    socket.state() != QAbstractSocket::HostLookupState;
           }) &&
           socket.state() == QAbstractSocket::ConnectedState;
  }
};

TEST_F(Logs, NoTokenSessionIdOrCookieIsEverLogged) {
  start_wall({unit_json(0)}, {"--log-level", "debug"});
  const QByteArray origin = "http://" + kServerAddress.toLatin1();
  const QString wrong = QStringLiteral("wrong-token-5f1c9e27a4");

  const HttpReply signed_in =
      http("POST", "/api/v1/session", {}, json_body({{"token", admin}}), {{"Origin", origin}});
  ASSERT_EQ(signed_in.status, 200);
  const QByteArray cookie = signed_in.header("set-cookie").split(';').first();
  const QByteArray session_id = cookie.mid(cookie.indexOf('=') + 1);
  ASSERT_GE(session_id.size(), 16);
  EXPECT_EQ(http("GET", "/api/v1/units", {}, {}, {{"Cookie", cookie}, {"Origin", origin}}).status,
            200);
  EXPECT_EQ(http("GET", "/api/v1/units", reader).status, 200);
  EXPECT_EQ(http("GET", "/api/v1/units", wrong).status, 401);
  EXPECT_EQ(http("POST", "/api/v1/session", {}, json_body({{"token", wrong}}), {{"Origin", origin}})
                .status,
            401);
  QWebSocket admitted, refused;
  EXPECT_TRUE(stream_opens(admitted, "?token=" + admin));
  EXPECT_FALSE(stream_opens(refused, "?token=" + wrong + "-stream"));
  server.stop();

  const QByteArray log = server.error_output();
  // The requests were logged, so that their absence below means something.
  EXPECT_TRUE(log.contains("debug: mosaicore.api: 200 GET /api/v1/units from 127.0.0.1"))
      << log.constData();
  EXPECT_TRUE(log.contains("info: mosaicore.api: 401 GET /api/v1/units from 127.0.0.1"))
      << log.constData();
  EXPECT_TRUE(log.contains("/api/v1/stream from")) << log.constData();
  EXPECT_TRUE(log.contains("info: mosaicore.fleet: " + unit_mac(0).toLatin1())) << log.constData();
  for (const QByteArray& secret :
       {admin.toLatin1(), reader.toLatin1(), session_id, wrong.toLatin1()})
    EXPECT_FALSE(log.contains(secret)) << secret.constData() << " in:\n" << log.constData();
}

}  // namespace
