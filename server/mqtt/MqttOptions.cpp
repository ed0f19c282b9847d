/*
 * Declares the --mqtt-* and --ha-* command-line options and turns their values into MqttOptions.
 * Without --mqtt-url, MQTT stays off and nullopt is returned, with an error only when another of
 * these options was given anyway. Otherwise the values are read and then checked in a fixed
 * else-if chain: the first failing check sets the one error and the rest are skipped. Only when
 * every check passes are the discovery switch and the default client id filled in.
 */
#include "server/mqtt/MqttOptions.h"

#include <QRegularExpression>
#include <QUrl>

#include "server/mqtt/MqttClient.h"

namespace server {

namespace {

// These bound --mqtt-max-rate and --mqtt-command-max-age; 86400 seconds is one day.
constexpr int kMostRate = 100000;
constexpr int kLongestAge = 86400;
// The longest site name and Home Assistant prefix; a client id may be twice as long, 128.
constexpr qsizetype kLongestName = 64;

// A whole number from 1 up to `most`.
bool read_whole(const QString& text, int most, int& value) {
  bool number = false;
  const int read = text.toInt(&number);
  // toInt fails on text that is not a whole number, so "abc", "2.5" and "0", and "100001" when
  // most is 100000, are all refused and leave value as it was.
  if (!number || read < 1 || read > most) return false;
  value = read;
  return true;
}

// Letters, digits, "_" and "-": safe in a topic level and in an entity's id.
bool is_topic_name(const QString& name) {
  // The + needs at least one character, so an empty name fails, as does one over 64 characters.
  static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]+$"));
  return name.size() <= kLongestName && allowed.match(name).hasMatch();
}

// mqtt://HOST[:PORT] or mqtts://HOST[:PORT], nothing else in it.
bool read_url(const QString& text, MqttOptions& options) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme();
  // A user name or password in the URL, any path beyond a lone "/", a query or a fragment is
  // refused; credentials come only from their own options.
  if (!url.isValid() || (scheme != QLatin1String("mqtt") && scheme != QLatin1String("mqtts")) ||
      url.host().isEmpty() || !url.userInfo().isEmpty() ||
      !(url.path().isEmpty() || url.path() == "/") || url.hasQuery() || url.hasFragment())
    return false;
  options.tls = scheme == QLatin1String("mqtts");
  options.host = url.host();
  options.port = quint16(url.port(options.tls ? 8883 : 1883));
  return url.port() != 0;
}

}  // namespace

void add_mqtt_options(QCommandLineParser& parser) {
  parser.addOptions({
      {"mqtt-url",
       "Publish to and take commands from this MQTT broker: mqtt://HOST:PORT or "
       "mqtts://HOST:PORT (the broker's name verified).",
       "url"},
      {"mqtt-ca", "mqtts: the certificate authority of the broker (PEM; default the system's).",
       "file"},
      {"mqtt-cert", "mqtts: this server's client certificate (PEM).", "file"},
      {"mqtt-key", "mqtts: the client certificate's private key (PEM).", "file"},
      {"mqtt-user", "The user name at the broker.", "name"},
      {"mqtt-password-file", "The file whose first line is the broker password.", "file"},
      {"mqtt-client-id", "The client id at the broker (default mosaicore-SITE).", "id"},
      {"mqtt-site", "This site's name in the topics: letters, digits, _ and - (main).", "name"},
      {"ha-prefix", "Home Assistant's discovery prefix (homeassistant).", "prefix"},
      {"ha-discovery", "Publish Home Assistant discovery: on or off (on).", "on|off"},
      {"mqtt-readonly", "Publish only; take no commands from the broker."},
      {"mqtt-max-rate", "Messages published a second, at most (200).", "count"},
      {"mqtt-command-max-age", "Refuse a command whose time is older than this many seconds (30).",
       "seconds"},
  });
}

std::optional<MqttOptions> read_mqtt_options(const QCommandLineParser& parser, QString& error) {
  MqttOptions options;
  const QStringList others = {"mqtt-ca",       "mqtt-cert",          "mqtt-key",
                              "mqtt-user",     "mqtt-password-file", "mqtt-client-id",
                              "mqtt-site",     "ha-prefix",          "ha-discovery",
                              "mqtt-readonly", "mqtt-max-rate",      "mqtt-command-max-age"};
  if (!parser.isSet("mqtt-url")) {
    // Each option given without the URL overwrites error, so the message names the last one in
    // this list that was set.
    for (const QString& name : others)
      if (parser.isSet(name)) error = QStringLiteral("--%1 needs --mqtt-url").arg(name);
    return std::nullopt;
  }
  options.ca_file = parser.value("mqtt-ca");
  options.cert_file = parser.value("mqtt-cert");
  options.key_file = parser.value("mqtt-key");
  options.user = parser.value("mqtt-user");
  options.password_file = parser.value("mqtt-password-file");
  options.client_id = parser.value("mqtt-client-id");
  options.read_only = parser.isSet("mqtt-readonly");
  // Site and prefix are replaced only when given; otherwise the values MqttOptions starts with
  // stay, as they do for an unset rate or command age.
  if (parser.isSet("mqtt-site")) options.site = parser.value("mqtt-site");
  if (parser.isSet("ha-prefix")) options.ha_prefix = parser.value("ha-prefix");
  // An unset option gives an empty value here, which counts as on further down.
  const QString discovery = parser.value("ha-discovery");
  if (!read_url(parser.value("mqtt-url"), options)) {
    error = QStringLiteral("--mqtt-url must be mqtt://HOST:PORT or mqtts://HOST:PORT: \"%1\"")
                .arg(parser.value("mqtt-url").left(80));
  } else if (options.tls && !MqttClient::library_has_tls()) {
    error = QStringLiteral(
        "--mqtt-url: mqtts:// is not available in this build, whose MQTT "
        "library has no TLS (mqtt:// works, on a trusted network)");
  } else if (!options.tls && !(options.ca_file + options.cert_file + options.key_file).isEmpty()) {
    error = QStringLiteral("--mqtt-ca, --mqtt-cert and --mqtt-key need an mqtts:// URL");
  } else if (options.cert_file.isEmpty() != options.key_file.isEmpty()) {
    error = QStringLiteral("--mqtt-cert and --mqtt-key go together");
  } else if (!options.cert_file.isEmpty() && options.ca_file.isEmpty()) {
    // The library takes a client certificate only together with a CA file of its own.
    error = QStringLiteral(
        "--mqtt-cert and --mqtt-key need --mqtt-ca, the broker's certificate authority");
  } else if (!options.password_file.isEmpty() && options.user.isEmpty()) {
    error = QStringLiteral("--mqtt-password-file needs --mqtt-user");
  } else if (!is_topic_name(options.site)) {
    error = QStringLiteral("--mqtt-site must be 1 to %1 letters, digits, _ or -").arg(kLongestName);
  } else if (options.ha_prefix.isEmpty() || options.ha_prefix.size() > kLongestName ||
             options.ha_prefix.contains(QRegularExpression(QStringLiteral("[#+\\s]")))) {
    // The prefix may hold "/" for several levels, but not the MQTT wildcards # and + or
    // whitespace.
    error = QStringLiteral("--ha-prefix must be 1 to %1 characters without #, + or spaces")
                .arg(kLongestName);
  } else if (parser.isSet("ha-discovery") && discovery != QLatin1String("on") &&
             discovery != QLatin1String("off")) {
    error = QStringLiteral("--ha-discovery must be on or off");
  } else if (parser.isSet("mqtt-max-rate") &&
             !read_whole(parser.value("mqtt-max-rate"), kMostRate, options.max_rate)) {
    error = QStringLiteral("--mqtt-max-rate must be a whole number from 1 to %1").arg(kMostRate);
  } else if (parser.isSet("mqtt-command-max-age") &&
             !read_whole(parser.value("mqtt-command-max-age"), kLongestAge,
                         options.command_max_age)) {
    error = QStringLiteral("--mqtt-command-max-age must be whole seconds from 1 to %1")
                .arg(kLongestAge);
  } else if (options.client_id.size() > kLongestName * 2) {
    // This is checked before the default is filled in; the default, "mosaicore-" plus a site of at
    // most 64 characters, is at most 74 characters and so always fits.
    error = QStringLiteral("--mqtt-client-id is longer than %1 characters").arg(kLongestName * 2);
  }
  // Options already filled in are discarded on any error.
  if (!error.isEmpty()) return std::nullopt;
  // Anything but off turns discovery on; by this point the value is empty, on or off.
  options.ha_discovery = discovery != QLatin1String("off");
  if (options.client_id.isEmpty()) options.client_id = QStringLiteral("mosaicore-") + options.site;
  return options;
}

}  // namespace server
