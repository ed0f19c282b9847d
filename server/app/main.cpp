// mosaicore-server: keeps every unit of the LAN connected and offers their state and
// settings over HTTP and WebSocket; or, with `token`, manages the API's tokens.
#include <QCoreApplication>
#include <QDir>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTextStream>
#include <optional>

#include "server/app/Backends.h"
#include "server/app/CommandLine.h"
#include "server/app/Service.h"
#include "server/app/TlsFiles.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("mosaicore");
  QCoreApplication::setApplicationName("mosaicore-server");
  QTextStream out(stdout), err(stderr);

  // The data stay on this machine, never in a roaming profile that Windows copies at each
  // sign-in: %LOCALAPPDATA%\mosaicore\mosaicore-server on Windows,
  // ~/.local/share/mosaicore/mosaicore-server on Linux.
  const server::CommandLine line = server::read_command_line(
      app.arguments().mid(1), QDir::toNativeSeparators(QStandardPaths::writableLocation(
                                  QStandardPaths::AppLocalDataLocation)));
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
    tls = server::tls_configuration(line.serve->tls_cert, line.serve->tls_key, error);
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
  const qint64 offset = serve.clock_offset_s;
  server::Service service(backends->store(), fleet,
                          {serve.address, serve.port, serve.server_names,
                           [offset] { return QDateTime::currentDateTimeUtc().addSecs(offset); }});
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
