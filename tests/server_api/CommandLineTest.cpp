// mosaicore-server's command line: serving options, the token subcommands, and the
// refusals (exit code 2) of a listening address off loopback without TLS.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QTextStream>

#include "Fakes.h"
#include "server/app/CommandLine.h"
#include "server/app/TokenCommands.h"

namespace server_test {
namespace {

using server::CommandLine;
using server::read_command_line;

// One refused command line: its arguments and the exact error text read_command_line must give for
// them.
struct RefusedCase {
  const char* name;
  QStringList arguments;
  QString error;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

// Besides the exact error text, a refused line must set neither a serve nor a token command, so
// nothing is left to run.
TEST_P(RefusedCommandLine, SaysWhy) {
  const CommandLine line = read_command_line(GetParam().arguments, "/data");
  EXPECT_EQ(line.error, GetParam().error);
  EXPECT_FALSE(line.serve);
  EXPECT_FALSE(line.token);
}

// The cases cover the listen address form, paired TLS files, numeric ranges, token subcommands,
// the log level's spelling and the MQTT options that need another option with them. For example, a
// per-address limit of 101 is refused because it exceeds the --max-connections of 100 given on the
// same line, and -316224001 is one second past the allowed offset.
INSTANTIATE_TEST_SUITE_P(
    Server, RefusedCommandLine,
    ::testing::Values(
        RefusedCase{
            "OffLoopbackWithoutTls",
            {"--listen", "0.0.0.0:8420"},
            "0.0.0.0 is not a loopback address: give --tls-cert and --tls-key, or --insecure-http"},
        RefusedCase{"ListenWithoutPort",
                    {"--listen", "127.0.0.1"},
                    "--listen must be ADDRESS:PORT (127.0.0.1:8420, [::1]:8420): \"127.0.0.1\""},
        RefusedCase{
            "ListenOnAName",
            {"--listen", "wall.example:8420"},
            "--listen must be ADDRESS:PORT (127.0.0.1:8420, [::1]:8420): \"wall.example:8420\""},
        RefusedCase{"CertificateWithoutKey",
                    {"--tls-cert", "c.pem"},
                    "--tls-cert and --tls-key go together"},
        RefusedCase{"NegativeInterval",
                    {"--poll-interval", "-1"},
                    "--poll-interval must be whole seconds from 0 to 86400"},
        RefusedCase{"UnknownCommand",
                    {"tokens", "list"},
                    "unknown command \"tokens list\": token add NAME [--read-only] | token list | "
                    "token remove NAME"},
        RefusedCase{"TokenAddWithoutName",
                    {"token", "add"},
                    "unknown command \"token add\": token add NAME [--read-only] | token list | "
                    "token remove NAME"},
        RefusedCase{"RefreshIntervalUnderFive",
                    {"--refresh-interval", "4"},
                    "--refresh-interval must be whole seconds from 5 to 86400"},
        RefusedCase{"RefreshIntervalOverADay",
                    {"--refresh-interval", "86401"},
                    "--refresh-interval must be whole seconds from 5 to 86400"},
        RefusedCase{"ClockOffsetNotANumber",
                    {"--test-clock-offset", "1h"},
                    "--test-clock-offset must be whole seconds, at most 316224000 either way"},
        RefusedCase{"ClockOffsetOverTenYears",
                    {"--test-clock-offset", "-316224001"},
                    "--test-clock-offset must be whole seconds, at most 316224000 either way"},
        RefusedCase{"LogLevelUnknown",
                    {"--log-level", "verbose"},
                    "--log-level must be error, warning, info or debug: \"verbose\""},
        RefusedCase{"LogLevelInCapitals",
                    {"token", "list", "--log-level", "DEBUG"},
                    "--log-level must be error, warning, info or debug: \"DEBUG\""},
        RefusedCase{"NoConnections",
                    {"--max-connections", "0"},
                    "--max-connections must be a whole number from 1 to 65536"},
        RefusedCase{"MorePerAddressThanInAll",
                    {"--max-connections", "100", "--max-connections-per-address", "101"},
                    "--max-connections-per-address must be a whole number from 1 to "
                    "--max-connections (100)"},
        RefusedCase{"MqttUrlOfAnotherScheme",
                    {"--mqtt-url", "http://broker:1883"},
                    "--mqtt-url must be mqtt://HOST:PORT or mqtts://HOST:PORT: "
                    "\"http://broker:1883\""},
        RefusedCase{
            "MqttOptionWithoutUrl", {"--mqtt-site", "north"}, "--mqtt-site needs --mqtt-url"},
        RefusedCase{"MqttSiteWithASlash",
                    {"--mqtt-url", "mqtt://broker:1883", "--mqtt-site", "north/1"},
                    "--mqtt-site must be 1 to 64 letters, digits, _ or -"},
        RefusedCase{"MqttPasswordWithoutUser",
                    {"--mqtt-url", "mqtt://broker", "--mqtt-password-file", "p"},
                    "--mqtt-password-file needs --mqtt-user"},
        RefusedCase{"MqttCaWithoutTls",
                    {"--mqtt-url", "mqtt://broker", "--mqtt-ca", "ca.pem"},
                    "--mqtt-ca, --mqtt-cert and --mqtt-key need an mqtts:// URL"},
        RefusedCase{
            "MqttCertWithoutCa",
            {"--mqtt-url", "mqtts://broker", "--mqtt-cert", "c.pem", "--mqtt-key", "k.pem"},
            "--mqtt-cert and --mqtt-key need --mqtt-ca, the broker's certificate authority"},
        RefusedCase{"HaDiscoveryNeitherOnNorOff",
                    {"--mqtt-url", "mqtt://broker", "--ha-discovery", "yes"},
                    "--ha-discovery must be on or off"},
        RefusedCase{"MqttRateZero",
                    {"--mqtt-url", "mqtt://broker", "--mqtt-max-rate", "0"},
                    "--mqtt-max-rate must be a whole number from 1 to 100000"},
        RefusedCase{"UnknownOption", {"--port", "80"}, "Unknown option 'port'."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// With no arguments the server serves on loopback with the default port, intervals and connection
// limits, and the data directory is the default passed in.
TEST(CommandLine, ServesOnLoopbackByDefault) {
  const CommandLine line = read_command_line({}, "/home/op/.local/share/mosaicore");
  ASSERT_TRUE(line.serve);
  EXPECT_EQ(line.serve->address, QHostAddress(QHostAddress::LocalHost));
  EXPECT_EQ(line.serve->port, 8420);
  EXPECT_EQ(line.serve->discovery_interval_s, 60);
  EXPECT_EQ(line.serve->poll_interval_s, 30);
  EXPECT_EQ(line.serve->refresh_interval_s, 300);
  EXPECT_EQ(line.serve->clock_offset_s, 0);
  EXPECT_EQ(line.serve->max_connections, 1024);
  EXPECT_EQ(line.serve->max_connections_per_address, 64);
  EXPECT_EQ(line.data, "/home/op/.local/share/mosaicore");
}

// Every serving option at once. --insecure-http is what lets the unspecified IPv6 address, which
// is not loopback, be accepted; without it the line would be refused like the off-loopback case
// above.
TEST(CommandLine, TakesEveryServingOption) {
  // --server-name may repeat, and each one is appended in order; 0 is accepted for the discovery
  // interval, and 5 is the bottom of the refresh interval's range.
  const CommandLine line = read_command_line({"--listen",
                                              "[::]:9000",
                                              "--insecure-http",
                                              "--server-name",
                                              "wall.example",
                                              "--server-name",
                                              "wall",
                                              "--data",
                                              "/var/lib/mosaicore",
                                              "--discovery-interval",
                                              "0",
                                              "--poll-interval",
                                              "5",
                                              "--refresh-interval",
                                              "5",
                                              "--test-clock-offset",
                                              "-90",
                                              "--max-connections",
                                              "200",
                                              "--max-connections-per-address",
                                              "8"},
                                             "/data");
  // On failure the error is printed, so a refusal shows why.
  ASSERT_TRUE(line.serve) << line.error.toStdString();
  EXPECT_EQ(line.serve->address, QHostAddress("::"));
  EXPECT_EQ(line.serve->port, 9000);
  EXPECT_EQ(line.serve->server_names, QStringList({"wall.example", "wall"}));
  EXPECT_EQ(line.serve->discovery_interval_s, 0);
  EXPECT_EQ(line.serve->poll_interval_s, 5);
  EXPECT_EQ(line.serve->refresh_interval_s, 5);
  EXPECT_EQ(line.serve->clock_offset_s, -90);
  EXPECT_EQ(line.serve->max_connections, 200);
  EXPECT_EQ(line.serve->max_connections_per_address, 8);
  EXPECT_EQ(line.data, "/var/lib/mosaicore");
}

// Only --mqtt-url turns MQTT on; every other MQTT option then falls back to its default, and the
// client id is built from the site name.
TEST(CommandLine, TakesTheMqttOptionsWithTheirDefaults) {
  const CommandLine plain = read_command_line({"--mqtt-url", "mqtt://10.0.0.5"}, "/data");
  ASSERT_TRUE(plain.serve) << plain.error.toStdString();
  ASSERT_TRUE(plain.serve->mqtt);
  const MqttOptions& defaults = *plain.serve->mqtt;
  EXPECT_EQ(defaults.host, "10.0.0.5");
  EXPECT_EQ(defaults.port, 1883);
  EXPECT_FALSE(defaults.tls);
  EXPECT_EQ(defaults.site, "main");
  EXPECT_EQ(defaults.client_id, "mosaicore-main");
  EXPECT_EQ(defaults.ha_prefix, "homeassistant");
  EXPECT_TRUE(defaults.ha_discovery);
  EXPECT_FALSE(defaults.read_only);
  EXPECT_EQ(defaults.max_rate, 200);
  EXPECT_EQ(defaults.command_max_age, 30);

  const CommandLine line = read_command_line({"--mqtt-url",
                                              "mqtts://broker.example",
                                              "--mqtt-ca",
                                              "ca.pem",
                                              "--mqtt-cert",
                                              "c.pem",
                                              "--mqtt-key",
                                              "k.pem",
                                              "--mqtt-user",
                                              "site",
                                              "--mqtt-password-file",
                                              "/etc/pw",
                                              "--mqtt-site",
                                              "north-1",
                                              "--ha-prefix",
                                              "ha",
                                              "--ha-discovery",
                                              "off",
                                              "--mqtt-readonly",
                                              "--mqtt-max-rate",
                                              "50",
                                              "--mqtt-command-max-age",
                                              "5"},
                                             "/data");
  ASSERT_TRUE(line.serve && line.serve->mqtt) << line.error.toStdString();
  const MqttOptions& mqtt = *line.serve->mqtt;
  EXPECT_EQ(mqtt.port, 8883);
  EXPECT_TRUE(mqtt.tls);
  EXPECT_EQ(mqtt.ca_file, "ca.pem");
  EXPECT_EQ(mqtt.password_file, "/etc/pw");
  // The client id follows the site: site north-1 gives the same prefix as the default with north-1
  // in place of main.
  EXPECT_EQ(mqtt.client_id, "mosaicore-north-1");
  EXPECT_EQ(mqtt.ha_prefix, "ha");
  EXPECT_FALSE(mqtt.ha_discovery);
  EXPECT_TRUE(mqtt.read_only);
  EXPECT_EQ(mqtt.max_rate, 50);
  EXPECT_EQ(mqtt.command_max_age, 5);
  // Without --mqtt-url the MQTT options are absent altogether, not a disabled set.
  EXPECT_FALSE(read_command_line({}, "/data").serve->mqtt);
}

// Options may follow the subcommand: here --read-only and --data belong to "token add", and --data
// overrides the default directory passed in.
TEST(CommandLine, ReadsTheTokenSubcommands) {
  const CommandLine add =
      read_command_line({"token", "add", "panel", "--read-only", "--data", "/d"}, "/data");
  ASSERT_TRUE(add.token);
  EXPECT_EQ(add.token->action, server::TokenCommand::Action::Add);
  EXPECT_EQ(add.token->name, "panel");
  EXPECT_TRUE(add.token->read_only);
  EXPECT_EQ(add.data, "/d");
  // Remove and list need only their action; list takes no name.
  EXPECT_EQ(read_command_line({"token", "remove", "panel"}, "/data").token->action,
            server::TokenCommand::Action::Remove);
  EXPECT_EQ(read_command_line({"token", "list"}, "/data").token->action,
            server::TokenCommand::Action::List);
}

// Each level lets through its own messages and those more severe for an application category.
// Critical is on at every level, and Qt's own debug output stays off whatever level is chosen.
TEST(CommandLine, ReadsTheLogLevelAndItsRulesLetThroughThatLevelAndAbove) {
  using server::LogLevel;
  const struct {
    QStringList arguments;
    LogLevel level;
    bool debug, info, warning;  // what mosaicore.fleet writes at that level
  } rows[] = {
      {{}, LogLevel::Info, false, true, true},
      {{"--log-level", "error"}, LogLevel::Error, false, false, false},
      {{"--log-level", "warning"}, LogLevel::Warning, false, false, true},
      {{"--log-level", "info"}, LogLevel::Info, false, true, true},
      {{"--log-level", "debug"}, LogLevel::Debug, true, true, true},
      {{"token", "list", "--log-level", "debug"}, LogLevel::Debug, true, true, true},
  };
  // The application category is checked against the rules each row sets; the Qt category stands
  // for Qt's own categories.
  QLoggingCategory fleet("mosaicore.fleet");
  QLoggingCategory qt_own("qt.network.ssl");
  for (const auto& row : rows) {
    const QString name = row.arguments.join(' ');
    const CommandLine line = read_command_line(row.arguments, "/data");
    ASSERT_TRUE(line.error.isEmpty()) << name.toStdString();
    EXPECT_EQ(line.log_level, row.level) << name.toStdString();
    // The filter rules apply to the whole process, so each row replaces the rules of the row
    // before it before anything is checked.
    QLoggingCategory::setFilterRules(server::logging_rules(line.log_level));
    EXPECT_EQ(fleet.isDebugEnabled(), row.debug) << name.toStdString();
    EXPECT_EQ(fleet.isInfoEnabled(), row.info) << name.toStdString();
    EXPECT_EQ(fleet.isWarningEnabled(), row.warning) << name.toStdString();
    EXPECT_TRUE(fleet.isCriticalEnabled()) << name.toStdString();
    EXPECT_FALSE(qt_own.isDebugEnabled()) << name.toStdString();
  }
  // Empty rules restore the default filtering for later tests in the same process.
  QLoggingCategory::setFilterRules({});
}

// An in-memory token store in which names are unique. Each new token gets the same fixed creation
// time and the same secret, so printed output can be compared exactly.
class FakeTokens : public server::TokenStore {
 public:
  std::vector<server::TokenInfo> list;
  // A taken name is refused as a Conflict, and the list is left as it was.
  server::Result<QString> add_token(const QString& name, bool read_only) override {
    for (const auto& token : list)
      if (token.name == name)
        return server::Error{server::Error::Kind::Conflict, "the name is taken"};
    list.push_back({name, read_only, QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC)});
    return QString("c2VjcmV0");
  }
  server::Result<void> remove_token(const QString& name) override {
    // erase_if returns how many tokens were removed; zero means there was no such name, which is
    // reported as NotFound with the name quoted.
    if (std::erase_if(list, [&](const auto& token) { return token.name == name; }) > 0) return {};
    return server::Error{server::Error::Kind::NotFound, "no token \"" + name + "\""};
  }
  server::Result<std::vector<server::TokenInfo>> tokens() const override { return list; }
};

// run clears both outputs before each command, so each check sees only that command's text. The
// int it returns is the exit status: 0 on success, 1 when the store refuses.
TEST(TokenCommands, PrintTheNewTokenAloneThenListAndRemoveIt) {
  FakeTokens tokens;
  QString out, err;
  QTextStream out_stream(&out), err_stream(&err);
  const auto run = [&](server::TokenCommand::Action action, const QString& name,
                       bool read_only = false) {
    out.clear();
    err.clear();
    return server::run_token_command(tokens, {action, name, read_only}, out_stream, err_stream);
  };
  // The name carries an escape sequence. Standard error shows it escaped as \x1b rather than raw,
  // while standard output holds nothing but the secret and a newline.
  EXPECT_EQ(run(server::TokenCommand::Action::Add, "panel\x1b[2J", true), 0);
  EXPECT_EQ(out, "c2VjcmV0\n");
  EXPECT_EQ(err, "Token \"panel\\x1b[2J\" added (read-only); it is shown only this once.\n");
  // Adding the same name again exits 1, with the store's message prefixed by the program name on
  // standard error.
  EXPECT_EQ(run(server::TokenCommand::Action::Add, "panel\x1b[2J"), 1);
  EXPECT_EQ(err, "mosaicore-server: no token added: the name is taken\n");
  EXPECT_EQ(run(server::TokenCommand::Action::List, {}), 0);
  // The list is laid out in columns: name, access and creation time in UTC with a trailing Z. The
  // escaped name is what gets padded: its 12 characters plus 2 spaces match the 14 of the NAME
  // heading.
  EXPECT_EQ(out.toStdString(),
            "NAME          ACCESS      CREATED\npanel\\x1b[2J  read-only   2026-12-13T10:00:00Z\n");
  EXPECT_EQ(run(server::TokenCommand::Action::Remove, "panel\x1b[2J"), 0);
  // A second remove finds nothing: exit 1 and the NotFound message, with the name escaped again.
  EXPECT_EQ(run(server::TokenCommand::Action::Remove, "panel\x1b[2J"), 1);
  EXPECT_EQ(err, "mosaicore-server: no token \"panel\\x1b[2J\"\n");
}

}  // namespace
}  // namespace server_test
