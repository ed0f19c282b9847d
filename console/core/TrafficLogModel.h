#pragma once
// The rows of the traffic log: one per line sent or received on a control link and one
// per link event. Rows are queued as they happen and appended in batches on a short
// timer, so a flooding unit costs one model update per batch, not one per line; only
// the newest kMaxRows are kept, queued rows included.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <deque>

class QTimer;

struct TrafficRow {
  QString time;       // "HH:mm:ss.zzz", when the row was queued
  QString unit;       // the unit's address
  QString direction;  // "sent", "received" or "event"
  QString text;       // control bytes made visible
};

class TrafficLogModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kMaxRows = 20000;
  static constexpr int kBatchMs = 100;
  // A longer line is cut there, with the count of bytes left out.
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

  const TrafficRow& row_at(int row) const { return rows_[static_cast<std::size_t>(row)]; }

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
// run of bytes in hex ("<FF FB 01>"); cut after max_bytes with "<+N bytes>".
QString visible_bytes(const QByteArray& bytes, int max_bytes = TrafficLogModel::kMaxShownBytes);
