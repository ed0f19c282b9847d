#pragma once
// The service's memory: its units, walls, API tokens, alert webhooks and event history in one
// SQLite file, <data folder>/mosaicore.sqlite, through Qt SQL. Each call is one transaction,
// committed before it returns, so that whatever the service answered after a call survives the
// process being killed at any moment (a power cut may lose the last few commits). The
// WAL journal lets `mosaicore-server token ...` use the same file while the service runs.
// The token hashes are kept in memory, read again when the file's PRAGMA data_version says
// that another connection has committed since (or this Store changed the tokens); the hot
// statements are prepared once and kept.
// A Store belongs to the thread that opened it, as its Qt SQL connection does; each
// Store has a connection of its own, so several may be open at once.
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "server/store/Records.h"

namespace server {

class Store {
 public:
  static constexpr qint64 kEventLimit = 100'000;  // the newest events kept

  // Opens (creating) <folder>/mosaicore.sqlite; WAL journal; applies every migration from the
  // schema version found up to the newest. Nothing, with `error`, when the folder or file
  // cannot be used or the file is from a newer program. `event_limit` (at least 1) is how
  // many of the newest events are kept.
  static std::unique_ptr<Store> open(const QString& folder, QString& error,
                                     qint64 event_limit = kEventLimit);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Each write answers whether it was stored; when not, last_error() says why. A caller
  // that answers a client must look: nothing is answered as done that was not stored.
  std::vector<StoredUnit> units() const;                // sorted by mac
  [[nodiscard]] bool put_unit(const StoredUnit&);       // insert or move (same mac, new address)
  [[nodiscard]] bool remove_unit(const QString& mac);   // also from every wall; false when none
  std::vector<Wall> walls() const;                      // sorted by name, members as given
  [[nodiscard]] bool put_wall(const Wall&);             // create or replace
  [[nodiscard]] bool remove_wall(const QString& name);  // false when none
  [[nodiscard]] std::optional<QString> add_token(const QString& name, bool read_only,
                                                 QString& error);  // the token, once
  [[nodiscard]] bool remove_token(const QString& name);  // false when none
  std::vector<TokenInfo> tokens() const;                 // sorted by name
  std::optional<TokenInfo> check_token(QByteArrayView presented) const;  // constant-time compare of hashes
  std::optional<TokenInfo> token_named(const QString& name) const;       // none when no such token
  // The stored event; id 0 when it was not stored (the file refused it).
  // The text is kept to its first kMaxEventText characters, the mac and token to 64.
  [[nodiscard]] Event add_event(EventKind kind, const QString& mac, const QString& text,
                                const QString& token);
  // The events stored in one transaction, in order, ids growing by one: all of them, or
  // none (empty, last_error() set) when the file refused them.
  [[nodiscard]] std::vector<Event> add_events(const std::vector<NewEvent>& events);
  std::vector<Event> events(const EventFilter&) const;  // as the filter says
  AlertSettings alerts() const;  // the default (no URL, 60 s) until one is put
  [[nodiscard]] bool put_alerts(const AlertSettings&);      // replaces the one setting; none: off
  std::vector<Schedule> schedules() const;                  // sorted by name
  [[nodiscard]] bool put_schedule(const Schedule&);         // create or replace; keeps the last run
  [[nodiscard]] bool remove_schedule(const QString& name);  // false when none
  // The schedule ran at `time` for its run due at `occurrence`; false when none.
  [[nodiscard]] bool mark_schedule_run(const QString& name, const QDateTime& time,
                                       const QDateTime& occurrence);

  // Why the last call that failed did so (a record refused, or the file's own error).
  QString last_error() const { return error_; }
  // Whether it failed because another connection held the file past the busy wait (SQLite's
  // BUSY or LOCKED): the same call may succeed later.
  bool last_error_busy() const { return busy_; }

 private:
  explicit Store(qint64 event_limit);
  bool connect(const QString& path, QString& error);
  // The file's schema version; nothing (last_error() set) when it is not this program's
  // file, is from a newer one, or cannot be read.
  std::optional<int> schema_version(QSqlQuery& query) const;
  bool migrate(const QString& path, QString& error);
  // Runs `body` in one write transaction, committed when it returns true, else rolled back.
  bool write(const std::function<bool(QSqlQuery&)>& body);
  // Prepares, binds and runs one statement; false with last_error() set when it fails.
  bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {}) const;
  // Binds and runs the statement kept for `sql`, prepared on its first use; nothing, with
  // last_error() set, when it fails. A caller that does not read every row finish()es it,
  // so that it holds no read of the file.
  QSqlQuery* run_kept(const QString& sql, const QVariantList& values = {}) const;
  bool refuse(const QString& why, bool busy = false) const;
  // Runs `deletes` with `key` in one transaction, the last deleting the row itself (those
  // before, what refers to it); refused with `none` when there was no such row.
  bool remove_row(const QStringList& deletes, const QString& key, const QString& none);
  // Reads the token rows again when they may have changed since they were kept; false when
  // the file cannot be read.
  bool keep_tokens_current() const;

  QString connection_;
  QSqlDatabase db_;
  qint64 event_limit_;
  mutable QString error_;
  mutable bool busy_ = false;
  mutable std::unordered_map<QString, QSqlQuery> kept_;  // by SQL text
  struct KeptToken {
    QByteArray hash;
    TokenInfo info;
  };
  mutable std::vector<KeptToken> tokens_;
  // The file's data_version when tokens_ was read; none: read them at the next check.
  mutable std::optional<qint64> tokens_version_;
};

}  // namespace server
