#pragma once
// Debian's mosquitto broker run for one test on loopback inside the private network: a
// listener for anonymous clients, or one that takes only a user and password, or one
// behind TLS with a certificate for 127.0.0.1 from a certificate authority of its own; no
// persistence, so that a restart forgets every retained message; or one bridged to another. And a
// client of it through mosquitto_sub and mosquitto_pub: every message seen, with its retain flag.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

inline constexpr quint16 kBrokerPort = 18830;  // the site's broker; the watchers' too

class Broker {
 public:
  // `user` and `password` empty: anonymous clients welcome.
  explicit Broker(quint16 port = kBrokerPort, const QString& user = {},
                  const QString& password = {});
  struct Tls {};
  // Behind TLS, for anonymous clients.
  Broker(quint16 port, Tls);
  struct Bridge {
    QByteArray config;  // mosquitto.conf lines from "connection" on
  };
  // For anonymous clients, bridged as `bridge` says.
  Broker(quint16 port, const Bridge& bridge);
  ~Broker();
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;

  // Starts it and waits until it takes connections; false at the guard.
  bool start();
  void stop();
  QString url() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? "mqtts" : "mqtt").arg(port_);
  }
  // TLS: the certificate authority that signed the broker's certificate, and another.
  QString ca_file() const { return dir_.filePath("ca.pem"); }
  QString other_ca_file() const { return dir_.filePath("other.pem"); }
  // A password file holding `password`, for --mqtt-password-file.
  QString password_file(const QString& password) const;

 private:
  quint16 port_;
  bool tls_ = false;
  QTemporaryDir dir_;
  QProcess process_;
};

struct Seen {
  QString topic;
  QByteArray payload;
  bool retained = false;
};

class Watcher {
 public:
  // Subscribes to `pattern` at the test broker and records what comes.
  explicit Watcher(const QString& pattern = QStringLiteral("#"));
  ~Watcher();
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  // Lets events run until a message on `topic` (with that payload unless `payload` is
  // null, retained or not as `retained` says unless -1) has come; it, or an empty topic
  // at the guard.
  Seen wait_for(const QString& topic, const QByteArray& payload = {}, int retained = -1,
                int guard_ms = 20000);
  // Lets events run until a message on `topic` whose payload holds `part` has come.
  Seen wait_containing(const QString& topic, const QByteArray& part, int guard_ms = 20000);
  // Every message seen so far, in order.
  std::vector<Seen> seen();

 private:
  void take_output();
  Seen wait_until(const std::function<bool(const Seen&)>& wanted, int guard_ms);
  QProcess process_;
  QByteArray pending_;
  std::vector<Seen> seen_;
};

// Publishes one message with mosquitto_pub; true when it was sent.
bool publish(const QString& topic, const QByteArray& payload, bool retain = false);
