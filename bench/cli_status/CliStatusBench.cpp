// `status` of ten wallsim units beside the plain client of BenchCommon.h making the same
// round trips (connect, each status query and its reply line, close) to the same units in
// the same run. The command line's read should take at most 1.2 times the plain client.
// A whole `mosaicore-cli status` process of the ten units, start-up included, is shown
// beside them.
// Then 10, 100 and 255 units that each answer 5 ms late, read all at once: the command
// line's sessions in one event loop (as many at once as there are units, and with the
// default 32) beside the plain client on every unit at once, one thread per unit.
// Run inside the private LAN with every unit's address:
//   NETNS_UNITS=255 tests/netns-run build/bin/cli_status_bench [RUNS]
#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "ChildProcess.h"
#include "CommandLine.h"
#include "EventDispatcher.h"
#include "HalvexRun.h"
#include "RunTasks.h"
#include "Status.h"
#include "protocol/settings/UnitValues.h"

namespace {

constexpr int kUnits = 10;
constexpr int kTimeoutMs = 10000;
constexpr double kTargetRatio = 1.2;
constexpr int kAtOnceUnits[] = {10, 100, 255};
constexpr int kLateReplyMs = 5;
const char* const kProgram = "cli_status_bench";

std::vector<std::string> status_queries() {
  std::vector<std::string> queries;
  for (const settings::StatusRead& read : settings::status_reads()) queries.push_back(read.query);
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

// What `status` of `count` units does: every unit's read in one event loop, `at_once` at a time.
bool cli_read_at_once(int count, int at_once) {
  std::vector<cli::Target> units;
  for (int i = 0; i < count; ++i) units.push_back({bench::sim_ip(i), bench::sim_ip(i), {}, {}});
  const std::vector<cli::UnitRead> reads = cli::run_tasks<cli::UnitRead>(
      units.size(), at_once, [&](std::size_t i) { return cli::read_unit(units[i], kTimeoutMs); });
  for (std::size_t i = 0; i < reads.size(); ++i) {
    if (reads[i].values.empty()) {
      std::fprintf(stderr, "%s: unit %zu: %s\n", kProgram, i, qPrintable(reads[i].error));
      return false;
    }
  }
  return true;
}

// The runs over `count` late units; false when a read failed.
bool at_once_runs(int count, int runs, const std::vector<std::string>& queries,
                  const e2e::TempFolder& folder) {
  const std::string name = "late-" + std::to_string(count);
  e2e::WriteFileBytes(folder.path() / (name + ".json"),
                      bench::late_units_json(count, kLateReplyMs));
  e2e::Wallsim wallsim(WALLSIM_EXE, {"--config", (folder.path() / (name + ".json")).string()},
                       folder.path() / (name + ".log"));
  std::vector<double> cli_ms, default_ms, plain_ms;
  bool ok = cli_read_at_once(count, count) &&
            bench::plain_clients_at_once(count, queries, kProgram);  // warm-up
  for (int run = 0; run < runs && ok; ++run) {
    cli_ms.push_back(bench::elapsed_ms([&] { ok = cli_read_at_once(count, count); }));
    plain_ms.push_back(bench::elapsed_ms(
        [&] { ok = bench::plain_clients_at_once(count, queries, kProgram) && ok; }));
    default_ms.push_back(
        bench::elapsed_ms([&] { ok = cli_read_at_once(count, cli::kDefaultAtOnce) && ok; }));
  }
  if (!ok) return false;
  const std::string units = std::to_string(count);
  const std::string over = "median of " + std::to_string(runs) + " runs, " + units +
                           " units answering " + std::to_string(kLateReplyMs) +
                           " ms late, all at once";
  bench::print_figure("cli_status_at_once_" + units, bench::median(cli_ms), "ms",
                      over + ", min " + bench::fixed(bench::minimum(cli_ms), 1) + " ms");
  bench::print_figure(
      "cli_status_at_once_" + units + "_plain_client", bench::median(plain_ms), "ms",
      over + ", one thread per unit, min " + bench::fixed(bench::minimum(plain_ms), 1) + " ms");
  const double ratio = bench::median(cli_ms) / bench::median(plain_ms);
  bench::print_figure("cli_status_at_once_" + units + "_ratio", ratio, "x",
                      "command line / plain client", "<= " + bench::fixed(kTargetRatio, 1),
                      ratio <= kTargetRatio);
  bench::print_figure("cli_status_at_once_" + units + "_default", bench::median(default_ms), "ms",
                      "median of " + std::to_string(runs) + " runs, " + units + " units, at most " +
                          std::to_string(cli::kDefaultAtOnce) +
                          " at once (the default --parallel)");
  return true;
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

// The ten units one after the other, beside the plain client and a whole process; false
// when a read failed.
bool one_after_another_runs(int runs, const std::vector<std::string>& queries,
                            const e2e::TempFolder& folder) {
  e2e::Wallsim wallsim(WALLSIM_EXE, {"--units", std::to_string(kUnits), "--no-udp"},
                       folder.path() / "wallsim.log");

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
  if (!all_ok) return false;

  const std::string what =
      std::to_string(kUnits) + " units x " + std::to_string(queries.size()) + " queries";
  const std::string over = "median of " + std::to_string(runs) + " runs, " + what;
  std::printf("%s: %d wallsim units, %d runs, the command line and the plain client in turn\n",
              kProgram, kUnits, runs);
  bench::print_figure("cli_status", bench::median(cli_ms), "ms",
                      over + ", min " + bench::fixed(bench::minimum(cli_ms), 3) + " ms");
  bench::print_figure("cli_status_plain_client", bench::median(plain_ms), "ms",
                      over + ", min " + bench::fixed(bench::minimum(plain_ms), 3) + " ms");
  const double ratio = bench::median(cli_ms) / bench::median(plain_ms);
  bench::print_figure("cli_status_ratio", ratio, "x", "command line / plain client",
                      "<= " + bench::fixed(kTargetRatio, 1), ratio <= kTargetRatio);
  bench::print_figure("cli_status_process", bench::median(process_ms), "ms",
                      over + ", a whole mosaicore-cli run, start-up included");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::runs_argument(argc, argv, 20);
  if (!bench::inside_private_lan(kProgram)) return 2;
  bench::arm_watchdog(static_cast<unsigned>(120 + runs * 15), kProgram);
  cli::use_plain_event_loop();  // as mosaicore-cli's main() does
  QCoreApplication app(argc, argv);
  try {
    const e2e::TempFolder folder("cli-status-bench");
    const std::vector<std::string> queries = status_queries();
    if (!one_after_another_runs(runs, queries, folder)) return 1;
    for (const int count : kAtOnceUnits)
      if (!at_once_runs(count, runs, queries, folder)) return 1;
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 1;
  }
}
