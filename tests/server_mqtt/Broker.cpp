/*
 * Runs a private mosquitto broker for one test and a mosquitto_sub client that records what it
 * receives. Each Broker constructor writes mosquitto.conf into its own temporary directory: an
 * anonymous listener, a password-checked one, or a TLS one whose certificates openssl makes there.
 * Nothing runs until start(), which launches the broker and probes the port. Watcher gathers
 * mosquitto_sub lines into seen_ through the readyReadStandardOutput signal, so it grows only
 * while events run. The wait functions scan seen_ from its first entry on each call, so two waits
 * for the same topic return the same earliest match.
 */
#include "Broker.h"

#include <QFile>
#include <QTcpSocket>

#include "ServerRun.h"

namespace {

constexpr int kStartGuardMs = 10000;

// WriteOnly truncates the file; Append is used only to add lines after a config already written.
bool write_file(const QString& path, const QByteArray& text,
                QIODevice::OpenMode mode = QIODevice::WriteOnly) {
  QFile file(path);
  return file.open(mode) && file.write(text) == text.size();
}

}  // namespace

// Delegating first matters: the anonymous constructor writes the whole config with WriteOnly, and
// only then are the bridge lines appended after it.
Broker::Broker(quint16 port, const Bridge& bridge) : Broker(port) {
  write_file(dir_.filePath("mosquitto.conf"), bridge.config, QIODevice::Append);
}

Broker::Broker(quint16 port, const QString& user, const QString& password) : port_(port) {
  QByteArray config =
      "per_listener_settings true\npersistence false\nuser root\nlog_type error\nlog_type warning\n"
      "listener " +
      QByteArray::number(port) + " 127.0.0.1\n";
  if (user.isEmpty()) {
    config += "allow_anonymous true\n";
  } else {
    const QString passwords = dir_.filePath("passwords");
    // -c creates the file and -b takes the password from the command line; the exit code is not
    // checked.
    QProcess::execute("mosquitto_passwd", {"-b", "-c", passwords, user, password});
    config += "allow_anonymous false\npassword_file " + passwords.toUtf8() + '\n';
  }
  write_file(dir_.filePath("mosquitto.conf"), config);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setStandardOutputFile(QProcess::nullDevice());
}

// No password file is written here, so the TLS listener takes anonymous clients.
Broker::Broker(quint16 port, Tls) : port_(port), tls_(true) {
  // Runs openssl in the broker's directory, so the relative key and certificate names land there.
  const auto openssl = [this](const QStringList& arguments) {
    QProcess run;
    run.setWorkingDirectory(dir_.path());
    run.start("openssl", arguments);
    return run.waitForFinished() && run.exitCode() == 0;
  };
  // Self-signed CA certificate with an unencrypted key (-nodes), valid for two days; used twice to
  // make two unrelated authorities.
  const QStringList ca{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2"};
  openssl(ca + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-subj", "/CN=site ca"});
  // Signs nothing, so a client that trusts only other.pem cannot verify the broker.
  openssl(ca + QStringList{"-keyout", "other.key", "-out", "other.pem", "-subj", "/CN=other ca"});
  openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
           "-subj", "/CN=127.0.0.1"});
  // The IP subjectAltName lets a client that checks the host name accept a certificate for
  // 127.0.0.1.
  write_file(dir_.filePath("san.ext"), "subjectAltName=IP:127.0.0.1\n");
  openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
           "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "san.ext"});
  const QByteArray folder = dir_.path().toUtf8() + '/';
  write_file(dir_.filePath("mosquitto.conf"),
             "per_listener_settings true\npersistence false\nuser root\nlog_type error\n"
             "listener " +
                 QByteArray::number(port) +
                 " 127.0.0.1\nallow_anonymous true\n"
                 "cafile " +
                 folder + "ca.pem\ncertfile " + folder + "server.pem\nkeyfile " + folder +
                 "server.key\n");
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setStandardOutputFile(QProcess::nullDevice());
}

Broker::~Broker() { stop(); }

// A running process is not yet a listening broker, so after the start the port is probed.
bool Broker::start() {
  process_.start(QStringLiteral(MOSQUITTO_EXE), {"-c", dir_.filePath("mosquitto.conf")});
  if (!process_.waitForStarted()) return false;
  return eventually(
      [this] {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), port_);
        // Each probe waits at most 500 ms for the TCP connection; the probe socket is dropped
        // straight away.
        return probe.waitForConnected(500);
      },
      kStartGuardMs);
}

void Broker::stop() {
  // Returns early when the process is not running, so the destructor is harmless after an explicit
  // stop().
  if (process_.state() == QProcess::NotRunning) return;
  // Killed rather than asked to quit, so the broker gets no clean shutdown; with persistence off
  // it keeps nothing across a restart.
  process_.kill();
  process_.waitForFinished();
}

QString Broker::password_file(const QString& password) const {
  // Same path on every call, so a second call overwrites the first password.
  const QString path = dir_.filePath("client-password");
  write_file(path, password.toUtf8() + '\n');
  return path;
}

Watcher::Watcher(const QString& pattern) {
  QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { take_output(); });
  // One line a message: the retain flag, the topic, the payload's length, the payload.
  process_.start("mosquitto_sub", {"-h", "127.0.0.1", "-p", QString::number(kBrokerPort), "-q", "1",
                                   "-t", pattern, "-F", "%r %t %l %p"});
  process_.waitForStarted();
}

Watcher::~Watcher() {
  process_.kill();
  process_.waitForFinished();
}

void Watcher::take_output() {
  pending_ += process_.readAllStandardOutput();
  // Only whole lines are taken; a partial last line stays in pending_ until more output arrives.
  for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
    const QByteArray line = pending_.left(end);
    pending_.remove(0, end + 1);
    const QList<QByteArray> words = line.split(' ');
    if (words.size() < 3) continue;
    // Payload offset: the three leading fields plus their three spaces. For "1 a/b 5 hello" that
    // is 1+3+1+3 = 8, and mid(8) gives "hello", so payloads that contain spaces stay whole.
    const qsizetype head = words[0].size() + words[1].size() + words[2].size() + 3;
    seen_.push_back({QString::fromUtf8(words[1]), line.mid(head), words[0] == "1"});
  }
}

Seen Watcher::wait_for(const QString& topic, const QByteArray& payload, int retained,
                       int guard_ms) {
  return wait_until(
      [&](const Seen& message) {
        // A null payload matches any payload, but an empty non-null one matches only an empty
        // payload, which is how the tests wait for cleared retained configs. retained 1 wants
        // retained messages, 0 wants live ones.
        return message.topic == topic && (payload.isNull() || message.payload == payload) &&
               (retained < 0 || message.retained == (retained == 1));
      },
      guard_ms);
}

Seen Watcher::wait_containing(const QString& topic, const QByteArray& part, int guard_ms) {
  return wait_until(
      [&](const Seen& message) { return message.topic == topic && message.payload.contains(part); },
      guard_ms);
}

Seen Watcher::wait_until(const std::function<bool(const Seen&)>& wanted, int guard_ms) {
  // looked is kept across calls of the predicate, so each check scans only the messages added
  // since the previous check.
  std::size_t looked = 0;
  Seen found;
  eventually(
      [&] {
        for (; looked < seen_.size(); ++looked)
          if (wanted(seen_[looked])) {
            found = seen_[looked];
            return true;
          }
        return false;
      },
      guard_ms);
  // At the guard found is still default-built, with an empty topic, which callers test for.
  return found;
}

std::vector<Seen> Watcher::seen() {
  // Drains output that has not yet been delivered through the signal before copying.
  take_output();
  return seen_;
}

bool publish(const QString& topic, const QByteArray& payload, bool retain) {
  QStringList arguments{"-h", "127.0.0.1", "-p", QString::number(kBrokerPort),
                        "-q", "1",         "-t", topic};
  if (retain) arguments << "-r";
  // An empty payload goes out as a zero-length message (-n), which with -r clears a retained
  // message.
  if (payload.isEmpty())
    arguments << "-n";
  else
    arguments << "-m" << QString::fromUtf8(payload);
  // QProcess::execute blocks until mosquitto_pub exits; only exit code 0 counts as sent.
  return QProcess::execute("mosquitto_pub", arguments) == 0;
}
