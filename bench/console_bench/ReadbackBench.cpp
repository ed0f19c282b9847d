// The console's two page read-backs against one wallsim unit, each beside the two
// reference clients of ConsoleBench.h making the same round trips (send a query, read its
// reply line) to the same unit in the same run: "Refresh" of "Image Adjust" (16 queries)
// and of "I/O Setup" (7 queries). The console should take at most twice the
// event-loop client.
// Run inside the private LAN: tests/netns-run build/bin/console_readback_bench [RUNS]
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ConsoleBench.h"
#include "HalvexRun.h"
#include "window/Form1.h"

namespace {

constexpr double kTargetRatio = 2.0;  // against the event-loop client

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::runs_argument(argc, argv, 30);
  if (!bench::inside_private_lan("console_readback_bench")) return 2;
  bench::use_offscreen_platform();
  bench::arm_watchdog(static_cast<unsigned>(60 + runs * 5), "console_readback_bench");
  QApplication app(argc, argv);
  try {
    const e2e::TempFolder folder("console-readback-bench");
    e2e::Wallsim wallsim(WALLSIM_EXE, {"--units", "1"}, folder.path() / "wallsim.log");

    bench::RecordingPrompter prompter;
    Form1 window(&prompter);
    window.show();
    bench::fill_device_list(window, 1);
    if (!bench::connect_console(window, prompter, "console_readback_bench")) return 1;
    bench::PlainClient plain(bench::sim_ip(0));
    bench::EventLoopClient event_loop(bench::sim_ip(0));
    bench::pump_for(300);  // first paints and the connect's leftovers out of the way

    const auto& image = bench::image_readback_queries();
    const auto& io = bench::io_readback_queries();
    std::vector<double> image_console, image_plain, image_loop, io_console, io_plain, io_loop,
        paint;
    // The window is painted once after a read-back, as the read-back left it; that paint
    // runs here, outside every timing (the event-loop client would otherwise run it in
    // its own waits), and is timed on its own.
    auto paint_after_readback = [&] {
      bench::pump_for(20);
      paint.push_back(bench::elapsed_ms([&] { window.repaint(); }));
    };
    for (int run = 0; run < runs; ++run) {
      image_console.push_back(bench::elapsed_ms([&] { window.img_refresh(); }));
      paint_after_readback();
      image_plain.push_back(bench::elapsed_ms([&] { plain.round_trips(image); }));
      image_loop.push_back(bench::elapsed_ms([&] { event_loop.round_trips(image); }));
      io_console.push_back(bench::elapsed_ms([&] { window.io_refresh(); }));
      paint_after_readback();
      io_plain.push_back(bench::elapsed_ms([&] { plain.round_trips(io); }));
      io_loop.push_back(bench::elapsed_ms([&] { event_loop.round_trips(io); }));
    }
    const bool all_ok = prompter.texts.isEmpty() && window.is_connected;
    if (!all_ok)
      std::fprintf(stderr, "console_readback_bench: a read-back did not end normally: %s\n",
                   qPrintable(prompter.texts.join(QStringLiteral(" | "))));

    std::printf(
        "console_readback_bench: one wallsim unit, %d runs, the console and the two clients in "
        "turn\n",
        runs);
    bench::print_against_references("image_readback", image_console, image_plain, image_loop,
                                    std::to_string(image.size()) + " queries", kTargetRatio);
    bench::print_against_references("io_readback", io_console, io_plain, io_loop,
                                    std::to_string(io.size()) + " queries", kTargetRatio);
    bench::print_figure(
        "window_paint", bench::median(paint), "ms",
        "median of " + std::to_string(paint.size()) + ", one paint of the whole window");
    return all_ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "console_readback_bench: %s\n", e.what());
    return 1;
  }
}
