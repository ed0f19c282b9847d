/*
 * Turns the arguments into a CommandLine that carries just one outcome: help or version text, an
 * error, a token subcommand, or the options to serve. QCommandLineParser handles the syntax, and
 * the small readers below check each value's range. They write into ServeOptions only on success,
 * so a default stays when an option is absent. The data folder and log level are read for every
 * outcome, then positional words choose the token path. Otherwise the serve options are checked in
 * a fixed order and the first failure becomes the only error.
 */
#include "server/app/CommandLine.h"

#include <QCommandLineParser>

namespace server {

namespace {

// Ten years of 366 days, 10 × 366 × 86400 = 316,224,000 seconds, is the inclusive bound each way
// of --test-clock-offset.
constexpr qint64 kMaxClockOffsetS = 10LL * 366 * 86400;
constexpr int kMostConnections = 65536;

// "127.0.0.1:8420", "[::1]:8420"
bool read_listen(const QString& text, ServeOptions& serve) {
  // The last colon splits host from port, so an IPv6 host's own colons stay in the host part; no
  // colon, or one at index 0, means no host and fails.
  const qsizetype colon = text.lastIndexOf(':');
  if (colon <= 0) return false;
  QString host = text.left(colon);
  // Brackets are dropped before setAddress: "[::1]:8420" gives host "::1" and port 8420.
  if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
  bool number = false;
  const uint port = text.mid(colon + 1).toUInt(&number);
  // An empty or non-numeric port, 0 or anything above 65535 fails first; setAddress is only tried
  // once the port passes, and serve.port is written only when the host parses too.
  if (!number || port == 0 || port > 65535 || !serve.address.setAddress(host)) return false;
  serve.port = quint16(port);
  return true;
}

// A whole number of seconds from `least` (0: off) up to a day.
bool read_interval(const QString& text, int& seconds, int least = 0) {
  bool number = false;
  const int value = text.toInt(&number);
  // `least` lets one caller raise the floor: --refresh-interval passes 5, while the other
  // intervals keep 0, which they take as off.
  if (!number || value < least || value > 86400) return false;
  seconds = value;
  return true;
}

// A whole number from 1 up to `most`.
bool read_count(const QString& text, int most, int& count) {
  bool number = false;
  const int value = text.toInt(&number);
  if (!number || value < 1 || value > most) return false;
  count = value;
  return true;
}

// A whole number of seconds, either way, up to ten years.
bool read_offset(const QString& text, qint64& seconds) {
  bool number = false;
  const qint64 value = text.toLongLong(&number);
  if (!number || value < -kMaxClockOffsetS || value > kMaxClockOffsetS) return false;
  seconds = value;
  return true;
}

}  // namespace

CommandLine read_command_line(const QStringList& arguments, const QString& default_data) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "A headless service that keeps every video wall unit of the LAN connected and offers their "
      "state and "
      "settings over HTTP and WebSocket.\n\n"
      "  mosaicore-server [options]                 serve\n"
      "  mosaicore-server token add NAME [--read-only]  print a new token once\n"
      "  mosaicore-server token list | token remove NAME");
  const QCommandLineOption help({"h", "help"}, "Show this help.");
  const QCommandLineOption version("version", "Show the version.");
  const QCommandLineOption listen("listen", "Listen on ADDRESS:PORT (default 127.0.0.1:8420).",
                                  "address:port");
  const QCommandLineOption data("data", "The data folder (default " + default_data + ").",
                                "folder");
  const QCommandLineOption name("server-name", "A name the Host header may give (repeatable).",
                                "name");
  const QCommandLineOption cert("tls-cert", "The TLS certificate (PEM).", "file");
  const QCommandLineOption key("tls-key", "The TLS private key (PEM).", "file");
  const QCommandLineOption insecure("insecure-http",
                                    "Serve plain HTTP on an address off loopback.");
  const QCommandLineOption discovery("discovery-interval",
                                     "Seconds between discovery searches; 0: off (60).", "seconds");
  const QCommandLineOption poll("poll-interval", "Seconds between power polls; 0: off (30).",
                                "seconds");
  const QCommandLineOption log_level(
      "log-level",
      "Log to standard error at this level and above: error, warning, info or debug (info).",
      "level");
  const QCommandLineOption refresh(
      "refresh-interval", "Seconds between full status reads of each unit, 5 to 86400 (300).",
      "seconds");
  const QCommandLineOption max_connections(
      "max-connections", "API connections held at once; more are answered 503 (1024).", "count");
  const QCommandLineOption max_per_address(
      "max-connections-per-address",
      "API connections held at once from one client address; more are closed (64).", "count");
  const QCommandLineOption read_only("read-only", "token add: the token may only read.");
  const QCommandLineOption clock_offset(
      "test-clock-offset",
      "For tests only: run the schedules and sessions on a clock this many seconds ahead "
      "(negative: behind) of the system's (0).",
      "seconds");
  parser.addOptions({help, version, listen, data, name, cert, key, insecure, discovery, poll,
                     log_level, refresh, max_connections, max_per_address, read_only,
                     clock_offset});
  add_mqtt_options(parser);
  parser.addPositionalArgument("token",
                               "token add NAME [--read-only] | token list | token remove NAME");

  CommandLine line;
  // parse() takes the first item as the program's name, so one is put in front of the arguments
  // that main passes without it.
  if (!parser.parse(QStringList{"mosaicore-server"} + arguments)) {
    line.error = parser.errorText();
    return line;
  }
  // Help and version win over every later check, but only once the syntax has parsed: an unknown
  // option still ends in an error.
  if (parser.isSet(help)) {
    line.information = parser.helpText();
    return line;
  }
  if (parser.isSet(version)) {
    line.information = QStringLiteral("mosaicore-server %1").arg(QStringLiteral(SERVER_VERSION));
    return line;
  }
  line.data = parser.isSet(data) ? parser.value(data) : default_data;
  // The level is read before the token branch, so it applies to the subcommands too; an unknown
  // name is quoted back cut to 80 characters, as every echoed value here is.
  if (parser.isSet(log_level)) {
    const std::optional<LogLevel> level = log_level_named(parser.value(log_level));
    if (!level) {
      line.error = QStringLiteral("--log-level must be error, warning, info or debug: \"%1\"")
                       .arg(parser.value(log_level).left(80));
      return line;
    }
    line.log_level = *level;
  }
  const QStringList words = parser.positionalArguments();
  if (!words.isEmpty()) {
    // value(1) gives an empty string when there is no second word, which then fails as neither
    // add, remove nor list.
    const QString action = words.value(1);
    const bool named = action == QLatin1String("add") || action == QLatin1String("remove");
    // add and remove need exactly three words, list exactly two: "token add" has 2 and fails,
    // "token list x" has 3 and fails, "token remove ci" passes.
    if (words[0] != QLatin1String("token") || words.size() != (named ? 3 : 2) ||
        (!named && action != QLatin1String("list"))) {
      line.error = QStringLiteral(
                       "unknown command \"%1\": token add NAME [--read-only] | token list | token "
                       "remove NAME")
                       .arg(words.join(' ').left(80));
      return line;
    }
    TokenCommand token;
    token.action = action == QLatin1String("add")      ? TokenCommand::Action::Add
                   : action == QLatin1String("remove") ? TokenCommand::Action::Remove
                                                       : TokenCommand::Action::List;
    // Empty for list, since value(2) gives an empty string past the end of the words.
    token.name = words.value(2);
    token.read_only = parser.isSet(read_only);
    line.token = token;
    return line;
  }

  ServeOptions serve;
  serve.server_names = parser.values(name);
  serve.tls_cert = parser.value(cert);
  serve.tls_key = parser.value(key);
  serve.insecure_http = parser.isSet(insecure);
  if (parser.isSet(listen) && !read_listen(parser.value(listen), serve)) {
    line.error =
        QStringLiteral("--listen must be ADDRESS:PORT (127.0.0.1:8420, [::1]:8420): \"%1\"")
            .arg(parser.value(listen).left(80));
  } else if (serve.tls_cert.isEmpty() != serve.tls_key.isEmpty()) {
    line.error = QStringLiteral("--tls-cert and --tls-key go together");
  } else if (!serve.address.isLoopback() && serve.tls_cert.isEmpty() && !serve.insecure_http) {
    line.error =
        QStringLiteral(
            "%1 is not a loopback address: give --tls-cert and --tls-key, or --insecure-http")
            .arg(serve.address.toString());
  } else if (parser.isSet(discovery) &&
             !read_interval(parser.value(discovery), serve.discovery_interval_s)) {
    line.error = QStringLiteral("--discovery-interval must be whole seconds from 0 to 86400");
  } else if (parser.isSet(poll) && !read_interval(parser.value(poll), serve.poll_interval_s)) {
    line.error = QStringLiteral("--poll-interval must be whole seconds from 0 to 86400");
  } else if (parser.isSet(refresh) &&
             !read_interval(parser.value(refresh), serve.refresh_interval_s, 5)) {
    line.error = QStringLiteral("--refresh-interval must be whole seconds from 5 to 86400");
  } else if (parser.isSet(max_connections) &&
             !read_count(parser.value(max_connections), kMostConnections, serve.max_connections)) {
    line.error = QStringLiteral("--max-connections must be a whole number from 1 to %1")
                     .arg(kMostConnections);
  } else if (parser.isSet(max_per_address) &&
             !read_count(parser.value(max_per_address), serve.max_connections,
                         serve.max_connections_per_address)) {
    // The bound is serve.max_connections as read just above, either given or the default 1024:
    // with --max-connections 100, a per-address count of 200 lands here.
    line.error = QStringLiteral(
                     "--max-connections-per-address must be a whole number from 1 to "
                     "--max-connections (%1)")
                     .arg(serve.max_connections);
  } else if (parser.isSet(clock_offset) &&
             !read_offset(parser.value(clock_offset), serve.clock_offset_s)) {
    line.error = QStringLiteral("--test-clock-offset must be whole seconds, at most %1 either way")
                     .arg(kMaxClockOffsetS);
  } else if (parser.isSet(read_only)) {
    line.error = QStringLiteral("--read-only belongs to token add");
  } else if (serve.mqtt = read_mqtt_options(parser, line.error); line.error.isEmpty()) {
    // read_mqtt_options runs last and reports through line.error. serve is kept only when it left
    // the error empty, so a bad MQTT option yields an error and no serve options.
    line.serve = serve;
  }
  return line;
}

}  // namespace server
