#pragma once
// What every benchmark shares: the private-LAN check, a hang guard, the process's CPU
// time and memory, medians, an event pump that blocks, wallsim's unit addresses, one
// figure per line, and the two reference clients an exchange with a unit is measured
// against.
#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace bench {

// The TCP port of a unit's command link.
inline constexpr quint16 kUnitCommandPort = 23;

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

// wallsim's default unit i: MAC 02:00:00:00:00:<i+1>, IP 10.77.0.(11+i), or 10.77.1.(i-243)
// past the 244th. Further units, as tests/netns-run gives their addresses (up to 1000) and
// wallsim takes them from a unit file: MAC 02:00:00:00:<i+1 in two bytes>, IP going on
// 254 to each /24 (10.77.1.254, then 10.77.2.1 ..).
QString sim_mac(int i);
QString sim_ip(int i);

// Three significant digits or so, never in exponent form.
std::string value_text(double value);

// A number with `decimals` digits after the point.
std::string fixed(double value, int decimals);

// "name: value unit (detail)", then the target and whether it was met when given.
void print_figure(const std::string& name, double value, const char* unit,
                  const std::string& detail);
void print_figure(const std::string& name, double value, const char* unit,
                  const std::string& detail, const std::string& target, bool met);

// Number of runs from the first argument, or `fallback`.
int runs_argument(int argc, char** argv, int fallback);

// The reference for an exchange with a unit: its own TCP connection to a unit (port 23, no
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
// query and its reply a loop of processEvents(WaitForMoreEvents), in the program's own
// event loop. What it takes beyond PlainClient is the event loop's share, which a Qt
// program cannot avoid either. Throws std::runtime_error like PlainClient.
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

// wallsim's unit file of `count` default units from unit `first` on, each answering its
// commands `late_ms` late.
std::string late_units_json(int count, int late_ms, int first = 0);

// PlainClient's round trips on units 0..count-1 all at once, one thread per unit; false,
// with each failure said on stderr in `program`'s name, when a unit could not be read.
bool plain_clients_at_once(int count, const std::vector<std::string>& queries, const char* program);

// Milliseconds `body` takes.
template <typename Body>
double elapsed_ms(Body&& body) {
  const double t0 = now_seconds();
  body();
  return (now_seconds() - t0) * 1000;
}

}  // namespace bench
