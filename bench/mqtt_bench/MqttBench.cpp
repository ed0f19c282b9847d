// Home Assistant's discovery and the states of 255 units as mosaicore-server publishes
// them, beside the same messages sent by a plain libmosquitto publisher in this process:
// wallsim's units found, the server settled, then Home Assistant's "online" makes it
// publish every config, availability and state again, and a subscriber here times the
// burst from its first message to its last; then the publisher sends those very messages
// (same topics, payloads, QoS 1, retained) and the subscriber times them alike. The
// server paces at the most --mqtt-max-rate allows, so the figure is its own cost.
#include <mosquitto.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "BenchCommon.h"

namespace {

constexpr const char* kProgram = "mqtt_bench";
constexpr int kUnits = 255;
constexpr int kPort = 18890;
constexpr int kGuardS = 240;  // a wait's bound
constexpr const char* kStateEnd = "/state";

struct Message {
  std::string topic;
  std::string payload;
};

// A subscriber to everything at the broker, on libmosquitto's own thread: what it takes
// is counted, and kept while `keeping`; the waits block on a condition variable.
class Subscriber {
 public:
  Subscriber() {
    client_ = mosquitto_new("mqtt_bench_sub", true, this);
    mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
      static_cast<Subscriber*>(self)->take(m);
    });
  }
  ~Subscriber() {
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
  }
  bool start() {
    return mosquitto_connect(client_, "127.0.0.1", kPort, 60) == MOSQ_ERR_SUCCESS &&
           mosquitto_subscribe(client_, nullptr, "#", 1) == MOSQ_ERR_SUCCESS &&
           mosquitto_loop_start(client_) == MOSQ_ERR_SUCCESS;
  }
  // Forgets what came; from now on keeps the messages whose topic passes `wanted`.
  void restart(std::function<bool(const Message&)> wanted) {
    std::lock_guard lock(mutex_);
    kept_.clear();
    wanted_ = std::move(wanted);
    first_ = last_ = 0;
  }
  // Blocks until `done` holds for the kept messages; false at the guard.
  bool wait(const std::function<bool(const std::vector<Message>&)>& done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(kGuardS), [&] { return done(kept_); });
  }
  std::vector<Message> kept() {
    std::lock_guard lock(mutex_);
    return kept_;
  }
  double seconds() {
    std::lock_guard lock(mutex_);
    return last_ - first_;
  }

 private:
  void take(const mosquitto_message* m) {
    Message message{m->topic, std::string(static_cast<const char*>(m->payload), m->payloadlen)};
    const double now = bench::now_seconds();
    std::lock_guard lock(mutex_);
    if (!wanted_ || !wanted_(message)) return;
    if (kept_.empty()) first_ = now;
    last_ = now;
    kept_.push_back(std::move(message));
    changed_.notify_all();
  }

  mosquitto* client_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<bool(const Message&)> wanted_;
  std::vector<Message> kept_;
  double first_ = 0, last_ = 0;
};

bool is_unit_state(const std::string& topic) {
  return topic.rfind("mosaicore/main/unit/", 0) == 0 && topic.ends_with(kStateEnd);
}

// Units whose state has come (and holds `part`, when given).
int states(const std::vector<Message>& messages, const char* part = nullptr) {
  QSet<QByteArray> units;
  for (const Message& m : messages)
    if (is_unit_state(m.topic) && (!part || m.payload.find(part) != std::string::npos))
      units.insert(QByteArray::fromStdString(m.topic));
  return int(units.size());
}

// Units whose last config, made once the firmware is read, has come.
int settled_configs(const std::vector<Message>& messages) {
  QSet<QByteArray> units;
  for (const Message& m : messages)
    if (m.topic.ends_with("_online/config") &&
        m.payload.find("\"sw_version\"") != std::string::npos)
      units.insert(QByteArray::fromStdString(m.topic));
  return int(units.size());
}

// Sends `messages` as the server did, QoS 1 and retained, from this process.
bool publish_all(const std::vector<Message>& messages) {
  mosquitto* client = mosquitto_new("mqtt_bench_pub", true, nullptr);
  bool ok = mosquitto_connect(client, "127.0.0.1", kPort, 60) == MOSQ_ERR_SUCCESS &&
            mosquitto_loop_start(client) == MOSQ_ERR_SUCCESS;
  for (const Message& m : messages) {
    if (!ok) break;
    ok = mosquitto_publish(client, nullptr, m.topic.c_str(), int(m.payload.size()),
                           m.payload.data(), 1, true) == MOSQ_ERR_SUCCESS;
  }
  return ok;  // the client stays until the process ends, so that nothing is cut short
}

bool wait_for_port() {
  const double end = bench::now_seconds() + 10;
  while (bench::now_seconds() < end) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), kPort);
    if (socket.waitForConnected(500)) return true;
    bench::pump_for(100);
  }
  return false;
}

int fail(const char* what) {
  std::fprintf(stderr, "%s: %s\n", kProgram, what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!bench::inside_private_lan(kProgram)) return 2;
  bench::arm_watchdog(900, kProgram);
  mosquitto_lib_init();
  QTemporaryDir folder;
  QFile config(folder.filePath("mosquitto.conf"));
  if (!config.open(QIODevice::WriteOnly)) return fail("cannot write the broker's settings");
  config.write(
      "persistence false\nuser root\nlog_type error\nmax_queued_messages 1000000\n"
      "listener " +
      QByteArray::number(kPort) + " 127.0.0.1\nallow_anonymous true\n");
  config.close();
  QProcess broker, wallsim, server;
  broker.start(MOSQUITTO_EXE, {"-c", config.fileName()});
  if (!wait_for_port()) return fail("the broker did not start");
  wallsim.start(WALLSIM_EXE, {"--units", QString::number(kUnits)});
  Subscriber subscriber;
  if (!subscriber.start()) return fail("the subscriber could not connect");

  subscriber.restart([](const Message&) { return true; });
  server.start(SERVER_EXE,
               {"--data", folder.filePath("data"), "--refresh-interval", "86400", "--mqtt-url",
                QStringLiteral("mqtt://127.0.0.1:%1").arg(kPort), "--mqtt-max-rate", "100000"});
  const bool settled = subscriber.wait([](const std::vector<Message>& seen) {
    return settled_configs(seen) == kUnits && states(seen, "\"online\":true") == kUnits;
  });
  if (!settled) return fail("the server did not publish every unit online");

  // Home Assistant restarted: the server publishes everything again after 1 to 5 s.
  // The events are the history's, not the announce's.
  subscriber.restart([](const Message& m) {
    return m.topic != "homeassistant/status" && m.topic != "mosaicore/main/events";
  });
  QProcess::execute("mosquitto_pub", {"-h", "127.0.0.1", "-p", QString::number(kPort), "-t",
                                      "homeassistant/status", "-m", "online"});
  if (!subscriber.wait([](const std::vector<Message>& seen) { return states(seen) == kUnits; }))
    return fail("the server did not publish again");
  const std::vector<Message> burst = subscriber.kept();
  const double server_s = subscriber.seconds();
  server.terminate();
  server.waitForFinished(20000);

  subscriber.restart(
      [](const Message& m) { return m.topic.rfind("mosaicore/main/status", 0) != 0; });
  std::vector<Message> sent;
  for (const Message& m : burst)
    if (m.topic.rfind("mosaicore/main/status", 0) != 0) sent.push_back(m);
  if (!publish_all(sent)) return fail("the publisher could not send");
  const std::size_t count = sent.size();
  if (!subscriber.wait([&](const std::vector<Message>& seen) { return seen.size() == count; }))
    return fail("the publisher's messages did not all come");
  const double plain_s = subscriber.seconds();

  std::size_t configs = 0, bytes = 0;
  for (const Message& m : burst) {
    configs += m.topic.ends_with("/config") ? 1 : 0;
    bytes += m.payload.size();
  }
  const std::string detail = std::to_string(burst.size()) + " messages (" +
                             std::to_string(configs) + " configs, " + std::to_string(kUnits) +
                             " units), " + std::to_string(bytes / 1024) + " KiB";
  bench::print_figure("mqtt_announce_server", server_s * 1000, "ms", detail);
  bench::print_figure("mqtt_announce_plain_publisher", plain_s * 1000, "ms",
                      "the same messages from libmosquitto in one loop");
  std::printf("mqtt_announce ratio: %s (server / plain publisher)\n",
              bench::value_text(server_s / plain_s).c_str());
  wallsim.terminate();
  wallsim.waitForFinished(5000);
  broker.terminate();
  broker.waitForFinished(5000);
  mosquitto_lib_cleanup();
  return 0;
}
