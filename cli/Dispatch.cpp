#include "Dispatch.h"

#include <cstdio>

#include "Backup.h"
#include "CommandLine.h"
#include "Discover.h"
#include "Output.h"
#include "Restore.h"
#include "Send.h"
#include "Set.h"
#include "Status.h"

namespace cli {

namespace {

struct Subcommand {
  const char* name;
  const char* summary;
  int (*run)(const QStringList& arguments);
};

constexpr Subcommand kSubcommands[] = {
    {"discover", "list every unit that answers the discovery query", run_discover},
    {"status", "read the settings of units over port 23", run_status},
    {"set", "send named settings (KEY=VALUE) to units", run_set},
    {"send", "send one raw command line and print the replies", run_send},
    {"backup", "save a unit's settings as a JSON document", run_backup},
    {"restore", "bring a unit to a saved document's settings", run_restore},
};

void print_usage(std::FILE* to) {
  std::fputs(
      "Usage: mosaicore-cli <command> [options] [arguments]\n"
      "       mosaicore-cli <command> --help\n"
      "       mosaicore-cli --version\n\nCommands:\n",
      to);
  for (const Subcommand& s : kSubcommands) std::fprintf(to, "  %-10s %s\n", s.name, s.summary);
  std::fputs(
      "\nExit codes: 0 success, 1 a unit failed, did not answer or gave an unreadable value,\n"
      "2 a usage error.\n",
      to);
}

}  // namespace

int run(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    print_usage(stderr);
    return kUsage;
  }
  const QString& first = arguments.first();
  if (first == QStringLiteral("--help") || first == QStringLiteral("-h")) {
    print_usage(stdout);
    return kOk;
  }
  if (first == QStringLiteral("--version")) {
    std::printf("mosaicore-cli %s\n", CLI_VERSION);
    return kOk;
  }
  for (const Subcommand& s : kSubcommands)
    if (first == QLatin1String(s.name)) return s.run(arguments);
  std::fprintf(stderr, "mosaicore-cli: unknown command \"%s\"\n\n", qPrintable(shown(first)));
  print_usage(stderr);
  return kUsage;
}

}  // namespace cli
