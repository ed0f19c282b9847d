#pragma once
// mosaicore-server's command line: serve (the default) with where to listen, the data
// folder, the names the Host header may give, TLS, the fleet's intervals and how many
// API connections are held; or one of the token subcommands on the same data folder. A
// listening address off loopback needs TLS or --insecure-http spelled out. --log-level
// applies to both. The MQTT options (--mqtt-url and those that go with it) are read by
// server/mqtt. --test-clock-offset is for tests alone: nothing shipped sets it.
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

#include "server/app/Logging.h"
#include "server/mqtt/MqttOptions.h"

namespace server {

struct ServeOptions {
  QHostAddress address = QHostAddress::LocalHost;
  quint16 port = 8420;
  QStringList server_names;
  QString tls_cert, tls_key;  // both or neither
  bool insecure_http = false;
  int discovery_interval_s = 60;
  int poll_interval_s = 30;
  int refresh_interval_s = 300;          // each unit's full status read this often, 5 to 86400
  int max_connections = 1024;            // API connections in all
  int max_connections_per_address = 64;  // from one client address
  qint64 clock_offset_s = 0;        // for tests only: the schedules' and sessions' clock shifted
  std::optional<MqttOptions> mqtt;  // none without --mqtt-url
};

struct TokenCommand {
  enum class Action { Add, List, Remove } action = Action::List;
  QString name;
  bool read_only = false;
};

struct CommandLine {
  QString data;  // the data folder
  LogLevel log_level = LogLevel::Info;
  std::optional<ServeOptions> serve;
  std::optional<TokenCommand> token;
  QString error;        // for standard error; exit code 2
  QString information;  // --help or --version, for standard output; exit code 0
};

// `arguments` without the program's name; `default_data` when --data is not given.
CommandLine read_command_line(const QStringList& arguments, const QString& default_data);

}  // namespace server
