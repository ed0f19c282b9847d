/*
 * Turns control-link traffic into table rows. add_bytes makes one row per line of a chunk and
 * add_event one row per event; both pass through queue, which stamps the time and holds the row
 * until the batch timer or the queue limit calls flush. flush drops the oldest rows beyond
 * kMaxRows, appends the whole queue in one insert and emits unit_seen for each address it has not
 * met since the last clear. cell_text builds a cell's text from the stored bytes only when data or
 * a save asks for it.
 */
#include "traffic_log/TrafficLogModel.h"

#include <QDateTime>
#include <QTimer>

namespace {

bool printable(char byte) { return byte >= 0x20 && byte < 0x7f; }

}  // namespace

// Neighbouring unprintable bytes share one hex run, which any printable byte, CR, LF or the end
// closes: "OK\r\n\x01\x02A" gives "OK<CR><LF><01 02>A". Bytes above 0x7F are negative as char, so
// they fail printable and land in the hex run.
QString visible_bytes(const QByteArray& bytes) {
  QString text;
  const qsizetype shown = bytes.size();
  QStringList hex_run;
  auto end_hex_run = [&] {
    if (hex_run.isEmpty()) return;
    text += QLatin1Char('<') + hex_run.join(QLatin1Char(' ')) + QLatin1Char('>');
    hex_run.clear();
  };
  for (qsizetype i = 0; i < shown; ++i) {
    const char byte = bytes[i];
    if (byte == '\r' || byte == '\n') {
      end_hex_run();
      text += byte == '\r' ? QStringLiteral("<CR>") : QStringLiteral("<LF>");
    } else if (printable(byte)) {
      end_hex_run();
      text += QLatin1Char(byte);
    } else {
      // The cast to uint8_t keeps a negative char from printing as a long negative number: 0xFF
      // gives "FF".
      hex_run << QStringLiteral("%1")
                     .arg(static_cast<uint8_t>(byte), 2, 16, QLatin1Char('0'))
                     .toUpper();
    }
  }
  end_hex_run();
  return text;
}

TrafficLogModel::TrafficLogModel(QObject* parent) : QAbstractTableModel(parent) {
  batch_timer_ = new QTimer(this);
  batch_timer_->setSingleShot(true);
  batch_timer_->setInterval(kBatchMs);
  connect(batch_timer_, &QTimer::timeout, this, &TrafficLogModel::flush);
}

void TrafficLogModel::add_bytes(const QString& unit, bool sent, const QByteArray& bytes) {
  const auto direction = sent ? TrafficRow::Direction::Sent : TrafficRow::Direction::Received;
  qsizetype start = 0;
  // Each row ends just after its LF, so the line end stays with its line; a tail with no LF
  // becomes a row of its own. "A\nBC" gives "A\n" and "BC", each with full_size 2. An empty chunk
  // adds no row.
  while (start < bytes.size()) {
    const qsizetype lf = bytes.indexOf('\n', start);
    const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
    const qsizetype kept = std::min<qsizetype>(end - start, kMaxShownBytes);
    // A copy, not a slice: a slice would keep the whole chunk alive with the row.
    queue({0, direction, unit, QByteArray(bytes.constData() + start, kept),
           static_cast<int>(end - start)});
    start = end;
  }
}

void TrafficLogModel::add_event(const QString& unit, const QString& event) {
  const QByteArray text = event.toLatin1();
  queue({0, TrafficRow::Direction::Event, unit, text, static_cast<int>(text.size())});
}

void TrafficLogModel::queue(TrafficRow row) {
  row.time_ms = QDateTime::currentMSecsSinceEpoch();  // the local time costs a time-zone look-up
  queued_.push_back(std::move(row));
  // Reaching 2000 queued rows appends them now, so a flood holds at most that many between timer
  // ticks.
  if (queued_.size() >= static_cast<std::size_t>(kMaxQueued))
    flush();
  else if (!batch_timer_->isActive())
    batch_timer_->start();
}

QString TrafficLogModel::cell_text(int row, int column) const {
  const TrafficRow& shown = rows_[static_cast<std::size_t>(row)];
  switch (column) {
    case TimeColumn:
      return QDateTime::fromMSecsSinceEpoch(shown.time_ms).toString(QStringLiteral("HH:mm:ss.zzz"));
    case UnitColumn:
      return shown.unit;
    case DirectionColumn:
      switch (shown.direction) {
        case TrafficRow::Direction::Sent:
          return QStringLiteral("sent");
        case TrafficRow::Direction::Received:
          return QStringLiteral("received");
        case TrafficRow::Direction::Event:
          return QStringLiteral("event");
      }
      break;
    case TextColumn: {
      QString text = visible_bytes(shown.bytes);
      // A 600-byte line keeps 512 bytes and shows them followed by "<+88 bytes>".
      if (shown.full_size > shown.bytes.size())
        text += QStringLiteral("<+%1 bytes>").arg(shown.full_size - shown.bytes.size());
      return text;
    }
  }
  return {};
}

void TrafficLogModel::flush() {
  // Stopped here too, so a flush called by the queue limit or by a save leaves no tick pending for
  // rows already appended.
  batch_timer_->stop();
  if (queued_.empty()) return;
  const std::size_t total = rows_.size() + queued_.size();
  // With 19,500 rows kept and 1,000 queued, the total is 20,500, so the 500 oldest go first, in
  // one removal.
  if (total > static_cast<std::size_t>(kMaxRows)) {
    const int dropped = static_cast<int>(std::min(total - kMaxRows, rows_.size()));
    beginRemoveRows({}, 0, dropped - 1);
    rows_.erase(rows_.begin(), rows_.begin() + dropped);
    endRemoveRows();
  }
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(queued_.size()) - 1);
  for (TrafficRow& row : queued_) {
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
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TrafficLogModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TrafficLogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return cell_text(index.row(), index.column());
}

QVariant TrafficLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case TimeColumn:
      return QStringLiteral("Time");
    case UnitColumn:
      return QStringLiteral("Unit");
    case DirectionColumn:
      return QStringLiteral("Direction");
    case TextColumn:
      return QStringLiteral("Text");
  }
  return {};
}
