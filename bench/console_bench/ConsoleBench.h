#pragma once
// What the console benchmarks share: a prompter that answers at once and records, the
// process's CPU time and memory, medians, a hang guard, an event pump that blocks, the
// device list filled as a search would leave it, one figure per line, and the two
// reference clients a console exchange is measured against.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "core/Prompter.h"

class Form1;
class QTcpSocket;

namespace bench {

// Answers OK, or Yes to a question, without showing anything; keeps every text.
class RecordingPrompter : public Prompter {
 public:
  BoxAnswer show(BoxIcon icon, const QString& text) override {
    texts << text;
    return icon == BoxIcon::Question ? BoxAnswer::Yes : BoxAnswer::Ok;
  }
  QStringList texts;
};

// The offscreen platform unless the caller chose one.
void use_offscreen_platform();

// False, with a message, unless this process runs inside tests/netns-run (the operator
// PC's 10.77.0.1 is one of its addresses): wallsim and HALVEX must never reach a real LAN.
bool inside_private_lan(const char* program);

// Ends the process with a message after `seconds`, so a hanging run cannot go on.
void arm_watchdog(unsigned seconds, const char* program);

// User plus system CPU time of this process (every thread), in seconds.
double process_cpu_seconds();
// Seconds on the monotonic clock.
double now_seconds();

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 if missing.
long status_kib(const char* field);

double median(std::vector<double> values);
double minimum(const std::vector<double>& values);
double maximum(const std::vector<double>& values);

// Lets events run for `ms` milliseconds, blocking between them.
void pump_for(int ms);

// wallsim's default unit i: MAC 02:00:00:00:00:<i+1>, IP 10.77.0.(11+i).
QString sim_mac(int i);
QString sim_ip(int i);

// The device list as "Search MAC" leaves it: units 0..count-1 of wallsim, entry 0
// selected, "Connect Interface" usable.
void fill_device_list(Form1& window, int count);

// "Connect" on the filled device list: true when it ended connected, with the status
// read-back's "Refresh completed !" as the only message, which is then forgotten;
// otherwise false, after saying so on stderr in `program`'s name.
bool connect_console(Form1& window, RecordingPrompter& prompter, const char* program);

// A number with `decimals` digits after the point.
std::string fixed(double value, int decimals);

// "name: value unit (detail)", then the target and whether it was met when given.
void print_figure(const std::string& name, double value, const char* unit, const std::string& detail);
void print_figure(const std::string& name, double value, const char* unit, const std::string& detail,
                  const std::string& target, bool met);

// Number of runs from the first argument, or `fallback`.
int runs_argument(int argc, char** argv, int fallback);

// The queries of the console's read-backs, in the order it sends them: "Refresh" of
// "Image Adjust" (16), of "I/O Setup" (7), and what "Connect" sends once the link is
// open: "SOSDI", then the status read-back's 15 queries.
const std::vector<std::string>& image_readback_queries();
const std::vector<std::string>& io_readback_queries();
const std::vector<std::string>& connect_queries();

// The reference for a console exchange: its own TCP connection to a unit (port 23, no
// Nagle delay) that sends each query and reads its reply line before the next one, the
// least any client can do for the same round trips. It waits in a blocking recv().
// Throws std::runtime_error when the unit cannot be reached or closes the link.
class PlainClient {
 public:
  explicit PlainClient(const QString& address);
  ~PlainClient();
  PlainClient(const PlainClient&) = delete;
  PlainClient& operator=(const PlainClient&) = delete;

  void round_trips(const std::vector<std::string>& queries);

 private:
  int fd_ = -1;
  std::string pending_;
};

// The same round trips made the way a Qt program waits: a QTcpSocket, and between a
// query and its reply a loop of processEvents(WaitForMoreEvents), in the console's own
// event loop. What it takes beyond PlainClient is the event loop's share, which the
// console cannot avoid either. Throws std::runtime_error like PlainClient.
class EventLoopClient {
 public:
  explicit EventLoopClient(const QString& address);
  ~EventLoopClient();
  EventLoopClient(const EventLoopClient&) = delete;
  EventLoopClient& operator=(const EventLoopClient&) = delete;

  void round_trips(const std::vector<std::string>& queries);

 private:
  std::unique_ptr<QTcpSocket> socket_;
  QByteArray pending_;
};

// Milliseconds `body` takes.
template <typename Body>
double elapsed_ms(Body&& body) {
  const double t0 = now_seconds();
  body();
  return (now_seconds() - t0) * 1000;
}

// The medians of one exchange as the console and the two reference clients made it,
// each over the same runs: "<name>_console", "<name>_plain_client" and
// "<name>_event_loop_client" in ms, then the console's ratio to the plain client
// against `target_ratio` and its ratio to the event-loop client.
void print_against_references(const std::string& name, const std::vector<double>& console_ms,
                              const std::vector<double>& plain_ms, const std::vector<double>& event_loop_ms,
                              const std::string& what, double target_ratio);

}  // namespace bench
