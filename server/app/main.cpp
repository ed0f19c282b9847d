// mosaicore-server: keeps every unit of the LAN connected and offers their state and
// settings over HTTP and WebSocket; or, with `token`, manages the API's tokens.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <optional>

#include "server/app/Backends.h"
#include "server/app/CommandLine.h"
#include "server/app/Service.h"

namespace {

// The TLS configuration of the two PEM files, or nothing with `error`.
std::optional<QSslConfiguration> tls_of(const QString& cert_file, const QString& key_file,
                                        QString& error) {
  QFile cert(cert_file), key(key_file);
  if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read %1").arg(cert.isOpen() ? key_file : cert_file);
    return std::nullopt;
  }
  const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&cert, QSsl::Pem);
  const QByteArray pem = key.readAll();
  QSslKey private_key(pem, QSsl::Rsa, QSsl::Pem);
  if (private_key.isNull()) private_key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
  if (chain.isEmpty() || private_key.isNull()) {
    error = QStringLiteral("%1 and %2 must hold a PEM certificate and its private key")
                .arg(cert_file, key_file);
    return std::nullopt;
  }
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificateChain(chain);
  tls.setPrivateKey(private_key);
  return tls;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("mosaicore");
  QCoreApplication::setApplicationName("mosaicore-server");
  QTextStream out(stdout), err(stderr);

  const server::CommandLine line = server::read_command_line(
      app.arguments().mid(1), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  if (!line.information.isEmpty()) {
    out << line.information << Qt::endl;
    return 0;
  }
  if (!line.error.isEmpty()) {
    err << "mosaicore-server: " << line.error << Qt::endl;
    return 2;
  }
  std::optional<QSslConfiguration> tls;
  QString error;
  if (line.serve && !line.serve->tls_cert.isEmpty()) {
    tls = tls_of(line.serve->tls_cert, line.serve->tls_key, error);
    if (!tls) {
      err << "mosaicore-server: " << error << Qt::endl;
      return 2;
    }
  }
  if (!QDir().mkpath(line.data)) {
    err << "mosaicore-server: cannot create the data folder " << line.data << Qt::endl;
    return 1;
  }
  const std::unique_ptr<server::Backends> backends = server::Backends::open(line.data, error);
  if (!backends) {
    err << "mosaicore-server: " << error << Qt::endl;
    return 1;
  }
  if (line.token) return server::run_token_command(backends->tokens(), *line.token, out, err);

  const server::ServeOptions& serve = *line.serve;
  server::FleetAccess& fleet =
      backends->start_fleet(serve.discovery_interval_s, serve.poll_interval_s);
  server::Service service(backends->store(), fleet,
                          {serve.address, serve.port, serve.server_names});
  const quint16 port = service.start(tls ? &*tls : nullptr, error);
  if (port == 0) {
    err << "mosaicore-server: " << error << Qt::endl;
    return 1;
  }
  err << "mosaicore-server: listening on " << (tls ? "https://" : "http://")
      << (serve.address.protocol() == QAbstractSocket::IPv6Protocol
              ? "[" + serve.address.toString() + "]"
              : serve.address.toString())
      << ':' << port << ", data in " << QDir::toNativeSeparators(line.data) << Qt::endl;
  return app.exec();
}
