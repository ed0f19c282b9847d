/*
 * Seeds the service's SQLite database with a synthetic event history before the service runs.
 * fill_events opens a named connection on the data folder's database file. fill builds one value
 * list per column and inserts them all in one batched transaction, then checkpoints the
 * write-ahead log. The connection is removed only after its QSqlDatabase handle has left scope.
 */
#include "EventHistory.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <stdexcept>

namespace bench {

namespace {

const QString kConnection = QStringLiteral("bench-event-history");

void fill(QSqlDatabase& db, int count, const std::vector<QString>& macs) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const auto units = static_cast<int>(macs.size());
  QVariantList times, kinds, units_of, texts, tokens;
  for (int i = 0; i < count; ++i) {
    // macs must hold at least one address, since the kind changes with each full round of units:
    // with 3 units, events 0 to 2 are writes, 3 to 5 links, and 6 to 8 writes again.
    const bool write = (i / units) % 2 == 0;
    // Event i lies count-i seconds before now, so times rise with i and the last event falls one
    // second before now: for count=3 they are now-3000, now-2000 and now-1000 ms.
    times << now - static_cast<qint64>(count - i) * 1000;
    kinds << (write ? QStringLiteral("write") : QStringLiteral("link"));
    units_of << macs[static_cast<std::size_t>(i % units)];
    texts << (write ? QStringLiteral("wall bench settings brightness=50: ok")
                    : QStringLiteral("online"));
    tokens << (write ? QStringLiteral("bench") : QStringLiteral(""));
  }
  QSqlQuery insert(db);
  // If the transaction cannot begin, prepare is skipped, and either failure leads to the throw
  // below.
  const bool done =
      db.transaction() &&
      insert.prepare("INSERT INTO events (time_ms, kind, mac, text, token) VALUES (?, ?, ?, ?, ?)");
  // Each bind takes a whole column as a list, one value per row in placeholder order, so execBatch
  // inserts all count rows in one call.
  for (const QVariantList& column : {times, kinds, units_of, texts, tokens})
    insert.addBindValue(column);
  if (!done || !insert.execBatch() || !db.commit())
    throw std::runtime_error("cannot store the event history: " +
                             insert.lastError().text().toStdString());
  // Into the database file itself, as an import leaves it: the service's first writes
  // would otherwise copy the whole history out of the write-ahead log.
  QSqlQuery checkpoint(db);
  if (!checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
    throw std::runtime_error("cannot checkpoint the event history: " +
                             checkpoint.lastError().text().toStdString());
}

}  // namespace

void fill_events(const QString& data, int count, const std::vector<QString>& macs) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(data + QStringLiteral("/mosaicore.sqlite"));
    if (!db.open()) throw std::runtime_error("cannot open the service's database");
    fill(db, count, macs);
  }
  QSqlDatabase::removeDatabase(kConnection);
}

}  // namespace bench
