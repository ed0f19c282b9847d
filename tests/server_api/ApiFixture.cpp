/*
 * Brings up the API server for each test on a fake store and fleet, then drives it as a client
 * would: through a cookie-less HTTP client, a raw TCP socket or a stream socket, each call pumping
 * the event loop until its condition holds. SetUp fills the store and fleet before the server is
 * built from them. It also reads the fields a derived fixture sets in its constructor, so those
 * must be set before SetUp runs. Answer keeps the status, body and headers, so a test can read
 * them after the reply is deleted.
 */
#include "ApiFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QWebSocket>

#include "EventPump.h"

namespace server_test {

// A body that is not an array gives its object; a body that does not parse gives an empty object,
// so error() on it is an empty string.
QJsonValue Answer::json() const {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Header names compare without case, the first match wins, and an absent header gives an empty
// array.
QByteArray Answer::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

void ApiTest::SetUp() {
  store.tokens[kAdmin] = {"admin", false, QDateTime::currentDateTimeUtc()};
  store.tokens[kReader] = {"reader", true, QDateTime::currentDateTimeUtc()};
  for (int n = 1; n <= 3; ++n) {
    fleet.states.push_back(unit_number(n));
    store.stored.push_back({unit_number(n).mac, unit_number(n).address});
  }
  // Port 0 lets the system choose a free port. The clock lambda reads clock_shift_s on each call,
  // so a test may shift time after SetUp.
  server = std::make_unique<server::ApiServer>(
      store, fleet,
      server::ApiServer::Options{
          QHostAddress::LocalHost,
          0,
          {"wall.example"},
          [this] { return QDateTime::currentDateTimeUtc().addSecs(clock_shift_s); },
          session_token_check,
          connection_rules,
          stream_limits});
  QString error;
  port = server->start(nullptr, error);
  ASSERT_NE(port, 0) << error.toStdString();
}

QString ApiTest::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

Answer ApiTest::call(const QByteArray& method, const QString& path, const QByteArray& body,
                     const QByteArray& token, const Headers& headers) {
  QNetworkRequest request(QUrl(base() + path));
  if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token);
  if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  // Manual control makes the manager neither send nor store cookies.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  QNetworkReply* reply = client.sendCustomRequest(request, method, body);
  pump_until([reply] { return reply->isFinished(); });
  Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll(), reply->rawHeaderPairs()};
  reply->deleteLater();
  return answer;
}

QByteArray ApiTest::raw(const QByteArray& request,
                        const std::function<bool(const QByteArray&)>& done) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  pump_until([&] { return socket.state() == QAbstractSocket::ConnectedState; });
  socket.write(request);
  QByteArray received;
  pump_until([&] {
    received += socket.readAll();
    return done(received) || socket.state() == QAbstractSocket::UnconnectedState;
  });
  // A last readAll picks up bytes that came after the final check of the wait.
  return received + socket.readAll();
}

bool ApiTest::connect_stream(QWebSocket& socket, const QNetworkRequest& request) {
  socket.open(request);
  pump_until([&] {
    return socket.state() == QAbstractSocket::ConnectedState ||
           socket.state() == QAbstractSocket::UnconnectedState;
  });
  return socket.state() == QAbstractSocket::ConnectedState;
}

bool ApiTest::stream_closed(QWebSocket& socket) {
  return pump_until([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
}

}  // namespace server_test
