// wallsim as a running program, on both protocols. Runs inside tests/netns-run:
// v0 carries 10.77.0.1 (this test) and 10.77.0.11.. (the units).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <map>
#include <string>

#include "protocol/discovery/Discovery.h"
#include "protocol/discovery/Frame.h"
#include "protocol/discovery/ParseReply.h"

namespace {

// Hang guard only: every wait below ends as soon as what it waits for is there.
constexpr int kGuardMs = 15000;

// This test's own address on v0; discovery replies come back to it.
const QHostAddress kOperator(QStringLiteral("10.77.0.1"));
// Queries go to the multicast group address defined by the halvex discovery code.
const QHostAddress kGroup(QString::fromLatin1(halvex::kGroupAddress));

// Copies the frame's bytes into a QByteArray for QUdpSocket.
QByteArray Datagram(const halvex::Bytes& frame) {
  return QByteArray(reinterpret_cast<const char*>(frame.data()),
                    static_cast<qsizetype>(frame.size()));
}

// Starts wallsim and waits for its ready line; terminates it at the end.
class Wallsim {
 public:
  explicit Wallsim(const QStringList& arguments) {
    // --duration-ms 60000 is appended so the simulator ends by itself even if this object never
    // stops it.
    process_.start(QStringLiteral(WALLSIM_EXE), arguments + QStringList{"--duration-ms", "60000"});
    QDeadlineTimer guard(kGuardMs);
    // Waits until a whole line can be read, the process has ended, or the guard has run out.
    while (!process_.canReadLine() && !guard.hasExpired() &&
           process_.state() != QProcess::NotRunning) {
      process_.waitForReadyRead(static_cast<int>(guard.remainingTime()));
    }
    // Ready only when the first line is exactly "wallsim: ready\n"; an early exit or a different
    // line leaves it false.
    ready_ = process_.readLine() == "wallsim: ready\n";
  }
  ~Wallsim() {
    // Tests that already called stop() have ended the process, so kill only runs after an early
    // failure.
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kGuardMs);
    }
  }
  bool ready() const { return ready_; }
  // SIGTERM; true when it ended with exit code 0.
  bool stop() {
    // terminate() sends SIGTERM; the result is true only if the process ends within the guard,
    // normally and with code 0.
    process_.terminate();
    return process_.waitForFinished(kGuardMs) && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
  }

 private:
  QProcess process_;
  bool ready_ = false;
};

// HALVEX's end of the discovery protocol: sends from and listens on 10.77.0.1:31002.
class Operator {
 public:
  // Binds to this test's address at the operator port; bound() is false when the bind fails, and
  // tests assert on it first.
  Operator() { bound_ = socket_.bind(kOperator, halvex::kHalvexPort); }
  bool bound() const { return bound_; }

  void send(const halvex::Bytes& frame) {
    // Every frame goes to the group at the unit port, never to a single unit.
    socket_.writeDatagram(Datagram(frame), kGroup, halvex::kUnitPort);
  }

  // Raw replies, until `done` says enough or the guard runs out.
  template <typename Done>
  std::vector<QByteArray> receiveUntil(Done done) {
    std::vector<QByteArray> received;
    QDeadlineTimer guard(kGuardMs);
    // done is asked before each read, so a condition already met by the empty list returns at
    // once.
    while (!done(received) && !guard.hasExpired()) {
      if (!socket_.hasPendingDatagrams()) {
        // After waiting, the loop rechecks the guard before looking for datagrams again.
        socket_.waitForReadyRead(static_cast<int>(guard.remainingTime()));
        continue;
      }
      received.push_back(socket_.receiveDatagram().data());
    }
    return received;
  }

  // Accepted replies by MAC text, until `count` units have answered.
  std::map<std::string, halvex::Discovery> collect(std::size_t count) {
    std::map<std::string, halvex::Discovery> units;
    receiveUntil([&](const std::vector<QByteArray>& received) {
      if (!received.empty()) {
        // done runs after every pushed datagram, so parsing only the newest one still sees each
        // reply exactly once.
        const QByteArray& d = received.back();
        halvex::Discovery record;
        halvex::ClearRecord(record);
        // Replies that ParseReply rejects are skipped; the MAC filter accepts every MAC.
        if (halvex::ParseReply(reinterpret_cast<const uint8_t*>(d.constData()),
                               static_cast<std::size_t>(d.size()), record,
                               [](const halvex::MacBytes&) { return true; })) {
          // Keyed by MAC text, so a unit that answers twice is counted once toward `count`.
          units[record.MACText] = record;
        }
      }
      return units.size() >= count;
    });
    return units;
  }

 private:
  QUdpSocket socket_;
  bool bound_ = false;
};

// The console's end of a command link.
class Console {
 public:
  explicit Console(const char* unitAddress) {
    // The units take command links on TCP port 23.
    socket_.connectToHost(QHostAddress(QString::fromLatin1(unitAddress)), 23);
    connected_ = socket_.waitForConnected(kGuardMs);
  }
  bool connected() const { return connected_; }
  void send(const QByteArray& line) {
    // Every command line ends with CR LF.
    socket_.write(line + "\r\n");
    socket_.flush();
  }
  // Everything received until `text` has come (or the link closed, or the guard ran out).
  QByteArray readUntil(const QByteArray& text) {
    // received_ keeps growing across calls, so each result holds everything received since
    // connecting, including earlier answers.
    QDeadlineTimer guard(kGuardMs);
    while (!received_.contains(text) && !guard.hasExpired() &&
           socket_.state() == QAbstractSocket::ConnectedState) {
      if (socket_.bytesAvailable() == 0) {
        socket_.waitForReadyRead(static_cast<int>(guard.remainingTime()));
      }
      received_ += socket_.readAll();
    }
    // Also picks up bytes that came with the last read, whether the loop ended by match, timeout
    // or close.
    received_ += socket_.readAll();
    return received_;
  }
  // Waits for the unit to close the link; true when it did.
  bool waitClosed() {
    QDeadlineTimer guard(kGuardMs);
    // Keeps reading while connected, so data sent just before the close is kept in received_.
    while (socket_.state() == QAbstractSocket::ConnectedState && !guard.hasExpired()) {
      socket_.waitForReadyRead(static_cast<int>(guard.remainingTime()));
      received_ += socket_.readAll();
    }
    return socket_.state() != QAbstractSocket::ConnectedState;
  }

 private:
  QTcpSocket socket_;
  QByteArray received_;
  bool connected_ = false;
};

QStringList LogLines(const QString& path) {
  QFile file(path);
  // An unreadable log gives an empty list, which the tests then treat as having no lines.
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Read as Latin-1 and split on newlines, with empty lines dropped.
  return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Writes `text` to the file `name` in `dir`; returns its path.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
  const QString path = dir.filePath(name);
  QFile file(path);
  // EXPECT rather than ASSERT, so a failed open is reported but the path is still returned.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return path;
}

bool HasLine(const QStringList& lines, const QString& unitChannelText) {
  // A matching line is a run of digits, one space, then exactly the given text.
  const QRegularExpression pattern("^\\d+ " + QRegularExpression::escape(unitChannelText) + "$");
  return !lines.filter(pattern).isEmpty();
}

TEST(Wallsim, AnswersDiscoveryAndCommands) {
  QTemporaryDir dir;
  const QString logPath = dir.filePath("wallsim.log");
  Wallsim sim({"--units", "2", "--log", logPath});
  ASSERT_TRUE(sim.ready());
  Operator halvex;
  ASSERT_TRUE(halvex.bound());

  halvex.send(halvex::BuildQuery());
  auto units = halvex.collect(2);
  ASSERT_EQ(units.size(), 2u);
  const halvex::Discovery& first = units["02:00:00:00:00:01"];
  EXPECT_EQ(first.ProductName, "MOSAICORE");
  // Addresses in a discovery record are dotted octets padded to three digits.
  EXPECT_EQ(first.IPAddress, "010.077.000.011");
  EXPECT_EQ(first.Description, "Unit 1");
  EXPECT_EQ(units["02:00:00:00:00:02"].IPAddress, "010.077.000.012");

  // A settings write to the second unit moves it to 10.77.0.20, web port 8080.
  halvex::Bytes payload;
  // The set write is addressed by the MAC of the second unit.
  halvex::AppendItem(payload, halvex::TAG_MAC, {0x02, 0, 0, 0, 0, 0x02});
  halvex::AppendItem(payload, halvex::TAG_IP, {10, 77, 0, 20});
  // Two bytes, low byte first: 0x90 + 0x1F×256 = 144 + 7936 = 8080.
  halvex::AppendItem(payload, halvex::TAG_WEB_PORT, {0x90, 0x1F});
  const halvex::Bytes write = halvex::BuildFrame(halvex::OP_SET, payload);
  halvex.send(write);
  // A fresh query after the write, so the answers show the new settings.
  halvex.send(halvex::BuildQuery());
  units = halvex.collect(2);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units["02:00:00:00:00:02"].IPAddress, "010.077.000.020");
  EXPECT_EQ(units["02:00:00:00:00:02"].WebPort, 8080);
  // The first unit was not addressed by the write and keeps its address.
  EXPECT_EQ(units["02:00:00:00:00:01"].IPAddress, "010.077.000.011");

  Console console("10.77.0.11");
  ASSERT_TRUE(console.connected());
  console.send("RPOW");
  EXPECT_EQ(console.readUntil("\r\n"), "POWE001\r\n");
  Console moved("10.77.0.20");  // the second unit listens on its new address
  ASSERT_TRUE(moved.connected());
  moved.send("RLINK");
  // RLINK pads the new address the same way: 010 077 000 020.
  EXPECT_TRUE(moved.readUntil("\r\n").startsWith("IP00010    077    000    020"));

  // The simulator is stopped before the log is read, so the log covers the whole run.
  EXPECT_TRUE(sim.stop());
  const QStringList log = LogLines(logPath);
  ASSERT_FALSE(log.isEmpty());
  // Each log line: a time, a unit index (-1 for none), an event kind in lower case with hyphens,
  // then details.
  const QRegularExpression format("^\\d+ -?\\d+ [a-z-]+ .*$");
  for (const QString& line : log) EXPECT_TRUE(format.match(line).hasMatch()) << line.toStdString();
  // The received query is logged with unit index -1 and its bytes in hex.
  EXPECT_TRUE(HasLine(log, "-1 udp-rx 01 00 FF FF"));
  EXPECT_FALSE(log.filter(QRegularExpression("^\\d+ 0 udp-tx 02 ")).isEmpty());
  const std::string writeHex =
      "1 udp-set 03 12 02 06 02 00 00 00 00 02 03 04 0A 4D 00 14 08 02 90 1F";
  EXPECT_FALSE(log.filter(QString::fromStdString(writeHex)).isEmpty());
  EXPECT_TRUE(HasLine(log, "1 tcp-listen 10.77.0.20:23"));
  EXPECT_TRUE(HasLine(log, "0 tcp-accept 10.77.0.1"));
  // The raw bytes of "RPOW" followed by CR LF, in hex.
  EXPECT_TRUE(HasLine(log, "0 tcp-bytes 52 50 4F 57 0D 0A"));
  EXPECT_TRUE(HasLine(log, "0 tcp-rx RPOW"));
  EXPECT_TRUE(HasLine(log, "0 tcp-tx POWE001"));
}

TEST(Wallsim, FaultModesShowOnTheWire) {
  QTemporaryDir dir;
  // The first unit stacks several command-link faults and a different product name; the second
  // unit keeps silent on UDP.
  const QString config = WriteFile(dir, "units.json", R"({"units": [
    {"mac": "00:11:22:33:44:55", "ip": "10.77.0.11", "product_name": "OTHERBOX",
     "faults": {"answer_twice": true, "garbage_lines": true, "split_replies": true,
                "silent_commands": ["RMDN"], "close_after": 3}},
    {"mac": "00:11:22:33:44:66", "ip": "10.77.0.12", "faults": {"udp_silent": true}}
  ]})");
  const QString logPath = dir.filePath("wallsim.log");
  Wallsim sim({"--config", config, "--log", logPath});
  ASSERT_TRUE(sim.ready());
  Operator halvex;
  ASSERT_TRUE(halvex.bound());

  halvex.send(halvex::BuildQuery());
  // Raw datagrams are counted, so the first unit's doubled answer shows as two replies.
  const auto replies = halvex.receiveUntil(
      [](const std::vector<QByteArray>& received) { return received.size() >= 2; });
  ASSERT_EQ(replies.size(), 2u);
  // Both copies of the doubled answer are byte for byte the same.
  EXPECT_EQ(replies[0], replies[1]);
  EXPECT_TRUE(replies[0].contains("OTHERBOX"));

  Console console("10.77.0.11");
  ASSERT_TRUE(console.connected());
  console.send("RPOW");
  console.send("RMDN");
  console.send("RVER");
  // Sends all three commands before reading, then reads until the last answer has come.
  const QByteArray received = console.readUntil("VERS205\r\n");
  // close_after 3 ends the link after the third command.
  EXPECT_TRUE(console.waitClosed());  // after the third command
  // Splitting on CR LF rejoins the pieces of split replies and drops empty pieces.
  const QStringList lines = QString::fromLatin1(received).split("\r\n", Qt::SkipEmptyParts);
  // Each answer comes after a line of junk; "RMDN" has none.
  ASSERT_EQ(lines.size(), 4) << received.toStdString();
  EXPECT_EQ(lines[1], "POWE001");
  EXPECT_EQ(lines[3], "VERS205");
  // RMDN is listed in silent_commands.
  EXPECT_FALSE(received.contains("MODN"));

  EXPECT_TRUE(sim.stop());
  const QStringList log = LogLines(logPath);
  // Every prompt reply goes out in the pass that handles the query.
  EXPECT_TRUE(log.filter(QRegularExpression("^\\d+ 1 udp-tx ")).isEmpty());
  EXPECT_TRUE(HasLine(log, "0 tcp-close close_after 3"));
  // Two junk lines, one for each of the two commands that were answered.
  EXPECT_EQ(log.filter(QRegularExpression("^\\d+ 0 tcp-junk ")).size(), 2);
}

// A split answer leaves in two writes cut where the unit file says; an unended one
// has no CR LF.
TEST(Wallsim, SplitAndUnendedAnswersOnTheWire) {
  QTemporaryDir dir;
  // The first unit cuts each answer after 2 bytes and waits 500 ms; the second sends answers
  // without CR LF.
  const QString config = WriteFile(dir, "units.json", R"({"units": [
    {"mac": "00:11:22:33:44:55", "ip": "10.77.0.11",
     "faults": {"split_replies": true, "split_at": 2, "split_gap_ms": 500}},
    {"mac": "00:11:22:33:44:66", "ip": "10.77.0.12", "faults": {"unended_replies": true}}
  ]})");
  Wallsim sim({"--config", config});
  ASSERT_TRUE(sim.ready());

  Console split("10.77.0.11");
  ASSERT_TRUE(split.connected());
  split.send("RPOW");
  // readUntil stops as soon as "PO" is there, before the rest of the answer arrives.
  EXPECT_EQ(split.readUntil("PO"), "PO");  // the rest follows half a second later
  // received_ still holds "PO", so this read returns the whole answer.
  EXPECT_EQ(split.readUntil("\r\n"), "POWE001\r\n");

  Console unended("10.77.0.12");
  ASSERT_TRUE(unended.connected());
  unended.send("RPOW");
  unended.send("RMDN");
  // Without line ends the two answers run together.
  EXPECT_EQ(unended.readUntil("MODN000"), "POWE001MODN000");
  EXPECT_TRUE(sim.stop());
}

// A slow command's answer leaves its delay after the command came; an unasked line
// follows every answer in the same read; a one-line flood has no line end before its last
// two bytes.
TEST(Wallsim, SlowCommandsUnaskedLinesAndOneLineFloodOnTheWire) {
  QTemporaryDir dir;
  const QString config = WriteFile(dir, "units.json", R"({"units": [
    {"mac": "00:11:22:33:44:55", "ip": "10.77.0.11",
     "faults": {"slow_commands": {"RMDN": 400}, "unasked_line": "MUTE000"}},
    {"mac": "00:11:22:33:44:66", "ip": "10.77.0.12",
     "faults": {"flood_bytes": 5000, "flood_one_line": true}}
  ]})");
  const QString logPath = dir.filePath("wallsim.log");
  Wallsim sim({"--config", config, "--log", logPath});
  ASSERT_TRUE(sim.ready());

  Console console("10.77.0.11");
  ASSERT_TRUE(console.connected());
  console.send("RPOW");
  // The unasked line comes right after the answer.
  EXPECT_EQ(console.readUntil("MUTE000\r\n"), "POWE001\r\nMUTE000\r\n");
  console.send("RMDN");
  // The result is cumulative, so the earlier exchange is included.
  EXPECT_EQ(console.readUntil("MODN000\r\nMUTE000\r\n"),
            "POWE001\r\nMUTE000\r\nMODN000\r\nMUTE000\r\n");

  Console flooded("10.77.0.12");
  ASSERT_TRUE(flooded.connected());
  // The flood comes on connect, without any command; the first CR LF is its end.
  const QByteArray flood = flooded.readUntil("\r\n");
  EXPECT_EQ(flood.size(), 5000);
  EXPECT_EQ(flood.indexOf('\r'), 4998);
  // 5000 bytes with CR at index 4998 and LF at 4999: the last two bytes.
  EXPECT_EQ(flood.indexOf('\n'), 4999);

  EXPECT_TRUE(sim.stop());
  // The times of the command and of its answer, from the event log.
  auto logged_ms = [log = LogLines(logPath)](const QString& unitChannelText) {
    const QRegularExpression pattern("^(\\d+) " + QRegularExpression::escape(unitChannelText) +
                                     "$");
    for (const QString& line : log)
      if (const auto match = pattern.match(line); match.hasMatch())
        return match.captured(1).toLongLong();
    return -1LL;
  };
  const long long asked = logged_ms("0 tcp-rx RMDN");
  const long long answered = logged_ms("0 tcp-tx MODN000");
  ASSERT_GE(asked, 0);
  // The answer must leave at least the configured 400 ms after the command.
  EXPECT_GE(answered - asked, 400);
}

TEST(Wallsim, RejectsBadCommandLinesAndUnitFiles) {
  QTemporaryDir dir;
  auto writeFile = [&](const char* name, const QByteArray& text) {
    return WriteFile(dir, name, text);
  };
  const QString good =
      writeFile("good.json", R"({"units":[{"mac":"00:11:22:33:44:55","ip":"10.77.0.11"}]})");
  // Out-of-range or unreadable counts, a negative duration, unknown or stray arguments, a missing
  // file, --config together with --units, and unit files with syntax errors, missing or bad
  // fields, unknown keys, or fault values of the wrong type, range or shape.
  const QStringList cases[] = {
      {"--units", "0"},
      {"--units", "256"},
      {"--units", "two"},
      {"--duration-ms", "-5"},
      {"--bogus"},
      {"stray"},
      {"--config", dir.filePath("missing.json")},
      {"--config", good, "--units", "2"},
      {"--config", writeFile("syntax.json", "{\"units\": [")},
      {"--config", writeFile("nomac.json", R"({"units":[{"ip":"10.77.0.11"}]})")},
      {"--config",
       writeFile("badip.json", R"({"units":[{"mac":"00:11:22:33:44:55","ip":"10.77.0"}]})")},
      {"--config",
       writeFile("unknown.json",
                 R"({"units":[{"mac":"00:11:22:33:44:55","ip":"10.77.0.11","colour":1}]})")},
      {"--config", writeFile("badfault.json", R"({"units":[{"mac":"00:11:22:33:44:55",
           "ip":"10.77.0.11","faults":{"bad_crc":"yes"}}]})")},
      {"--config", writeFile("badsplit.json", R"({"units":[{"mac":"00:11:22:33:44:55",
           "ip":"10.77.0.11","faults":{"split_replies":true,"split_at":0}}]})")},
      {"--config", writeFile("badslow.json", R"({"units":[{"mac":"00:11:22:33:44:55",
           "ip":"10.77.0.11","faults":{"slow_commands":{"SDEF":-1}}}]})")},
      {"--config", writeFile("slowlist.json", R"({"units":[{"mac":"00:11:22:33:44:55",
           "ip":"10.77.0.11","faults":{"slow_commands":["SDEF"]}}]})")},
      {"--config", writeFile("twolines.json", R"({"units":[{"mac":"00:11:22:33:44:55",
           "ip":"10.77.0.11","faults":{"unasked_line":"MUTE000\r\nOSDI"}}]})")},
      {"--config", writeFile("toolong.json", R"({"units":[{"mac":"00:11:22:33:44:55",
           "ip":"10.77.0.11","description":")" + QByteArray(250, 'x') +
                                                 R"("}]})")},
  };
  for (const QStringList& arguments : cases) {
    QProcess process;
    process.start(QStringLiteral(WALLSIM_EXE), arguments);
    // ASSERT, so a process that does not finish stops the test instead of leaving it waiting.
    ASSERT_TRUE(process.waitForFinished(kGuardMs)) << arguments.join(' ').toStdString();
    // Each case must exit with code 2, print nothing on stdout and put a message on stderr.
    EXPECT_EQ(process.exitCode(), 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(process.readAllStandardError().isEmpty());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The Qt application object is created before any test, so it exists for the processes, sockets
  // and timers they use.
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
