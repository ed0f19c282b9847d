// The console's two page read-backs against one wallsim unit, each beside a plain
// blocking socket client that makes the same round trips (send a query, read its reply
// line) to the same unit in the same run: "Refresh" of "Image Adjust" (16 queries) and
// of "I/O Setup" (7 queries). The console should take at most 1.2 times the plain client.
// Run inside the private LAN: tests/netns-run build/bin/console_readback_bench [RUNS]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConsoleBench.h"
#include "HalvexRun.h"
#include "core/Form1.h"

namespace {

constexpr double kTargetRatio = 1.2;

const std::vector<std::string> kImageQueries = {"RBRI 1", "RBRI 2", "RBRI 3", "RBRI 4", "RCON 1", "RCON 2",
                                                "RCON 3", "RCON 4", "RSAT 1", "RSAT 2", "RSAT 3", "RSAT 4",
                                                "RHUE 1", "RHUE 2", "RHUE 3", "RHUE 4"};
const std::vector<std::string> kIoQueries = {"RRES", "ROSDD", "ROSDT", "ROSDH", "ROSDV", "ROSDG", "RMUTE"};

// One blocking TCP connection to the unit: a query out, then its reply line in.
class PlainClient {
 public:
  explicit PlainClient(const char* address) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in unit{};
    unit.sin_family = AF_INET;
    unit.sin_port = htons(23);
    inet_pton(AF_INET, address, &unit.sin_addr);
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<const sockaddr*>(&unit), sizeof unit) != 0)
      throw std::runtime_error("plain client: cannot connect to the unit");
  }
  ~PlainClient() { close(fd_); }
  PlainClient(const PlainClient&) = delete;
  PlainClient& operator=(const PlainClient&) = delete;

  void round_trip(const std::string& query) {
    const std::string line = query + "\r\n";
    if (send(fd_, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size()))
      throw std::runtime_error("plain client: send failed");
    for (;;) {
      const auto end = pending_.find("\r\n");
      if (end != std::string::npos) {
        pending_.erase(0, end + 2);
        return;
      }
      char buffer[512];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) throw std::runtime_error("plain client: the unit closed the link");
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  std::string pending_;
};

double elapsed_ms(const std::function<void()>& body) {
  const double t0 = bench::now_seconds();
  body();
  return (bench::now_seconds() - t0) * 1000;
}

void report(const char* name, const std::vector<double>& console_ms, const std::vector<double>& plain_ms,
            std::size_t queries, int runs) {
  const double console = bench::median(console_ms), plain = bench::median(plain_ms);
  const std::string over = "median of " + std::to_string(runs) + ", " + std::to_string(queries) + " queries";
  bench::print_figure(std::string(name) + "_console", console, "ms", over);
  bench::print_figure(std::string(name) + "_plain_client", plain, "ms", over);
  const double ratio = plain > 0 ? console / plain : 0;
  bench::print_figure(std::string(name) + "_ratio", ratio, "x", "console / plain client",
                      "<= " + bench::fixed(kTargetRatio, 1), ratio <= kTargetRatio);
}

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
    window.btn_con_Click();
    if (!window.is_connected || !prompter.texts.isEmpty()) {
      std::fprintf(stderr, "console_readback_bench: the connect to the unit failed: %s\n",
                   qPrintable(prompter.texts.join(QStringLiteral(" | "))));
      return 1;
    }
    PlainClient plain(bench::sim_ip(0).toLatin1().constData());
    bench::pump_for(300);  // first paints and the connect's leftovers out of the way

    std::vector<double> image_console, image_plain, io_console, io_plain;
    for (int run = 0; run < runs; ++run) {
      image_console.push_back(elapsed_ms([&] { window.img_refresh(); }));
      image_plain.push_back(elapsed_ms([&] {
        for (const std::string& query : kImageQueries) plain.round_trip(query);
      }));
      io_console.push_back(elapsed_ms([&] { window.io_refresh(); }));
      io_plain.push_back(elapsed_ms([&] {
        for (const std::string& query : kIoQueries) plain.round_trip(query);
      }));
    }
    const bool all_ok = prompter.texts.isEmpty() && window.is_connected;
    if (!all_ok)
      std::fprintf(stderr, "console_readback_bench: a read-back did not end normally: %s\n",
                   qPrintable(prompter.texts.join(QStringLiteral(" | "))));

    std::printf("console_readback_bench: one wallsim unit, %d runs, console and plain client in turn\n", runs);
    report("image_readback", image_console, image_plain, kImageQueries.size(), runs);
    report("io_readback", io_console, io_plain, kIoQueries.size(), runs);
    return all_ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "console_readback_bench: %s\n", e.what());
    return 1;
  }
}
