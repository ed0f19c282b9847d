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
#include "server/store/Result.h"
#include "server/store/StoreAccess.h"
#include "server/store/TokenStore.h"

namespace server {

class Store : public StoreAccess, public TokenStore {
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

  // Each call gives its value, or why it failed: a record refused (BadRequest), a name
  // unknown (NotFound) or taken (Conflict), the file's own error (Refused), or another
  // connection holding the file past the busy wait (Busy: SQLite's BUSY or LOCKED, so the
  // same call may succeed later). A caller that answers a client must look: nothing is
  // answered as done that was not stored, and a failed read is not an empty one.
  Result<std::vector<StoredUnit>> units() const override;  // sorted by mac
  Result<void> put_unit(const StoredUnit&) override;       // insert or move (same mac, new address)
  Result<void> remove_unit(const QString& mac) override;   // also from every wall
  Result<void> name_unit(const StoredUnit& unit) override;  // insert or set its name and address
  Result<void> mark_sent(const QString& mac, const std::optional<SentValue>& preset,
                         const std::optional<SentValue>& wall_size) override;
  Result<std::vector<Wall>> walls() const override;  // sorted by name, members as given
  // Create or replace. A layout is 1..15 by 1..15, each placed member inside it, no two in
  // one cell; without one (0 by 0) the members' places are not checked.
  Result<void> put_wall(const Wall&) override;
  Result<void> remove_wall(const QString& name) override;  // and its scenes
  Result<std::vector<Scene>> scenes(const QString& wall) const override;
  Result<void> put_scene(const Scene& scene) override;  // create or replace
  Result<void> remove_scene(const QString& wall, const QString& name) override;
  Result<std::vector<StoredSession>> sessions() const override;
  Result<void> put_session(const StoredSession& session) override;
  Result<void> remove_sessions(const std::vector<QByteArray>& keys) override;
  Result<QString> add_token(const QString& name, bool read_only) override;  // the token, once
  Result<void> remove_token(const QString& name) override;                  // and its sessions
  Result<std::vector<TokenInfo>> tokens() const override;                   // sorted by name
  // Constant-time compare of the kept hashes; nothing when no token matches.
  Result<std::optional<TokenInfo>> check_token(QByteArrayView presented) const override;
  Result<std::optional<TokenInfo>> token_named(const QString& name) const override;
  // The stored event. The text is kept to its first kMaxEventText characters, the mac and
  // token to 64.
  Result<Event> add_event(EventKind kind, const QString& mac, const QString& text,
                          const QString& token) override;
  // The events stored in one transaction, in order, ids growing by one: all of them, or
  // none (the error) when the file refused them.
  Result<std::vector<Event>> add_events(const std::vector<NewEvent>& events) override;
  Result<std::vector<Event>> events(const EventFilter&) const override;  // as the filter says
  Result<AlertSettings> alerts() const override;  // the default (no URL, 60 s) until one is put
  Result<void> put_alerts(const AlertSettings&) override;    // replaces the one setting; none: off
  Result<std::vector<Schedule>> schedules() const override;  // sorted by name
  Result<void> put_schedule(const Schedule&) override;  // create or replace; keeps the last run
  Result<void> remove_schedule(const QString& name) override;
  // The schedule ran at `time` for its run due at `occurrence`.
  Result<void> mark_schedule_run(const QString& name, const QDateTime& time,
                                 const QDateTime& occurrence) override;

 private:
  explicit Store(qint64 event_limit);
  bool connect(const QString& path, QString& error);
  // The file's schema version; nothing (error_ set) when it is not this program's
  // file, is from a newer one, or cannot be read.
  std::optional<int> schema_version(QSqlQuery& query) const;
  bool migrate(const QString& path, QString& error);
  // Runs `body` in one write transaction, committed when it returns true, else rolled back.
  bool write(const std::function<bool(QSqlQuery&)>& body);
  // Prepares, binds and runs one statement; false with error_ set when it fails.
  bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {}) const;
  // Logs why a call fails and keeps it in error_, which it gives back.
  Error refuse(const QString& why, Error::Kind kind = Error::Kind::Refused) const;
  // Done, or error_ when `done` is false.
  Result<void> outcome(bool done) const;
  // Binds and runs the statement kept for `sql`, prepared on its first use; nothing, with
  // error_ set, when it fails. A caller that does not read every row finish()es it, so that
  // it holds no read of the file.
  QSqlQuery* run_kept(const QString& sql, const QVariantList& values = {}) const;
  // Runs `deletes` with `key` in one transaction, the last deleting the row itself (those
  // before, what refers to it); NotFound with `none` when there was no such row.
  Result<void> remove_row(const QStringList& deletes, const QString& key, const QString& none);
  // Reads the token rows again when they may have changed since they were kept; false, with
  // error_ set, when the file cannot be read.
  bool keep_tokens_current() const;

  QString connection_;
  QSqlDatabase db_;
  qint64 event_limit_;
  mutable Error error_{Error::Kind::Refused, {}};        // why the last call that failed did so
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
