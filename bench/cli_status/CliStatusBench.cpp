// `status` of ten wallsim units beside the plain client of BenchCommon.h making the same
// round trips (connect, each status query and its reply line, close) to the same units in
// the same run. The command line's read should take at most 1.2 times the plain client.
// A whole `mosaicore-cli status` process of the ten units, start-up included, is shown
// beside them.
// Run inside the private LAN: tests/netns-run build/bin/cli_status_bench [RUNS]
#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "ChildProcess.h"
#include "EventDispatcher.h"
#include "HalvexRun.h"
#include "RunTasks.h"
#include "Status.h"
#include "protocol/settings/UnitValues.h"

namespace {

constexpr int kUnits = 10;
constexpr int kTimeoutMs = 10000;
constexpr double kTargetRatio = 1.2;
const char* const kProgram = "cli_status_bench";

std::vector<std::string> status_queries() {
  std::vector<std::string> queries;
  for (const cli::StatusRead& read : cli::status_reads()) queries.push_back(read.query);
  return queries;
}

// What `status` does for each unit: connect, read every value, close.
bool cli_read_all() {
  for (int i = 0; i < kUnits; ++i) {
    const cli::Target unit{bench::sim_ip(i), bench::sim_ip(i), {}, {}};
    const cli::UnitRead read = cli::run_task(cli::read_unit(unit, kTimeoutMs));
    if (read.values.empty()) {
      std::fprintf(stderr, "%s: unit %d: %s\n", kProgram, i, qPrintable(read.error));
      return false;
    }
  }
  return true;
}

void plain_read_all(const std::vector<std::string>& queries) {
  for (int i = 0; i < kUnits; ++i) bench::PlainClient(bench::sim_ip(i)).round_trips(queries);
}

// One whole `mosaicore-cli status` of the ten units as a child process.
bool cli_process(double& ms) {
  std::vector<std::string> argv = {CLI_EXE, "status", "--json"};
  for (int i = 0; i < kUnits; ++i) argv.push_back(bench::sim_ip(i).toStdString());
  e2e::SpawnOptions options;
  options.stdout_file = "/dev/null";
  e2e::ChildProcess child(argv, options);
  const e2e::ChildOutcome outcome = child.Wait(std::chrono::seconds(60));
  ms = outcome.elapsed.count() * 1000;
  return outcome.finished && outcome.exited && outcome.exit_code == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::runs_argument(argc, argv, 20);
  if (!bench::inside_private_lan(kProgram)) return 2;
  bench::arm_watchdog(static_cast<unsigned>(60 + runs * 5), kProgram);
  cli::use_plain_event_loop();  // as mosaicore-cli's main() does
  QCoreApplication app(argc, argv);
  try {
    const e2e::TempFolder folder("cli-status-bench");
    e2e::Wallsim wallsim(WALLSIM_EXE, {"--units", std::to_string(kUnits), "--no-udp"}, folder.path() / "wallsim.log");
    const std::vector<std::string> queries = status_queries();

    std::vector<double> cli_ms, plain_ms, process_ms;
    bool all_ok = cli_read_all();  // one round first, so that neither side pays for a cold start
    plain_read_all(queries);
    for (int run = 0; run < runs && all_ok; ++run) {
      cli_ms.push_back(bench::elapsed_ms([&] { all_ok = cli_read_all(); }));
      plain_ms.push_back(bench::elapsed_ms([&] { plain_read_all(queries); }));
      double ms = 0;
      all_ok = all_ok && cli_process(ms);
      process_ms.push_back(ms);
    }
    if (!all_ok) return 1;

    const std::string what = std::to_string(kUnits) + " units x " + std::to_string(queries.size()) + " queries";
    const std::string over = "median of " + std::to_string(runs) + " runs, " + what;
    std::printf("%s: %d wallsim units, %d runs, the command line and the plain client in turn\n", kProgram, kUnits,
                runs);
    bench::print_figure("cli_status", bench::median(cli_ms), "ms",
                        over + ", min " + bench::fixed(bench::minimum(cli_ms), 3) + " ms");
    bench::print_figure("cli_status_plain_client", bench::median(plain_ms), "ms",
                        over + ", min " + bench::fixed(bench::minimum(plain_ms), 3) + " ms");
    const double ratio = bench::median(cli_ms) / bench::median(plain_ms);
    bench::print_figure("cli_status_ratio", ratio, "x", "command line / plain client",
                        "<= " + bench::fixed(kTargetRatio, 1), ratio <= kTargetRatio);
    bench::print_figure("cli_status_process", bench::median(process_ms), "ms",
                        over + ", a whole mosaicore-cli run, start-up included");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 1;
  }
}
