/*
 * Bytes from the control links become readable text rows that are queued and then appended in
 * batches. queue stamps each row's time, caps the queue and starts the batch timer. When the timer
 * fires, flush trims the oldest shown rows to make room, appends the batch and announces each new
 * unit address. clear drops shown rows, queued rows and known units together.
 */
#include "core/TrafficLogModel.h"

#include <QTime>
#include <QTimer>

namespace {

// char may be signed, so bytes from 0x80 up count as negative here and always take the hex branch.
bool printable(char byte) { return byte >= 0x20 && byte < 0x7f; }

}  // namespace

QString visible_bytes(const QByteArray& bytes, int max_bytes) {
  QString text;
  const qsizetype shown = std::min<qsizetype>(bytes.size(), max_bytes);
  QStringList hex_run;
  auto end_hex_run = [&] {
    if (hex_run.isEmpty()) return;
    text += QLatin1Char('<') + hex_run.join(QLatin1Char(' ')) + QLatin1Char('>');
    hex_run.clear();
  };
  // Only the first `shown` bytes are examined; a run of unprintable bytes collects in hex_run
  // until a CR, LF or printable byte closes it. For example "A\x01\x02\r\n" becomes "A<01
  // 02><CR><LF>".
  for (qsizetype i = 0; i < shown; ++i) {
    const char byte = bytes[i];
    if (byte == '\r' || byte == '\n') {
      end_hex_run();
      text += byte == '\r' ? QStringLiteral("<CR>") : QStringLiteral("<LF>");
    } else if (printable(byte)) {
      end_hex_run();
      text += QLatin1Char(byte);
    } else {
      // The cast to uint8_t turns a negative char into 80 to FF, so each byte is always two
      // upper-case hex digits.
      hex_run << QStringLiteral("%1").arg(static_cast<uint8_t>(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
  }
  end_hex_run();
  // With the default limit a 600-byte line ends in "<+88 bytes>".
  if (bytes.size() > shown) text += QStringLiteral("<+%1 bytes>").arg(bytes.size() - shown);
  return text;
}

TrafficLogModel::TrafficLogModel(QObject* parent) : QAbstractTableModel(parent) {
  batch_timer_ = new QTimer(this);
  batch_timer_->setSingleShot(true);
  batch_timer_->setInterval(kBatchMs);
  connect(batch_timer_, &QTimer::timeout, this, &TrafficLogModel::flush);
}

void TrafficLogModel::add_bytes(const QString& unit, bool sent, const QByteArray& bytes) {
  const QString direction = sent ? QStringLiteral("sent") : QStringLiteral("received");
  qsizetype start = 0;
  // Each row ends just after an LF, which stays in the row. Bytes after the last LF form a row of
  // their own, and empty input gives no row. For example "OK\r\nX" gives "OK<CR><LF>" and "X".
  while (start < bytes.size()) {
    const qsizetype lf = bytes.indexOf('\n', start);
    const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
    queue({QString(), unit, direction, visible_bytes(bytes.sliced(start, end - start))});
    start = end;
  }
}

void TrafficLogModel::add_event(const QString& unit, const QString& event) {
  queue({QString(), unit, QStringLiteral("event"), event});
}

void TrafficLogModel::queue(TrafficRow row) {
  // The time is taken at queueing, not when the batch is shown.
  row.time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
  queued_.push_back(std::move(row));
  // Rows that could never be shown are dropped at once, so a flood keeps the queue bounded.
  if (queued_.size() > static_cast<std::size_t>(kMaxRows)) queued_.pop_front();
  // Only the first row of a batch starts the timer. Later rows do not push the flush back, so a
  // row waits at most about kBatchMs.
  if (!batch_timer_->isActive()) batch_timer_->start();
}

void TrafficLogModel::flush() {
  // Stopping the timer keeps a direct call from being followed by a second, empty flush.
  batch_timer_->stop();
  if (queued_.empty()) return;
  const std::size_t total = rows_.size() + queued_.size();
  if (total > static_cast<std::size_t>(kMaxRows)) {
    // The queue never holds more than kMaxRows, so removing this many oldest rows leaves room for
    // the whole batch. With 19990 rows and 30 queued, 20 are removed.
    const int dropped = static_cast<int>(std::min(total - kMaxRows, rows_.size()));
    beginRemoveRows({}, 0, dropped - 1);
    rows_.erase(rows_.begin(), rows_.begin() + dropped);
    endRemoveRows();
  }
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(queued_.size()) - 1);
  for (TrafficRow& row : queued_) {
    // units_ is what makes unit_seen fire once per address until clear.
    if (!units_.contains(row.unit)) {
      units_ << row.unit;
      emit unit_seen(row.unit);
    }
    rows_.push_back(std::move(row));
  }
  queued_.clear();
  endInsertRows();
}

void TrafficLogModel::clear() {
  beginResetModel();
  rows_.clear();
  queued_.clear();
  units_.clear();
  endResetModel();
}

int TrafficLogModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has child rows or columns.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TrafficLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TrafficLogModel::data(const QModelIndex& index, int role) const {
  // Only the display role carries data; every other role gets an empty QVariant.
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const TrafficRow& row = row_at(index.row());
  switch (index.column()) {
    case TimeColumn: return row.time;
    case UnitColumn: return row.unit;
    case DirectionColumn: return row.direction;
    case TextColumn: return row.text;
  }
  return {};
}

QVariant TrafficLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case TimeColumn: return QStringLiteral("Time");
    case UnitColumn: return QStringLiteral("Unit");
    case DirectionColumn: return QStringLiteral("Direction");
    case TextColumn: return QStringLiteral("Text");
  }
  return {};
}
