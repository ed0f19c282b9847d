// What the traffic log costs while a unit floods its link: two wallsim units, the
// selected one answering, the other sending 10 MB of junk lines from its connect on.
// While the flood arrives the console sends "RPOW" to the selected unit again and again
// and times each reply wait; the resident memory is sampled throughout. Each mode runs
// in a process of its own (the program starts itself once with the log window closed,
// once with it open), so that one run's freed memory cannot hide the other's growth.
// Run inside the private LAN: tests/netns-run build/bin/console_log_flood_bench
#include <QApplication>
#include <QByteArray>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

#include "ConsoleBench.h"
#include "HalvexRun.h"
#include "control_links/ControlLink.h"
#include "traffic_log/TrafficLogModel.h"
#include "window/Form1.h"

namespace {

constexpr long long kFloodBytes = 10 * 1024 * 1024;
constexpr const char* kProgram = "console_log_flood_bench";

// One run: the figures are printed with `mode` ("log_closed", "log_open") in their names.
int run_mode(const std::string& mode) {
  const e2e::TempFolder folder("console-log-flood-bench");
  const auto config = folder.path() / "units.json";
  std::ofstream(config) << R"({"units": [)"
                        << R"({"mac": ")" << bench::sim_mac(0).toStdString() << R"(", "ip": ")"
                        << bench::sim_ip(0).toStdString() << R"("},)"
                        << R"({"mac": ")" << bench::sim_mac(1).toStdString() << R"(", "ip": ")"
                        << bench::sim_ip(1).toStdString() << R"(", "faults": {"flood_bytes": )"
                        << kFloodBytes << "}}]}\n";
  e2e::Wallsim wallsim(WALLSIM_EXE, {"--config", config.string()}, folder.path() / "wallsim.log");

  bench::RecordingPrompter prompter;
  Form1 window(&prompter);
  window.show();
  if (mode == "log_open") window.show_traffic_log();
  bench::fill_device_list(window, 2);
  bench::pump_for(300);

  long long flooded = 0;
  QObject::connect(window.wsk_client(1), &ControlLink::traffic,
                   [&](ControlLink::Direction direction, const QByteArray& bytes) {
                     if (direction == ControlLink::Direction::Received) flooded += bytes.size();
                   });
  const long before_kib = bench::status_kib("VmRSS");
  long peak_kib = before_kib;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout,
                   [&] { peak_kib = std::max(peak_kib, bench::status_kib("VmRSS")); });
  sampler.start(20);

  const double start = bench::now_seconds();
  window.btn_con_Click();
  if (!window.is_connected) {
    std::fprintf(stderr, "%s: the connect failed: %s\n", kProgram,
                 qPrintable(prompter.texts.join(" | ")));
    return 1;
  }
  std::vector<double> waits_ms;
  while (flooded < kFloodBytes && bench::now_seconds() - start < 60) {
    window.sys_read_step = 1;
    window.send_selected(QStringLiteral("RPOW"));
    const double t0 = bench::now_seconds();
    if (!window.wait_step(window.sys_read_step, 2)) break;
    waits_ms.push_back(1000 * (bench::now_seconds() - t0));
  }
  const double flood_s = bench::now_seconds() - start;
  peak_kib = std::max(peak_kib, bench::status_kib("VmRSS"));

  bench::print_figure(mode + "_reply_wait_median", bench::median(waits_ms), "ms",
                      std::to_string(waits_ms.size()) + " waits during the flood, max " +
                          bench::fixed(bench::maximum(waits_ms), 1) + " ms");
  bench::print_figure(
      mode + "_rss_growth", static_cast<double>(peak_kib - before_kib) / 1024, "MiB",
      "peak over the start, " + std::to_string(flooded) + " bytes in " + bench::fixed(flood_s, 2) +
          " s, " + std::to_string(window.traffic_log->rowCount()) + " rows kept");
  const bool complete =
      flooded >= kFloodBytes && prompter.texts == QStringList{"Refresh completed !"};
  if (!complete) std::fprintf(stderr, "%s: %s\n", kProgram, qPrintable(prompter.texts.join(" | ")));
  return complete ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::inside_private_lan(kProgram)) return 2;
  bench::use_offscreen_platform();
  bench::arm_watchdog(150, kProgram);
  QApplication app(argc, argv);
  try {
    if (argc > 1) return run_mode(argv[1]);
    std::printf(
        "%s: 10 MB flood from one unit, reply waits on the other, log window closed / open\n",
        kProgram);
    std::fflush(stdout);
    int failures = 0;
    for (const char* mode : {"log_closed", "log_open"}) {
      QProcess run;
      run.setProcessChannelMode(QProcess::ForwardedChannels);
      run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
      run.waitForFinished(140000);
      failures += run.exitCode() != 0 ? 1 : 0;
    }
    return failures == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 1;
  }
}
