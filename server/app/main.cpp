// mosaicore-server: keeps every unit of the LAN connected and offers their state and
// settings over HTTP and WebSocket; or, with `token`, manages the API's tokens. It listens
// before the first link opens, and stops cleanly on SIGTERM or SIGINT (see CleanStop).
#include <QCoreApplication>
#include <QDir>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <optional>

#include "StopSignals.h"
#include "server/app/Backends.h"
#include "server/app/CleanStop.h"
#include "server/app/CommandLine.h"
#include "server/app/DataFolderLock.h"
#include "server/app/Logging.h"
#include "server/app/Service.h"
#include "server/app/TlsFiles.h"
#include "server/app/TokenCommands.h"
#ifdef Q_OS_LINUX
#include "server/eventloop/EpollDispatcher.h"
#endif

int main(int argc, char** argv) {
#ifdef Q_OS_LINUX
  // A wake-up costs the sockets that are ready, not every unit's (see EpollDispatcher).
  QCoreApplication::setEventDispatcher(new server::EpollDispatcher);
#endif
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
  server::start_logging(line.log_level);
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
  // Made before everything it must outlive: on Windows the console's close ends the
  // process as soon as this is gone, so the store and the lock must be closed by then.
  std::optional<common::StopSignals> stop_signals;
  if (line.serve) stop_signals.emplace();
  // Only the serving process holds the folder: a token subcommand runs beside it.
  std::unique_ptr<server::DataFolderLock> lock;
  if (line.serve && !(lock = server::DataFolderLock::take(line.data, error))) {
    err << "mosaicore-server: " << error << Qt::endl;
    return 1;
  }
  const std::unique_ptr<server::Backends> backends = server::Backends::open(line.data, error);
  if (!backends) {
    err << "mosaicore-server: " << error << Qt::endl;
    return 1;
  }
  if (line.token) return server::run_token_command(backends->tokens(), *line.token, out, err);

  const server::ServeOptions& serve = *line.serve;
  server::FleetAccess& fleet = backends->make_fleet(
      serve.discovery_interval_s, serve.poll_interval_s, serve.refresh_interval_s);
  const qint64 offset = serve.clock_offset_s;
  server::ApiServer::Options api{serve.address, serve.port, serve.server_names, [offset] {
                                   return QDateTime::currentDateTimeUtc().addSecs(offset);
                                 }};
  api.connections.total = serve.max_connections;
  api.connections.per_address = serve.max_connections_per_address;
  server::Service service(backends->store(), fleet, api);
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
  // From the event loop, which answers /healthz from now on.
  QTimer::singleShot(0, &app, [&backends] { backends->start_fleet(); });
  server::CleanStop clean_stop(service, [&backends] { backends->stop_fleet(); });
  QObject::connect(&*stop_signals, &common::StopSignals::stop_requested, &clean_stop,
                   &server::CleanStop::begin);
  return app.exec();
}
