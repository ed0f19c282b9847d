// mosaicore-server against wallsim units that each answer 5 ms late, every figure beside
// its reference measured in the same run, medians over RUNS runs (3 unless given):
//  (a) GET /api/v1/units by 1, 10 and 50 keep-alive clients, p50 and p99, beside a minimal
//      Qt HTTP server in this process answering the very same bytes: at most 1.5 times at
//      p50 and 2 times at p99, at 10, 100, 255 and 1,000 units, the p50 ratios then shown
//      side by side over the sizes (target: flat, at most 1.5 times at every size);
//  (b) GET /healthz at 255 and 1,000 units beside the minimal server: at most 1.5 times;
//  (c) a wall write to 255 members (each command and its read-back) beside a client that
//      sends the same lines to the same units at once, one thread on epoll: at most 1.3
//      times;
//  (d) GET /api/v1/events?mac=M&kind=write over 100,000 stored events beside ?mac=M
//      alone: at most 3 times;
//  (e) from the program's start to every unit online with its values (seen on the live
//      stream) at 255 and 1,000 units, beside the epoll client reading every unit's status
//      (the same 31 queries) at once: at most 1.3 times;
//  (f) the service's CPU and memory over 60 s at 255 units, every unit connected and
//      polled at the defaults: under 1 % of a core and under 100 MB.
// The rows (a) to (d) wait for the service to settle after its start (under a tenth of a
// core over a second). "quick" measures 255 and 1,000 units once, with fewer requests
// and without (f).
// Run inside the private LAN with every unit's address:
//   NETNS_UNITS=1000 tests/netns-run build/bin/server_bench [RUNS] [quick]
#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "EventHistory.h"
#include "KeepAliveClients.h"
#include "MinimalHttpServer.h"
#include "Service.h"
#include "UnitFarm.h"
#include "UnitsAtOnce.h"
#include "protocol/settings/Delivery.h"
#include "protocol/settings/SettingKeys.h"
#include "protocol/settings/UnitValues.h"

namespace {

constexpr int kLateReplyMs = 5;
constexpr int kOnlineLimitS = 120;
constexpr double kGetP50Target = 1.5;
constexpr double kGetP99Target = 2.0;
constexpr double kHealthTarget = 1.5;
constexpr int kWallMembers = 255;
constexpr double kWallWriteTarget = 1.3;
constexpr int kEvents = 100'000;
constexpr int kEventRequests = 40;
constexpr double kEventsTarget = 3.0;
constexpr double kStartTarget = 1.3;
constexpr double kSettledCores = 0.1;
constexpr int kSettleLimitS = 30;
constexpr int kIdleSeconds = 60;
constexpr double kCpuTargetPercent = 1.0;
constexpr double kMemoryTargetMib = 100;
constexpr std::uint16_t kPort = bench::Service::kPort;
const char* const kProgram = "server_bench";

// Keep-alive clients and the requests each sends in one run: some hundred requests in all.
struct Load {
  int clients;
  int requests;
};
constexpr Load kLoads[] = {{1, 100}, {10, 20}, {50, 6}};

struct Plan {
  int runs = 0;
  bool quick = false;
  std::vector<int> sizes{10, 100, 255, 1000};
};

// "[RUNS] [quick]", in either order; quick runs once unless RUNS says otherwise.
Plan plan_of(int argc, char** argv) {
  Plan plan;
  std::optional<int> runs;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "quick")
      plan.quick = true;
    else
      runs = std::max(1, std::atoi(argument.c_str()));
  }
  if (plan.quick) plan.sizes = {255, 1000};
  plan.runs = runs.value_or(plan.quick ? 1 : 3);
  return plan;
}

// "name: figure ms, reference ref ms (what), ratio r x; target <= t x: meets target (detail)".
void print_row(const std::string& name, double figure, double reference, const std::string& what,
               double target, const std::string& detail) {
  const double ratio = reference > 0 ? figure / reference : 0;
  std::printf("%s: %s ms, reference %s ms (%s), ratio %s x; target <= %s x: %s (%s)\n",
              name.c_str(), bench::value_text(figure).c_str(), bench::value_text(reference).c_str(),
              what.c_str(), bench::value_text(ratio).c_str(), bench::fixed(target, 1).c_str(),
              ratio <= target ? "meets target" : "misses target", detail.c_str());
  std::fflush(stdout);
}

std::string units_text(int count) { return std::to_string(count) + " units"; }

std::string runs_text(const Plan& plan) {
  return "median of " + std::to_string(plan.runs) + (plan.runs == 1 ? " run" : " runs");
}

// The answer to one request; throws unless the service took it (2xx).
bench::Answer answered(std::uint16_t port, const std::string& method, const std::string& path,
                       const std::string& token, const std::string& body = {}) {
  bench::Answer answer = bench::http_request(port, method, path, token, body);
  if (answer.status < 200 || answer.status > 299)
    throw std::runtime_error(method + " " + path + " answered " + std::to_string(answer.status) +
                             ": " + answer.body.substr(0, 300));
  return answer;
}

// (a) and (b): `path` on the service beside the minimal server answering the bytes that
// the service answered first, for each load; the p50 ratio by the number of clients.
std::map<int, double> compare_gets(const Plan& plan, const std::string& name,
                                   const std::string& path, const std::string& token,
                                   double p50_target, double p99_target, const std::string& at) {
  const bench::Answer first = answered(kPort, "GET", path, token);
  bench::MinimalHttpServer minimal(QByteArray::fromStdString(first.body));
  std::map<int, double> p50_ratios;
  for (const Load& load : kLoads) {
    const int requests = plan.quick ? std::max(3, load.requests / 2) : load.requests;
    std::vector<double> mine[2], least[2];  // p50, p99
    for (int run = 0; run < plan.runs; ++run) {
      const bench::LatencyRun service =
          bench::keep_alive_gets(kPort, path, token, load.clients, requests);
      const bench::LatencyRun reference =
          bench::keep_alive_gets(minimal.port(), path, {}, load.clients, requests);
      if (service.failures > 0 || reference.failures > 0)
        throw std::runtime_error("a keep-alive client failed");
      for (const int k : {0, 1}) {
        mine[k].push_back(bench::percentile(service.ms, k == 0 ? 0.5 : 0.99));
        least[k].push_back(bench::percentile(reference.ms, k == 0 ? 0.5 : 0.99));
      }
    }
    const std::string detail = at + ", " + std::to_string(load.clients) + " keep-alive clients x " +
                               std::to_string(requests) + " requests, " +
                               std::to_string(first.body.size()) + " bytes each, " +
                               runs_text(plan);
    for (const int k : {0, 1}) {
      const std::string p = k == 0 ? "p50" : "p99";
      print_row(name + " " + std::to_string(load.clients) + " clients " + p, bench::median(mine[k]),
                bench::median(least[k]), "minimal Qt server, same bytes",
                k == 0 ? p50_target : p99_target, detail);
    }
    p50_ratios[load.clients] = bench::median(mine[0]) / bench::median(least[0]);
  }
  return p50_ratios;
}

// The lines a unit link sends for `setting`: each command, answered where it has an
// answer, then its read-back query.
std::vector<bench::Exchange> write_exchanges(const std::string& setting) {
  const settings::SettingsPlan plan = settings::plan_settings({setting});
  if (!plan.error.empty()) throw std::runtime_error(plan.error);
  std::vector<bench::Exchange> exchanges;
  for (const settings::SettingCommand& command : plan.commands) {
    exchanges.push_back({command.text, command.ack != nullptr});
    if (const settings::StatusRead* read = settings::confirming_read(command))
      exchanges.push_back({read->query, true});
  }
  return exchanges;
}

// (c) A wall of the first units, written through the API, beside the epoll client.
void compare_wall_write(const Plan& plan, const bench::UnitFarm& farm, const std::string& token) {
  const int members = std::min(kWallMembers, farm.count());
  QJsonArray macs;
  std::vector<QString> addresses;
  for (int i = 0; i < members; ++i) {
    macs.append(bench::sim_mac(i));
    addresses.push_back(bench::sim_ip(i));
  }
  answered(
      kPort, "PUT", "/api/v1/walls/bench", token,
      QJsonDocument(QJsonObject{{"units", macs}}).toJson(QJsonDocument::Compact).toStdString());
  bench::UnitsAtOnce reference(addresses);
  std::vector<double> mine, least;
  for (int run = -1; run < plan.runs; ++run) {  // run -1 warms both up
    const std::string setting = "brightness.A=" + std::to_string(40 + (run + 1) % 2);
    const std::string body =
        QJsonDocument(QJsonObject{{"settings", QJsonArray{QString::fromStdString(setting)}}})
            .toJson(QJsonDocument::Compact)
            .toStdString();
    const double ms = bench::elapsed_ms(
        [&] { answered(kPort, "POST", "/api/v1/walls/bench/settings", token, body); });
    const std::vector<bench::Exchange> exchanges = write_exchanges(setting);
    const double plain_ms = bench::elapsed_ms([&] { reference.run(exchanges); });
    if (run < 0) continue;
    mine.push_back(ms);
    least.push_back(plain_ms);
  }
  print_row("wall_write " + std::to_string(members) + " members", bench::median(mine),
            bench::median(least), "epoll client, the same lines", kWallWriteTarget,
            units_text(farm.count()) + ", brightness.A and its read-back, " + runs_text(plan));
}

// (d) One unit's writes beside all its events, one keep-alive client.
void compare_events(const Plan& plan, int units, const std::string& token) {
  const std::string mac = bench::sim_mac(units / 2).toStdString();
  const std::string alone = "/api/v1/events?mac=" + mac, with_kind = alone + "&kind=write";
  const auto rows = [&](const std::string& path) {
    return QJsonDocument::fromJson(
               QByteArray::fromStdString(answered(kPort, "GET", path, token).body))
        .array()
        .size();
  };
  const std::string detail = units_text(units) + ", " + std::to_string(kEvents) +
                             " events stored, " + std::to_string(rows(with_kind)) + " and " +
                             std::to_string(rows(alone)) +
                             " rows answered, 1 keep-alive client x " +
                             std::to_string(kEventRequests) + " requests, p50, " + runs_text(plan);
  std::vector<double> mine, least;
  for (int run = 0; run < plan.runs; ++run) {
    const bench::LatencyRun kind =
        bench::keep_alive_gets(kPort, with_kind, token, 1, kEventRequests);
    const bench::LatencyRun mac_only =
        bench::keep_alive_gets(kPort, alone, token, 1, kEventRequests);
    if (kind.failures > 0 || mac_only.failures > 0)
      throw std::runtime_error("an events client failed");
    mine.push_back(bench::percentile(kind.ms, 0.5));
    least.push_back(bench::percentile(mac_only.ms, 0.5));
  }
  print_row("events ?mac=M&kind=write", bench::median(mine), bench::median(least), "?mac=M alone",
            kEventsTarget, detail);
}

// (e) A fresh service each run, then the epoll client reading every unit's status.
void compare_start(const Plan& plan, const bench::UnitFarm& farm) {
  std::vector<bench::Exchange> queries;
  for (const settings::StatusRead& read : settings::status_reads())
    queries.push_back({read.query, true});
  const auto plain_read = [&] {
    bench::UnitsAtOnce units(farm.addresses());
    units.run(queries);
  };
  plain_read();  // warm-up
  std::vector<double> mine, least;
  for (int run = 0; run < plan.runs; ++run) {
    bench::Service service;
    const double ms = service.start_to_online(farm.count(), kOnlineLimitS);
    if (ms < 0)
      throw std::runtime_error("not every unit came online in time; the service said:\n" +
                               service.log_tail());
    mine.push_back(ms);
    least.push_back(bench::elapsed_ms(plain_read));
  }
  print_row(
      "start_to_all_online", bench::median(mine), bench::median(least),
      "epoll client: connect and the same " + std::to_string(queries.size()) + " queries per unit",
      kStartTarget,
      units_text(farm.count()) + " answering " + std::to_string(kLateReplyMs) +
          " ms late, process start, discovery and every status read, min " +
          bench::value_text(bench::minimum(mine)) + " ms, " + runs_text(plan));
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

// Lets the service finish what follows its start (a burst of work for some seconds at
// 1,000 units) before it is measured: until it takes under a tenth of a core over a
// second, at most kSettleLimitS seconds; the seconds it took.
int settle(const bench::Service& service) {
  int seconds = 0;
  for (double busy = 1; busy >= kSettledCores && seconds < kSettleLimitS; ++seconds) {
    const double cpu0 = process_cpu(service.pid());
    bench::pump_for(1000);
    busy = process_cpu(service.pid()) - cpu0;
  }
  return seconds;
}

// (f) The idle service's CPU share and memory.
void idle_minute(const bench::Service& service, int units) {
  const double cpu0 = process_cpu(service.pid()), t0 = bench::now_seconds();
  bench::pump_for(kIdleSeconds * 1000);
  const double percent = (process_cpu(service.pid()) - cpu0) / (bench::now_seconds() - t0) * 100;
  bench::print_figure("idle_cpu", percent, "% of a core",
                      units_text(units) + " connected and polled at the defaults, " +
                          std::to_string(kIdleSeconds) + " s",
                      "< " + bench::fixed(kCpuTargetPercent, 0) + " %",
                      percent < kCpuTargetPercent);
  const double rss = process_kib(service.pid(), "VmRSS") / 1024.0,
               hwm = process_kib(service.pid(), "VmHWM") / 1024.0;
  bench::print_figure("rss", rss, "MiB", "VmRSS after the idle minute",
                      "< " + bench::fixed(kMemoryTargetMib, 0) + " MB", rss < kMemoryTargetMib);
  bench::print_figure("peak_rss", hwm, "MiB",
                      "VmHWM: start, event history, API load and the idle minute");
}

// Every row at one fleet size; the GET p50 ratios by the number of clients.
std::map<int, double> measure_size(const Plan& plan, int units, int lifetime_s) {
  std::printf("-- %s\n", units_text(units).c_str());
  std::fflush(stdout);
  const bench::UnitFarm farm(units, kLateReplyMs, lifetime_s);
  const bool full_table = units >= 255;
  if (full_table) compare_start(plan, farm);
  bench::Service service;
  if (full_table) {
    std::vector<QString> macs;
    for (int i = 0; i < units; ++i) macs.push_back(bench::sim_mac(i));
    bench::fill_events(service.data(), kEvents, macs);
  }
  if (service.start_to_online(units, kOnlineLimitS) < 0)
    throw std::runtime_error("not every unit came online in time; the service said:\n" +
                             service.log_tail());
  std::printf("(settled %d s after every unit came online)\n", settle(service));
  const std::string token = service.token().toStdString();
  const std::map<int, double> ratios = compare_gets(
      plan, "get_units", "/api/v1/units", token, kGetP50Target, kGetP99Target, units_text(units));
  if (!full_table) return ratios;
  compare_gets(plan, "healthz", "/healthz", token, kHealthTarget, kHealthTarget, units_text(units));
  compare_wall_write(plan, farm, token);
  compare_events(plan, units, token);
  if (!plan.quick && units == 255) idle_minute(service, units);
  return ratios;
}

// The p50 ratios of GET /api/v1/units over the sizes, one line per number of clients.
void print_growth(const std::map<int, std::map<int, double>>& by_size) {
  for (const Load& load : kLoads) {
    std::string sizes;
    bool flat = true;
    for (const auto& [units, ratios] : by_size) {
      const double ratio = ratios.at(load.clients);
      sizes +=
          (sizes.empty() ? "" : ", ") + units_text(units) + " " + bench::value_text(ratio) + " x";
      flat = flat && ratio <= kGetP50Target;
    }
    std::printf(
        "get_units %d clients p50 ratio as units grow: %s; target <= %s x at every size: %s\n",
        load.clients, sizes.c_str(), bench::fixed(kGetP50Target, 1).c_str(),
        flat ? "meets target" : "misses target");
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const Plan plan = plan_of(argc, argv);
  if (!bench::inside_private_lan(kProgram)) return 2;
  const int most = *std::max_element(plan.sizes.begin(), plan.sizes.end());
  if (!QNetworkInterface::allAddresses().contains(QHostAddress(bench::sim_ip(most - 1)))) {
    std::fprintf(stderr, "%s: give every unit its address: NETNS_UNITS=%d tests/netns-run ...\n",
                 kProgram, most);
    return 2;
  }
  const unsigned limit_s = static_cast<unsigned>(plan.quick ? 300 : 240 + plan.runs * 150);
  bench::arm_watchdog(limit_s, kProgram);
  QCoreApplication app(argc, argv);
  try {
    std::map<int, std::map<int, double>> by_size;
    for (const int units : plan.sizes)
      by_size[units] = measure_size(plan, units, static_cast<int>(limit_s) + 30);
    print_growth(by_size);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 1;
  }
}
