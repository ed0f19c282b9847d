// The service's stop on SIGTERM: a wall write under way is answered and recorded before
// it exits with code 0 (cut after 10 s, saying what had been sent), its streams are
// closed as going away (1001); and its listener opens before the units answer.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSocket>

#include "ServerFixture.h"

namespace {

constexpr int kStopGuardMs = 30000;

// A request sent now and answered later, while the test goes on.
class PendingRequest {
 public:
  PendingRequest(const QString& path, const QString& token, const QByteArray& body) {
    QNetworkRequest request(QUrl(QStringLiteral("http://%1%2").arg(kServerAddress, path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    reply_.reset(network_.post(request, body));
  }
  bool finished() const { return reply_->isFinished(); }
  int status() const { return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
  QJsonObject object() const {
    return QJsonDocument::fromJson(reply_->peek(reply_->bytesAvailable())).object();
  }

 private:
  QNetworkAccessManager network_;
  std::unique_ptr<QNetworkReply> reply_;
};

struct SlowWriteCase {
  const char* name;
  int answer_ms;  // how late each unit answers the write
  int status;     // the write's answer
  bool ok;        // each member's result
};

void PrintTo(const SlowWriteCase& c, std::ostream* os) { *os << c.name; }

class StopDuringAWrite : public ServerTest, public ::testing::WithParamInterface<SlowWriteCase> {};

TEST_P(StopDuringAWrite, TheWriteIsAnsweredAndRecordedAndTheExitCodeIsZero) {
  // Power is the one write a unit may take a minute to answer.
  const QJsonObject slow{{"slow_commands", QJsonObject{{"SPOW", GetParam().answer_ms}}}};
  start_wall({unit_json(0, slow), unit_json(1, slow)});
  ASSERT_EQ(http("PUT", "/api/v1/walls/lobby", admin,
                 json_body({{"units", QJsonArray{unit_mac(0), unit_mac(1)}}}))
                .status,
            200);

  PendingRequest write("/api/v1/walls/lobby/settings", admin,
                       json_body({{"settings", QJsonArray{"power=off"}}}));
  const auto powered_off = [&](int unit) {
    const QStringList lines = received(unit);
    return std::any_of(lines.begin(), lines.end(),
                       [](const QString& line) { return line.startsWith("SPOW"); });
  };
  ASSERT_TRUE(eventually([&] { return powered_off(0) && powered_off(1); }));
  server.request_stop();

  ASSERT_TRUE(eventually([&] { return write.finished(); }, kStopGuardMs));
  EXPECT_EQ(write.status(), GetParam().status);
  const QJsonArray results = write.object().value("results").toArray();
  ASSERT_EQ(results.size(), 2);
  for (int unit = 0; unit < 2; ++unit) {
    const QJsonObject result = unit_in(results, unit_mac(unit));
    EXPECT_EQ(result.value("ok").toBool(), GetParam().ok) << unit;
    const QJsonArray sent = result.value("sent").toArray();
    ASSERT_EQ(sent.size(), 1) << unit;
    EXPECT_TRUE(received(unit).contains(sent[0].toString())) << unit;
  }
  ASSERT_TRUE(eventually([&] { return !server.running(); }, kStopGuardMs));
  EXPECT_EQ(server.exit_code(), 0) << server.error_output().constData();

  // The next run finds the write's event for each member.
  ASSERT_TRUE(server.start());
  const QJsonArray events = get("/api/v1/events?kind=write&order=newest").array();
  for (int unit = 0; unit < 2; ++unit) {
    bool found = false;
    for (const QJsonValue& event : events) {
      const QJsonObject object = event.toObject();
      found = found ||
              (object.value("mac").toString().compare(unit_mac(unit), Qt::CaseInsensitive) == 0 &&
               object.value("text").toString().contains("power=off"));
    }
    EXPECT_TRUE(found) << unit;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Server, StopDuringAWrite,
    ::testing::Values(SlowWriteCase{"UnitsAnsweringWithinTheLimit", 3000, 200, true},
                      // Past the 10 s limit the links are cut: sent, but not answered.
                      SlowWriteCase{"UnitsAnsweringPastTheLimit", 40000, 502, false}),
    [](const ::testing::TestParamInfo<SlowWriteCase>& info) {
      return std::string(info.param.name);
    });

class Stop : public ServerTest {};

TEST_F(Stop, StreamsAreClosedAsGoingAway) {
  start_wall({unit_json(0)});
  QWebSocket socket;
  socket.open(QUrl(QStringLiteral("ws://%1/api/v1/stream?token=%2").arg(kServerAddress, admin)));
  ASSERT_TRUE(eventually([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  server.request_stop();
  ASSERT_TRUE(eventually([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                         kStopGuardMs));
  EXPECT_EQ(socket.closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
  ASSERT_TRUE(eventually([&] { return !server.running(); }, kStopGuardMs));
  EXPECT_EQ(server.exit_code(), 0) << server.error_output().constData();
}

TEST_F(Stop, HealthIsAnsweredWhileTheUnitsAreStillBeingReached) {
  // Each unit takes its link but answers 20 s late: none comes online meanwhile.
  wallsim = std::make_unique<Wallsim>(QJsonArray{unit_json(0, {{"reply_delay_ms_tcp", 20000}}),
                                                 unit_json(1, {{"reply_delay_ms_tcp", 20000}})});
  ASSERT_TRUE(wallsim->ready());
  ASSERT_TRUE(server.start());
  const HttpReply health = http("GET", "/healthz", {});
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.object().value("online").toInt(), 0);
  // And the units are being reached: their links are open.
  EXPECT_TRUE(eventually([&] { return !wallsim->texts(0, "tcp-rx").isEmpty(); }));
  EXPECT_EQ(http("GET", "/healthz", {}).status, 200);
}

}  // namespace
