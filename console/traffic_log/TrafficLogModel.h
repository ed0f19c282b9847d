#pragma once
// The rows of the traffic log: one per line sent or received on a control link and one
// per link event. Rows are queued as they happen and appended in batches on a short
// timer, so a flooding unit costs one model update per batch, not one per line; only
// the newest kMaxRows are kept, queued rows included.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>

class QTimer;

// Kept small, as a flood fills the log: the time as a number, the unit's address shared
// with every other row of the link, the bytes as they came (cut to kMaxShownBytes); the
// texts are made only for the rows on screen or saved.
struct TrafficRow {
  enum class Direction : uint8_t { Sent, Received, Event };
  qint64 time_ms = 0;  // since the epoch, when the row was queued; shown in local time
  Direction direction = Direction::Event;
  QString unit;
  QByteArray bytes;   // the line, or the event's text
  int full_size = 0;  // the line's length before the cut
};

class TrafficLogModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kMaxRows = 20000;
  static constexpr int kBatchMs = 100;
  // A queue this long is appended at once rather than at the timer, which bounds what a
  // flood can hold queued.
  static constexpr int kMaxQueued = 2000;
  // A longer line is kept up to there; its text ends with "<+N bytes>", the count left out.
  static constexpr int kMaxShownBytes = 512;
  enum Column { TimeColumn, UnitColumn, DirectionColumn, TextColumn, ColumnCount };

  explicit TrafficLogModel(QObject* parent = nullptr);

  // Bytes that went over a link, one row per line (a line keeps its CR LF, shown).
  void add_bytes(const QString& unit, bool sent, const QByteArray& bytes);
  // A link event: "connecting", "connected", "closed by the unit", ...
  void add_event(const QString& unit, const QString& event);
  // Appends the queued rows now (the batch timer does it otherwise).
  void flush();
  void clear();

  // The text of one cell, as shown: "HH:mm:ss.zzz", the address, "sent" / "received" /
  // "event", the bytes with their control bytes made visible.
  QString cell_text(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  // A unit's address met for the first time since the start or the last clear.
  void unit_seen(const QString& unit);

 private:
  void queue(TrafficRow row);

  std::deque<TrafficRow> rows_;
  std::deque<TrafficRow> queued_;
  QStringList units_;
  QTimer* batch_timer_ = nullptr;
};

// The bytes as text: printable ASCII as it is, CR and LF as <CR> and <LF>, every other
// run of bytes in hex ("<FF FB 01>").
QString visible_bytes(const QByteArray& bytes);
