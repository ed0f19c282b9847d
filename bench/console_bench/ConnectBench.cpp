// Time from "Connect" to "Refresh completed !": btn_con_Click opens the links of the
// listed units, waits for the selected one (entry 0), sends "SOSDI" and, once "OSDI" is
// in, runs the status read-back (15 queries, each after the reply to the one before).
//  - One unit listed, beside the two reference clients of ConsoleBench.h, which in the
//    same run open their own connection to that unit and make the same sixteen round
//    trips. The console should take at most twice the event-loop client.
//  - Ten units listed, as a search of the wall leaves them: the same exchange while nine
//    more links open.
// Run inside the private LAN: tests/netns-run build/bin/console_connect_bench [RUNS]
#include <QApplication>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "ConsoleBench.h"
#include "HalvexRun.h"
#include "window/Form1.h"

namespace {

constexpr int kUnits = 10;
constexpr double kTargetRatio = 2.0;  // against the event-loop client

int open_links(Form1& window) {
  int open = 0;
  for (int k = 0; k < kUnits; ++k) open += window.link_open(k) ? 1 : 0;
  return open;
}

// The console's "Connect"s of one kind: their times, the links open when each returned,
// and whether every one ended connected with "Refresh completed !" as its only message.
struct Connects {
  std::vector<double> ms, links_open;
  bool all_ok = true;

  // One "Connect" on the device list as it is, timed to its return; then "Disconnect".
  void add(Form1& window, bench::RecordingPrompter& prompter) {
    bool ok = false;
    ms.push_back(bench::elapsed_ms(
        [&] { ok = bench::connect_console(window, prompter, "console_connect_bench"); }));
    links_open.push_back(open_links(window));
    all_ok = all_ok && ok;
    window.btn_discon_Click();
    bench::pump_for(100);  // the units see their links close before the next connect
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::runs_argument(argc, argv, 10);
  if (!bench::inside_private_lan("console_connect_bench")) return 2;
  bench::use_offscreen_platform();
  bench::arm_watchdog(static_cast<unsigned>(30 + runs * 20), "console_connect_bench");
  QApplication app(argc, argv);
  try {
    const e2e::TempFolder folder("console-connect-bench");
    e2e::Wallsim wallsim(WALLSIM_EXE, {"--units", std::to_string(kUnits)},
                         folder.path() / "wallsim.log");

    bench::RecordingPrompter prompter;
    Form1 window(&prompter);
    window.show();
    bench::pump_for(300);  // first paints out of the way

    // One unit: the console and the two clients in turn, each run.
    const QString unit = bench::sim_ip(0);
    const auto& queries = bench::connect_queries();
    bench::fill_device_list(window, 1);
    Connects one;
    std::vector<double> plain_ms, loop_ms;
    for (int run = 0; run < runs; ++run) {
      one.add(window, prompter);
      // Timed from opening the connection to the last reply; closing is left out, as
      // it is for the console.
      std::optional<bench::PlainClient> plain;
      plain_ms.push_back(bench::elapsed_ms([&] { plain.emplace(unit).round_trips(queries); }));
      plain.reset();
      std::optional<bench::EventLoopClient> loop;
      loop_ms.push_back(bench::elapsed_ms([&] { loop.emplace(unit).round_trips(queries); }));
      loop.reset();
    }

    // Ten units.
    bench::fill_device_list(window, kUnits);
    Connects ten;
    for (int run = 0; run < runs; ++run) ten.add(window, prompter);

    std::printf(
        "console_connect_bench: \"Connect\" to \"Refresh completed !\" against wallsim, %d runs\n",
        runs);
    bench::print_against_references(
        "connect_to_refresh_1_unit", one.ms, plain_ms, loop_ms,
        "connect and " + std::to_string(queries.size()) + " round trips", kTargetRatio);
    bench::print_figure("connect_to_refresh_10_units", bench::median(ten.ms), "ms",
                        "median of " + std::to_string(runs) + ", min " +
                            bench::fixed(bench::minimum(ten.ms), 1) + " ms, max " +
                            bench::fixed(bench::maximum(ten.ms), 1) + " ms; entry 0 selected");
    bench::print_figure("links_open_when_connect_returned", bench::median(ten.links_open), "of 10",
                        "median, fewest " + bench::fixed(bench::minimum(ten.links_open), 0));
    return one.all_ok && ten.all_ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "console_connect_bench: %s\n", e.what());
    return 1;
  }
}
