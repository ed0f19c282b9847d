#pragma once
// How mosaicore-server reaches its site's MQTT broker and what it offers there, as the
// command line gives it: the broker's URL, TLS files, the user and the file that holds
// the password (never the password itself), the site's name in the topics, Home
// Assistant's discovery prefix and switch, read-only mode, the pace of messages and
// how old a command may be. The options are added to the server's parser and read back
// here, so that the command line knows nothing of MQTT but these two calls.
#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace server {

struct MqttOptions {
  QString host;
  quint16 port = 1883;
  bool tls = false;  // mqtts://: the broker's certificate and name verified
  QString ca_file, cert_file, key_file;
  QString user, password_file;
  QString client_id;  // empty: mosaicore-<site>
  QString site = QStringLiteral("main");
  QString ha_prefix = QStringLiteral("homeassistant");
  bool ha_discovery = true;
  bool read_only = false;    // publishes, takes no commands
  int max_rate = 200;        // messages a second, at most
  int command_max_age = 30;  // seconds; a command carrying an older time is refused
};

// Adds --mqtt-url and the options that go with it.
void add_mqtt_options(QCommandLineParser& parser);
// The options given; nothing without --mqtt-url. `error` says what is wrong, if anything.
std::optional<MqttOptions> read_mqtt_options(const QCommandLineParser& parser, QString& error);

}  // namespace server
