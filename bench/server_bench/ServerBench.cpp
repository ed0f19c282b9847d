// mosaicore-server against 255 wallsim units that each answer 5 ms late:
//  (a) from the program's start to every unit online with its values (seen on the live
//      stream), beside the plain client reading every unit's status at once, one thread
//      per unit, in the same run: target at most 1.2 times;
//  (b) GET /api/v1/units by 50 keep-alive clients at once, p50 and p99, beside a minimal
//      Qt server in this process answering a body of the same size;
//  (c) the service's CPU and memory over 60 s with every unit connected and polled at the
//      defaults: targets under 1 % of a core and under 100 MB.
// Run inside the private LAN with every unit's address:
//   NETNS_UNITS=255 tests/netns-run build/bin/server_bench [RUNS]
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "HalvexRun.h"
#include "KeepAliveClients.h"
#include "MinimalHttpServer.h"
#include "protocol/settings/UnitValues.h"

namespace {

constexpr int kUnits = 255;
constexpr int kLateReplyMs = 5;
constexpr double kStartTargetRatio = 1.2;
constexpr int kClients = 50;
constexpr int kRequestsPerClient = 100;
constexpr int kIdleSeconds = 60;
constexpr double kCpuTargetPercent = 1.0;
constexpr double kMemoryTargetMib = 100;
constexpr std::uint16_t kPort = 8420;
const char* const kProgram = "server_bench";

std::vector<std::string> status_queries() {
  std::vector<std::string> queries;
  for (const settings::StatusRead& read : settings::status_reads()) queries.push_back(read.query);
  return queries;
}

// The service on its own data folder, with one token.
class Service {
 public:
  Service() {
    QProcess add;
    add.start(QStringLiteral(SERVER_EXE), {"token", "add", "bench", "--data", data()});
    add.waitForFinished();
    for (const QByteArray& line : add.readAllStandardOutput().split('\n'))
      if (!line.trimmed().isEmpty() && !line.contains(' ')) token_ = QString::fromLatin1(line.trimmed());
    if (token_.isEmpty()) throw std::runtime_error("token add gave no token");
  }
  ~Service() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished();
  }
  void start() {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(QStringLiteral(SERVER_EXE), {"--data", data()});
    if (!process_.waitForStarted()) throw std::runtime_error("mosaicore-server did not start");
  }
  QString data() const { return folder_.filePath(QStringLiteral("data")); }
  const QString& token() const { return token_; }
  qint64 pid() const { return process_.processId(); }

 private:
  QTemporaryDir folder_;
  QString token_;
  QProcess process_;
};

// From the start of the service to every unit online with its values, as the stream
// tells them; milliseconds, or -1.
double start_to_online(Service& service) {
  QSet<QString> ready;
  auto take = [&](const QJsonObject& unit) {
    const QString mac = unit.value("mac").toString();
    if (unit.value("online").toBool() && unit.value("values").toObject().contains("power")) ready.insert(mac);
    else ready.remove(mac);
  };
  QWebSocket stream;
  QObject::connect(&stream, &QWebSocket::textMessageReceived, [&](const QString& text) {
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.value("type") == "snapshot")
      for (const QJsonValue& unit : message.value("units").toArray()) take(unit.toObject());
    else if (message.value("type") == "unit")
      take(message.value("unit").toObject());
  });
  const QUrl url(QStringLiteral("ws://127.0.0.1:%1/api/v1/stream?token=%2").arg(kPort).arg(service.token()));
  const double t0 = bench::now_seconds();
  service.start();
  // The stream opens once the service listens; until then each try is refused at once.
  QObject::connect(&stream, &QWebSocket::disconnected, [&] {
    if (bench::now_seconds() - t0 < 30) QTimer::singleShot(5, [&] { stream.open(url); });
  });
  stream.open(url);
  while (ready.size() < kUnits) {
    if (bench::now_seconds() - t0 > 60) return -1;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const double ms = (bench::now_seconds() - t0) * 1000;
  QObject::disconnect(&stream, &QWebSocket::disconnected, nullptr, nullptr);
  stream.close();
  return ms;
}

// utime + stime of a process, in seconds.
double process_cpu(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int k = 3; k <= 15 && fields >> field; ++k)
    if (k == 14 || k == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

long process_kib(qint64 pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::runs_argument(argc, argv, 3);
  if (!bench::inside_private_lan(kProgram)) return 2;
  bench::arm_watchdog(static_cast<unsigned>(240 + runs * 90), kProgram);
  QCoreApplication app(argc, argv);
  try {
    const e2e::TempFolder folder("server-bench");
    e2e::WriteFileBytes(folder.path() / "late.json", bench::late_units_json(kUnits, kLateReplyMs));
    e2e::Wallsim wallsim(WALLSIM_EXE, {"--config", (folder.path() / "late.json").string()},
                         folder.path() / "wallsim.log");
    const std::vector<std::string> queries = status_queries();
    bench::plain_clients_at_once(kUnits, queries, kProgram);  // warm-up

    // (a) A fresh service each run, then the plain client.
    std::vector<double> server_ms, plain_ms;
    for (int run = 0; run < runs; ++run) {
      Service service;
      const double ms = start_to_online(service);
      if (ms < 0) throw std::runtime_error("not every unit came online within 60 s");
      server_ms.push_back(ms);
      bool ok = true;
      plain_ms.push_back(bench::elapsed_ms([&] { ok = bench::plain_clients_at_once(kUnits, queries, kProgram); }));
      if (!ok) return 1;
    }
    const std::string over = "median of " + std::to_string(runs) + " runs, " + std::to_string(kUnits) +
                             " units answering " + std::to_string(kLateReplyMs) + " ms late";
    bench::print_figure("start_to_all_online", bench::median(server_ms), "ms",
                        over + ", process start, discovery and every status read, min " +
                            bench::fixed(bench::minimum(server_ms), 1) + " ms");
    bench::print_figure("start_to_all_online_plain_client", bench::median(plain_ms), "ms",
                        over + ", every status read, one thread per unit");
    const double ratio = bench::median(server_ms) / bench::median(plain_ms);
    bench::print_figure("start_to_all_online_ratio", ratio, "x", "service / plain client",
                        "<= " + bench::fixed(kStartTargetRatio, 1), ratio <= kStartTargetRatio);

    // (b) and (c) on one service with every unit online.
    Service service;
    if (start_to_online(service) < 0) throw std::runtime_error("not every unit came online within 60 s");
    const std::string token = service.token().toStdString();
    const bench::LatencyRun api = bench::keep_alive_gets(kPort, "/api/v1/units", token, kClients, kRequestsPerClient);
    bench::MinimalHttpServer minimal(QByteArray(static_cast<qsizetype>(api.body_bytes), 'x'));
    const bench::LatencyRun reference =
        bench::keep_alive_gets(minimal.port(), "/api/v1/units", {}, kClients, kRequestsPerClient);
    if (api.failures > 0 || reference.failures > 0) throw std::runtime_error("a keep-alive client failed");
    const std::string load = std::to_string(kClients) + " keep-alive clients x " +
                             std::to_string(kRequestsPerClient) + " requests, " +
                             std::to_string(api.body_bytes) + " bytes each";
    for (const double fraction : {0.5, 0.99}) {
      const std::string p = fraction == 0.5 ? "p50" : "p99";
      const double mine = bench::percentile(api.ms, fraction), least = bench::percentile(reference.ms, fraction);
      bench::print_figure("get_units_" + p, mine, "ms", load);
      bench::print_figure("get_units_" + p + "_minimal_server", least, "ms", load + ", same body size");
      bench::print_figure("get_units_" + p + "_ratio", least > 0 ? mine / least : 0, "x",
                          "service / minimal server");
    }

    const double cpu0 = process_cpu(service.pid()), t0 = bench::now_seconds();
    bench::pump_for(kIdleSeconds * 1000);
    const double percent = (process_cpu(service.pid()) - cpu0) / (bench::now_seconds() - t0) * 100;
    bench::print_figure("idle_cpu", percent, "% of a core",
                        std::to_string(kUnits) + " units connected and polled at the defaults, " +
                            std::to_string(kIdleSeconds) + " s",
                        "< " + bench::fixed(kCpuTargetPercent, 0) + " %", percent < kCpuTargetPercent);
    const double rss = process_kib(service.pid(), "VmRSS") / 1024.0, hwm = process_kib(service.pid(), "VmHWM") / 1024.0;
    bench::print_figure("rss", rss, "MiB", "VmRSS after the idle minute",
                        "< " + bench::fixed(kMemoryTargetMib, 0) + " MB", rss < kMemoryTargetMib);
    bench::print_figure("peak_rss", hwm, "MiB", "VmHWM: start, reads, API load and the idle minute");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 1;
  }
}
