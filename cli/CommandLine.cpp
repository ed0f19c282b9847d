#include "CommandLine.h"

#include <cstdio>

#include "Output.h"

namespace cli {

void report(const QString& command, const QString& text) {
  std::fprintf(stderr, "mosaicore-cli %s: %s\n", qPrintable(shown(command)),
               qPrintable(shown(text)));
  std::fflush(stderr);
}

int usage_error(const QString& command, const QString& reason) {
  report(command, reason);
  std::fprintf(stderr, "Try 'mosaicore-cli %s --help'.\n", qPrintable(command));
  return kUsage;
}

std::optional<int> parse_command_line(QCommandLineParser& parser, const QStringList& arguments,
                                      QStringList& positional) {
  const QCommandLineOption help = parser.addHelpOption();
  // The parser takes the first argument as the program's name.
  QStringList all = arguments;
  all.prepend(QStringLiteral("mosaicore-cli"));
  if (!parser.parse(all)) return usage_error(arguments.first(), parser.errorText());
  if (parser.isSet(help)) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    return kOk;
  }
  positional = parser.positionalArguments().mid(1);  // without the subcommand's name
  return std::nullopt;
}

std::optional<int> milliseconds(const QCommandLineParser& parser, const QCommandLineOption& option,
                                QString& error) {
  bool ok = false;
  const double seconds = parser.value(option).toDouble(&ok);
  if (!ok || !(seconds > 0) || seconds > 3600) {
    error = QStringLiteral("--%1 takes a number of seconds above 0 and up to 3600, not \"%2\"")
                .arg(option.names().first(), parser.value(option));
    return std::nullopt;
  }
  return static_cast<int>(seconds * 1000 + 0.5);
}

std::optional<int> units_at_once(const QCommandLineParser& parser, const QCommandLineOption& option,
                                 QString& error) {
  bool ok = false;
  const int count = parser.value(option).toInt(&ok);
  if (!ok || count < 1 || count > kMaxAtOnce) {
    error = QStringLiteral("--%1 takes a whole number of units from 1 to %2, not \"%3\"")
                .arg(option.names().first())
                .arg(kMaxAtOnce)
                .arg(parser.value(option));
    return std::nullopt;
  }
  return count;
}

}  // namespace cli
