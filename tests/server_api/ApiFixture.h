#pragma once
// The API server on a free loopback port, on a fake store and fleet, with two tokens
// ("admin" may write, "reader" may only read) and three units, its clock shifted as a test
// asks; and an HTTP client that waits in the event loop for each answer and keeps no
// cookies (a test sends the ones it means to).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPair>
#include <chrono>
#include <memory>

#include "Fakes.h"
#include "server/api/ApiServer.h"

class QWebSocket;

namespace server_test {

inline const QByteArray kAdmin = "admin-token-0123456789";
inline const QByteArray kReader = "reader-token-0123456789";

struct Answer {
  int status = 0;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  QJsonValue json() const;
  QByteArray header(const QByteArray& name) const;
  QString error() const { return json()["error"].toString(); }
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // A request with `token` as bearer (none when empty); `headers` are set as given.
  Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {},
              const QByteArray& token = kAdmin, const Headers& headers = {});
  // Bytes written on a plain TCP link, and what comes back until the server closes it
  // or `done` holds for what has come.
  QByteArray raw(const QByteArray& request, const std::function<bool(const QByteArray&)>& done);
  QString base() const;
  // Opens `socket` on the stream with `request`; true once it is connected.
  bool connect_stream(QWebSocket& socket, const QNetworkRequest& request);
  // True once `socket` has been closed, by either side.
  bool stream_closed(QWebSocket& socket);

  qint64 clock_shift_s = 0;  // the server's clock stands this far ahead of the real one
  // How often the server looks for the live sessions' removed tokens (set before SetUp).
  std::chrono::milliseconds session_token_check = server::SessionController::kTokenCheck;
  // How many connections, and for how long (set before SetUp).
  server::ConnectionRules connection_rules;
  server::StreamLimits stream_limits;  // the streams' pings and bound (set before SetUp)

  FakeStore store;
  FakeFleet fleet;
  std::unique_ptr<server::ApiServer> server;
  quint16 port = 0;
  QNetworkAccessManager client;
};

}  // namespace server_test
