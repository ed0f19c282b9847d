#pragma once
// What every subcommand shares on its command line: the exit codes, the reports on
// standard error, the common options and reading a number of seconds.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

enum ExitCode : int {
  kOk = 0,
  kUnitFailed = 1,  // a unit failed, did not answer or gave an unreadable value
  kUsage = 2,       // bad arguments, settings or document; nothing was sent
};

// "mosaicore-cli <command>: <text>" on standard error, shown().
void report(const QString& command, const QString& text);

// The report, a hint at --help, and kUsage.
int usage_error(const QString& command, const QString& reason);

// Parses a subcommand's arguments (the first is the subcommand's name, which the parser
// should list as its first positional argument, with the command's syntax) with --help
// added. Returns the exit code when the run ends here (help shown, or a usage error
// reported), nothing when the subcommand goes on with its operands in `positional`.
std::optional<int> parse_command_line(QCommandLineParser& parser, const QStringList& arguments,
                                      QStringList& positional);

// Units worked on at once unless --parallel says otherwise, and the most it takes: each
// unit at once holds a link open.
constexpr int kDefaultAtOnce = 32;
constexpr int kMaxAtOnce = 1024;

struct CommonOptions {
  const QCommandLineOption json{"json", "Machine-readable output (JSON) instead of a table."};
  const QCommandLineOption timeout{
      "timeout",
      "Seconds to wait for a unit's connection and for each reply (default 10; 60 for the "
      "acknowledgements of a power switch and of the network settings).",
      "S"};
  const QCommandLineOption seconds{
      "seconds", "Seconds to listen for discovery replies when units are named by MAC (default 1).",
      "S", "1"};
  const QCommandLineOption parallel{
      "parallel",
      QStringLiteral("Units worked on at once, each over its own link (default %1).")
          .arg(kDefaultAtOnce),
      "N", QString::number(kDefaultAtOnce)};
};

// --parallel: a whole number from 1 to kMaxAtOnce. Nothing, with `error` set, for
// anything else.
std::optional<int> units_at_once(const QCommandLineParser& parser, const QCommandLineOption& option,
                                 QString& error);

// The option's value in milliseconds: a number of seconds above 0 and at most one hour,
// decimals allowed. Nothing, with `error` set, for anything else.
std::optional<int> milliseconds(const QCommandLineParser& parser, const QCommandLineOption& option,
                                QString& error);

}  // namespace cli
