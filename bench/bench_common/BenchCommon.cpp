/*
 * Shared benchmark helpers: a SIGALRM hang guard, readings of CPU time, the monotonic clock and
 * /proc memory, statistics over vectors, a blocking event pump, wallsim's address formulas,
 * one-line figure printing, and two clients that make the same query/reply round trips with a
 * unit. arm_watchdog stores the program name in a file-scope pointer that the signal handler later
 * writes out. Both clients send each query with CRLF and consume exactly one CRLF-ended reply line
 * before sending the next query, keeping any leftover bytes in pending_ for the following reply.
 * plain_clients_at_once runs PlainClient on one thread per unit and joins every thread before it
 * reports.
 */
#include "BenchCommon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

// Read by the signal handler, which cannot build strings, so arm_watchdog sets it before the alarm
// is armed.
const char* watchdog_program = "bench";

void watchdog_fired(int) {
  // Only async-signal-safe calls here.
  const char* tail = ": hang guard ran out, run stopped\n";
  (void)!write(STDERR_FILENO, watchdog_program, std::strlen(watchdog_program));
  (void)!write(STDERR_FILENO, tail, std::strlen(tail));
  // _exit skips destructors and atexit handlers, which a handler interrupting arbitrary code must
  // not run; status 3 sets a timeout apart from a normal exit.
  _exit(3);
}

// For example, {2, 500000} gives 2.5 s.
double seconds_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

std::string value_text(double value) {
  const double size = value < 0 ? -value : value;
  // The decimals shrink as the magnitude grows: -42.5 has magnitude 42.5 and prints as "-42.5",
  // 0.01234 prints as "0.012", and 1234.6 prints as "1235".
  const char* format = size >= 100 ? "%.0f" : size >= 10 ? "%.1f" : size >= 1 ? "%.2f" : "%.3f";
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool inside_private_lan(const char* program) {
  if (QNetworkInterface::allAddresses().contains(QHostAddress(QStringLiteral("10.77.0.1"))))
    return true;
  std::fprintf(stderr, "%s: run it inside the private LAN: tests/netns-run <build>/bin/%s\n",
               program, program);
  return false;
}

// A later call replaces the earlier alarm, and 0 seconds cancels it. sa_flags and the mask are
// left zero.
void arm_watchdog(unsigned seconds, const char* program) {
  watchdog_program = program;
  struct sigaction action {};
  action.sa_handler = watchdog_fired;
  sigaction(SIGALRM, &action, nullptr);
  alarm(seconds);
}

double process_cpu_seconds() {
  rusage usage{};
  // RUSAGE_SELF sums every thread of the process, so the worker threads of plain_clients_at_once
  // are counted too.
  getrusage(RUSAGE_SELF, &usage);
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

double now_seconds() {
  // steady_clock's epoch is arbitrary, so only differences between two calls mean anything.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  return -1;
}

// Takes its argument by value so the sort leaves the caller's vector alone. {3,1,2,4} sorts to
// 1,2,3,4, mid is 2, and the result is (2+3)/2 = 2.5.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double minimum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double maximum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void pump_for(int ms) {
  bool over = false;
  // over is captured by reference; the loop below exits only once the timer's event has been
  // processed, so over always outlives the lambda's run.
  QTimer::singleShot(ms, Qt::PreciseTimer, [&over] { over = true; });
  while (!over) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QString sim_mac(int i) {
  const int number = i + 1;
  // Two hex bytes of i+1: i = 299 gives 300 = 0x012C, so the result is "02:00:00:00:01:2C".
  return QStringLiteral("02:00:00:00:%1:%2")
      .arg(number >> 8, 2, 16, QLatin1Char('0'))
      .arg(number & 0xff, 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString sim_ip(int i) {
  if (i < 244) return QStringLiteral("10.77.0.%1").arg(11 + i);
  return QStringLiteral("10.77.%1.%2").arg(1 + (i - 244) / 254).arg(1 + (i - 244) % 254);
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void print_figure(const std::string& name, double value, const char* unit,
                  const std::string& detail) {
  std::printf("%s: %s %s (%s)\n", name.c_str(), value_text(value).c_str(), unit, detail.c_str());
  // The flush puts each figure out at once, even when stdout is a pipe and would otherwise be
  // block-buffered.
  std::fflush(stdout);
}

void print_figure(const std::string& name, double value, const char* unit,
                  const std::string& detail, const std::string& target, bool met) {
  std::printf("%s: %s %s (%s)   target %s: %s\n", name.c_str(), value_text(value).c_str(), unit,
              detail.c_str(), target.c_str(), met ? "met" : "MISSED");
  std::fflush(stdout);
}

int runs_argument(int argc, char** argv, int fallback) {
  // A non-numeric or negative argument becomes 1, because atoi gives 0 and max raises it, so at
  // least one run always happens.
  return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

PlainClient::PlainClient(const QString& address) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) throw std::runtime_error("plain client: no socket");
  sockaddr_in unit{};
  unit.sin_family = AF_INET;
  unit.sin_port = htons(kUnitCommandPort);
  inet_pton(AF_INET, address.toLatin1().constData(), &unit.sin_addr);
  const int on = 1;
  // Set before connect so that even the first query goes out without a Nagle delay.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&unit), sizeof unit) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
    close(fd_);
    throw std::runtime_error("plain client: cannot connect to the unit");
  }
}

PlainClient::~PlainClient() { close(fd_); }

void PlainClient::round_trips(const std::vector<std::string>& queries) {
  for (const std::string& query : queries) {
    // A short send is treated as a failure rather than retried.
    const std::string line = query + "\r\n";
    if (send(fd_, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size()))
      throw std::runtime_error("plain client: send failed");
    for (;;) {
      // Bytes left after an earlier reply line are checked first, so a reply already buffered
      // answers this query without a recv.
      const auto end = pending_.find("\r\n");
      if (end != std::string::npos) {
        pending_.erase(0, end + 2);
        break;
      }
      char buffer[512];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      // 0 means the peer closed the connection and a negative value means an error; both end the
      // whole call.
      if (n <= 0) throw std::runtime_error("plain client: the unit closed the link");
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }
}

EventLoopClient::EventLoopClient(const QString& address) : socket_(std::make_unique<QTcpSocket>()) {
  socket_->setProxy(QNetworkProxy::NoProxy);  // direct, as the console's links connect
  // connectToHost returns at once; the loop polls the state until the connection either succeeds
  // or falls back to Unconnected on failure.
  socket_->connectToHost(QHostAddress(address), kUnitCommandPort);
  while (socket_->state() != QAbstractSocket::ConnectedState) {
    if (socket_->state() == QAbstractSocket::UnconnectedState)
      throw std::runtime_error("event-loop client: cannot connect to the unit");
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

EventLoopClient::~EventLoopClient() = default;

void EventLoopClient::round_trips(const std::vector<std::string>& queries) {
  for (const std::string& query : queries) {
    socket_->write(QByteArray::fromStdString(query + "\r\n"));
    socket_->flush();
    for (;;) {
      // The buffer is searched before the connection state is checked, so a reply that arrived
      // just before the unit closed still counts.
      pending_ += socket_->readAll();
      const qsizetype end = pending_.indexOf("\r\n");
      if (end >= 0) {
        pending_.remove(0, end + 2);
        break;
      }
      if (socket_->state() != QAbstractSocket::ConnectedState)
        throw std::runtime_error("event-loop client: the unit closed the link");
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
}

std::string late_units_json(int count, int late_ms, int first) {
  QJsonArray units;
  // Indices start at first, so each entry carries the same addresses that sim_ip(i) and sim_mac(i)
  // give elsewhere.
  for (int i = first; i < first + count; ++i) {
    units.append(QJsonObject{{"mac", sim_mac(i)},
                             {"ip", sim_ip(i)},
                             {"faults", QJsonObject{{"reply_delay_ms_tcp", late_ms}}}});
  }
  return QJsonDocument(QJsonObject{{"units", units}}).toJson().toStdString();
}

bool plain_clients_at_once(int count, const std::vector<std::string>& queries,
                           const char* program) {
  // Atomic because several threads can clear it; the lambda's by-reference captures stay valid
  // because every thread is joined before return.
  std::atomic<bool> ok = true;
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      try {
        // One unit's failure is only recorded; the other threads finish their round trips.
        PlainClient(sim_ip(i)).round_trips(queries);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: plain client, unit %d: %s\n", program, i, e.what());
        ok = false;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return ok;
}

}  // namespace bench
