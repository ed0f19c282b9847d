/*
 * Serves one command connection of a simulated unit. Bytes from the socket go through the line
 * reader into handleLine, which asks the unit's state for answers. Each answer becomes one or more
 * timed chunks in queue_, and pump writes the chunks that are due. A single-shot timer calls pump
 * again when the next chunk falls due. When a relink or close_after puts the link in draining
 * mode, no further commands are read and the link ends once the queue has emptied. close is the
 * single teardown path and is guarded by closed_.
 */
#include "CommandLink.h"

#include <algorithm>
#include <utility>

#include "FaultModes.h"

namespace wallsim {

namespace {

// The window a coalescing unit holds its first answer, so later answers can join the same write.
constexpr int kCoalesceWindowMs = 200;
// A client that sends commands but never reads would grow the write buffer
// without end; such a link is closed.
constexpr qint64 kMaxBacklogBytes = 1024 * 1024;
// How long a closing link may take to hand its last bytes to a slow reader.
constexpr int kCloseGraceMs = 5000;

QByteArray Latin1(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string KeywordOf(const std::string& line) { return line.substr(0, line.find(' ')); }

}  // namespace

// Seeding with index + 1 gives every unit its own junk sequence, and the same one on every run.
CommandLink::CommandLink(QTcpSocket* socket, Unit& unit, EventLog& log, QObject* parent)
    : QObject(parent),
      socket_(socket),
      unit_(unit),
      log_(log),
      random_(static_cast<std::mt19937::result_type>(unit.index + 1)) {
  // Parenting the socket to the link means deleting the link also deletes its socket.
  socket_->setParent(this);
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  clock_.start();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &CommandLink::pump);
  connect(socket_, &QTcpSocket::readyRead, this, &CommandLink::readCommands);
  // If the peer closes while the link drains for a relink, the relink is still requested here,
  // because pump's finish would never run on a closed link.
  connect(socket_, &QTcpSocket::disconnected, this, [this] {
    if (!closed_) {
      closed_ = true;
      log_.write(unit_.index, "tcp-close", "peer closed");
      emit closed(this);
      // The unit took its new settings with "SREL" even if "RELI" never went out.
      if (std::exchange(relinkAfterDrain_, false)) emit relinkRequested();
    }
    deleteLater();
  });

  log_.write(unit_.index, "tcp-accept", socket_->peerAddress().toString().toStdString());
  const CommandFaults& faults = unit_.tcpFaults;
  if (faults.telnetGreeting) {
    const std::string greeting = TelnetGreeting();
    // Chunks queued with due 0 are already due, so the pump() at the end of the constructor writes
    // them before any answer.
    queueChunk(0, Latin1(greeting), "tcp-junk",
               "telnet greeting " + EventLog::Hex(reinterpret_cast<const uint8_t*>(greeting.data()),
                                                  greeting.size()));
  }
  if (faults.floodBytes > 0) {
    queueChunk(0, Latin1(FloodText(faults.floodBytes, random_, faults.floodOneLine)), "tcp-junk",
               "flood " + std::to_string(faults.floodBytes) + " bytes");
  }
  pump();
}

void CommandLink::readCommands() {
  const QByteArray data = socket_->readAll();
  // The bytes as they came, line ends included, for checks that the lines cannot show.
  log_.write(unit_.index, "tcp-bytes",
             EventLog::Hex(reinterpret_cast<const uint8_t*>(data.constData()),
                           static_cast<std::size_t>(data.size())));
  // Raw bytes are logged first, so input that arrives while draining or after closing still
  // appears in the log, although it is never parsed.
  if (draining_ || closed_) return;
  const auto lines = reader_.feed(data.constData(), static_cast<std::size_t>(data.size()));
  for (std::size_t n = reader_.takeDropped(); n > 0; --n) {
    log_.write(unit_.index, "tcp-drop",
               "line longer than " + std::to_string(LineReader::kMaxLine) + " bytes");
  }
  for (const std::string& line : lines) {
    handleLine(line);
    // A line that starts draining ends the batch, so later lines that arrived in the same read are
    // neither logged nor answered.
    if (draining_) break;
  }
  pump();
}

void CommandLink::handleLine(const std::string& line) {
  log_.write(unit_.index, "tcp-rx", line);
  ++commands_;
  const CommandFaults& faults = unit_.tcpFaults;
  const std::string keyword = KeywordOf(line);
  // A unit that refuses a setting takes it in without a word.
  const std::vector<std::string> answers = faults.ignoredCommands.contains(keyword)
                                               ? std::vector<std::string>{}
                                               : unit_.state.answer(line);
  // silenced_ is sticky and is set before the check, so the silentFrom line itself already goes
  // unanswered. Ignored commands still count toward closeAfter.
  silenced_ = silenced_ || (!faults.silentFrom.empty() && keyword == faults.silentFrom);
  if (!faults.silent && !silenced_ && !faults.silentCommands.contains(keyword)) {
    const auto slow = faults.slowCommands.find(keyword);
    const int extraDelayMs = slow != faults.slowCommands.end() ? slow->second : 0;
    for (const std::string& answer : answers) queueAnswer(answer, extraDelayMs);
  }
  // A relink takes precedence over close_after, and it is checked even when the answers were
  // suppressed.
  if (unit_.state.takeRelink()) {
    draining_ = true;
    relinkAfterDrain_ = true;
  } else if (faults.closeAfter > 0 && commands_ >= faults.closeAfter) {
    draining_ = true;
    drainReason_ = "close_after " + std::to_string(faults.closeAfter);
  }
}

void CommandLink::queueAnswer(const std::string& answer, int extraDelayMs) {
  const CommandFaults& faults = unit_.tcpFaults;
  const qint64 now = clock_.elapsed();
  // Worked case with coalescing: an answer queued at now 1000 with no delays is due at 1200. A
  // second answer that comes while the first is still queued takes lastDue_ 1200, and pump writes
  // both in one batch.
  qint64 due = now + faults.replyDelayMs + extraDelayMs;
  // Coalesced answers wait for the window opened by the first one held.
  if (faults.coalesceReplies)
    due = std::max(due, queue_.empty() ? now + kCoalesceWindowMs : lastDue_);
  if (faults.garbageLines) {
    const std::string junk = JunkLine(random_);
    queueChunk(due, Latin1(junk + "\r\n"), "tcp-junk", junk);
  }
  QByteArray bytes = Latin1(faults.unendedReplies ? answer : answer + "\r\n");
  if (!faults.unaskedLine.empty()) bytes += Latin1(faults.unaskedLine + "\r\n");
  if (faults.splitReplies) {
    // With splitAt 0, a four-byte "OK\r\n" is cut after two bytes. A splitAt longer than the bytes
    // leaves an empty second chunk.
    const qsizetype cut = faults.splitAt > 0
                              ? std::min(static_cast<qsizetype>(faults.splitAt), bytes.size())
                              : bytes.size() / 2;
    // Only the second part is logged, so the tcp-tx entry appears once the whole answer has been
    // written.
    const qint64 firstDue = queueChunk(due, bytes.left(cut), nullptr, {});
    queueChunk(firstDue + faults.splitGapMs, bytes.mid(cut), "tcp-tx", answer);
  } else {
    queueChunk(due, bytes, "tcp-tx", answer);
  }
}

qint64 CommandLink::queueChunk(qint64 due, QByteArray bytes, const char* channel,
                               std::string text) {
  lastDue_ = std::max(due, lastDue_);  // never overtake what is queued already
  queue_.push_back(Chunk{lastDue_, std::move(bytes), channel, std::move(text)});
  return lastDue_;
}

void CommandLink::pump() {
  if (closed_) return;
  const qint64 now = clock_.elapsed();
  const bool together = unit_.tcpFaults.coalesceReplies;
  QByteArray batch;
  // Due times never decrease along the queue, so once the front chunk is not yet due, no later
  // chunk is due either.
  while (!queue_.empty() && queue_.front().due <= now) {
    Chunk& chunk = queue_.front();
    if (together) {
      batch += chunk.bytes;
    } else {
      socket_->write(chunk.bytes);
      socket_->flush();
    }
    if (chunk.channel) log_.write(unit_.index, chunk.channel, chunk.text);
    queue_.pop_front();
  }
  if (!batch.isEmpty()) {
    socket_->write(batch);
    socket_->flush();
  }
  // The allowance grows with floodBytes, so the unit's own flood does not trip the limit. For
  // example, with a 65536-byte flood the limit is 1114112 bytes.
  if (socket_->bytesToWrite() >
      kMaxBacklogBytes + static_cast<qint64>(unit_.tcpFaults.floodBytes)) {
    close("output backlog");
    return;
  }
  if (!queue_.empty()) {
    // The timer is restarted only while chunks are waiting, so it stays idle on a quiet link.
    timer_.start(static_cast<int>(queue_.front().due - now));
  } else if (draining_) {
    finish();
  }
}

void CommandLink::finish() {
  if (relinkAfterDrain_) {
    relinkAfterDrain_ = false;
    emit relinkRequested();  // the server closes every link of the unit, this one too
  } else {
    close(drainReason_);
  }
}

void CommandLink::close(const std::string& reason) {
  if (closed_) return;
  closed_ = true;
  timer_.stop();
  // Chunks that are still queued are dropped. Only bytes already handed to the socket can still go
  // out.
  queue_.clear();
  log_.write(unit_.index, "tcp-close", reason);
  emit closed(this);
  socket_->disconnectFromHost();
  // A socket that is already down is deleted at once. Otherwise the link waits for the
  // disconnected signal, and the grace timer forces an abort if the peer never reads.
  if (socket_->state() == QAbstractSocket::UnconnectedState) {
    deleteLater();
  } else {
    QTimer::singleShot(kCloseGraceMs, Qt::PreciseTimer, this, [this] { socket_->abort(); });
  }
}

}  // namespace wallsim
