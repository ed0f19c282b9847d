// The API over TLS with the files --tls-cert and --tls-key name (a self-signed
// certificate for 127.0.0.1 in tls/, which the client trusts), the body limit included,
// and the session cookie marked Secure.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>

#include "EventPump.h"
#include "Fakes.h"
#include "server/api/ApiServer.h"
#include "server/app/TlsFiles.h"

namespace server_test {
namespace {

// Port 0 lets the system choose a free port. `start` returns the port it got, and 0 on failure,
// with the reason in `error`.
TEST(Tls, ServesHttpsWithTheGivenCertificateAndKey) {
  QString error;
  // TLS_DIR is a string literal, so it joins with the file names at compile time.
  const auto tls = server::tls_configuration(TLS_DIR "/cert.pem", TLS_DIR "/key.pem", error);
  ASSERT_TRUE(tls) << error.toStdString();
  FakeStore store;
  FakeFleet fleet;
  server::ApiServer server(store, fleet, {QHostAddress::LocalHost, 0, {}});
  const quint16 port = server.start(&*tls, error);
  ASSERT_NE(port, 0) << error.toStdString();

  store.tokens["admin-token"] = {"admin", false, QDateTime::currentDateTimeUtc()};

  QNetworkAccessManager client;
  QByteArray cookie;
  // Each call trusts only the test certificate as its CA and sends the server's own https origin
  // as Origin. `cookie` is overwritten by every call, so it holds the Set-Cookie of the latest
  // reply.
  const auto answer = [&](const QByteArray& method, const QString& path, const QByteArray& body) {
    const QString origin = QStringLiteral("https://127.0.0.1:%1").arg(port);
    QNetworkRequest request(QUrl(origin + path));
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.setCaCertificates(QSslCertificate::fromPath(TLS_DIR "/cert.pem"));
    request.setSslConfiguration(trust);
    request.setRawHeader("Origin", origin.toLatin1());
    QNetworkReply* reply = client.sendCustomRequest(request, method, body);
    pump_until([reply] { return reply->isFinished(); });
    // The status is 0 when no HTTP answer came, for example when the TLS handshake failed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    cookie = reply->rawHeader("Set-Cookie");
    reply->deleteLater();
    return status;
  };
  EXPECT_EQ(answer("GET", "/healthz", {}), 200);
  // 1,100,000 bytes is more than one mebibyte (1,048,576), so the body limit answers 413 over TLS
  // as it does over plain HTTP.
  EXPECT_EQ(answer("POST", "/healthz", QByteArray(1100000, ' ')), 413);
  EXPECT_EQ(answer("POST", "/api/v1/session", R"({"token": "admin-token"})"), 200);
  EXPECT_TRUE(cookie.endsWith("; HttpOnly; SameSite=Strict; Max-Age=43200; Secure"))
      << cookie.toStdString();
}

TEST(Tls, RefusesFilesWithoutACertificateAndKey) {
  QString error;
  // Certificate and key are swapped, so the error names both files in the order they were given.
  EXPECT_FALSE(server::tls_configuration(TLS_DIR "/key.pem", TLS_DIR "/cert.pem", error));
  EXPECT_EQ(error, TLS_DIR "/key.pem and " TLS_DIR
                           "/cert.pem must hold a PEM certificate and its private key");
  // `error` is reused; a file that cannot be read gives its own message, naming that file alone.
  EXPECT_FALSE(server::tls_configuration(TLS_DIR "/none.pem", TLS_DIR "/key.pem", error));
  EXPECT_EQ(error, "cannot read " TLS_DIR "/none.pem");
}

}  // namespace
}  // namespace server_test
