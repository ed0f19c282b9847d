#include "server/store/Store.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <set>

#include "server/store/EventQuery.h"
#include "server/store/Log.h"
#include "server/store/Mac.h"
#include "server/store/Migrations.h"
#include "server/store/RecordLimits.h"
#include "server/store/TokenSecret.h"

namespace server {

namespace {

// Joined to the data folder by open.
constexpr auto kFileName = "mosaicore.sqlite";
// A second process writing the file (a `token` command) holds it for milliseconds.
constexpr auto kBusyTimeout = "QSQLITE_BUSY_TIMEOUT=5000";
constexpr auto kBad = Error::Kind::BadRequest;     // a record refused before the file is asked
constexpr auto kNotFound = Error::Kind::NotFound;  // no row of that name

// Untrusted text named in an error, bounded.
QString quoted(const QString& text) { return '"' + clipped(text, kMaxNameChars) + '"'; }

// name_rule("wall") gives "a wall's name is 1 to 64 printable characters".
QString name_rule(const char* what) {
  return QStringLiteral("a %1's name is 1 to %2 printable characters").arg(what).arg(kMaxNameChars);
}

QDateTime utc(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

// A NULL column gives an invalid QDateTime, which the records read as "never".
QDateTime utc_or_none(const QVariant& ms) {
  return ms.isNull() ? QDateTime() : utc(ms.toLongLong());
}

// A null text would be bound as SQL NULL, which the text columns refuse: none is empty.
QString not_null(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// SQLite's BUSY and LOCKED, in their extended forms too: another connection holds the file.
bool is_busy(const QSqlError& error) {
  // SQLite's extended result codes carry the primary code in the low byte, so the mask makes
  // BUSY_SNAPSHOT count as BUSY (5).
  const int code = error.nativeErrorCode().toInt() & 0xff;
  return code == 5 || code == 6;
}

// An absent value is bound as SQL NULL, as the nullable grid columns expect.
QVariant optional_int(const std::optional<int>& value) {
  return value ? QVariant(*value) : QVariant();
}

std::optional<int> int_or_none(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  return value.toInt();
}

// A sent value counts only when both its text and its time are stored; either column being NULL
// means it was never sent.
std::optional<SentValue> sent_or_none(const QVariant& value, const QVariant& ms) {
  if (value.isNull() || ms.isNull()) return std::nullopt;
  return SentValue{value.toString(), utc(ms.toLongLong())};
}

// Why the wall's layout cannot be stored; empty when it can. Without a layout the members'
// places are the caller's own, unchecked.
QString layout_error(const Wall& wall) {
  const auto side = [](int n) { return n >= 1 && n <= kMaxLayoutSide; };
  // A size of 0 by 0 means no layout, and member places are then not checked.
  if (!wall.rows && !wall.columns) return {};
  // When only one side is zero, that side fails the 1..kMaxLayoutSide range.
  if (!side(wall.rows) || !side(wall.columns))
    return QStringLiteral("a wall's layout is 1 to %1 rows by 1 to %1 columns").arg(kMaxLayoutSide);
  std::set<std::pair<int, int>> taken;
  for (const WallMember& member : wall.members) {
    // A member with neither a row nor a column is unplaced; one with only one of the two is
    // refused below.
    if (!member.row && !member.column) continue;
    // With 2 rows by 3 columns, rows 0..1 and columns 0..2 are valid.
    if (!member.row || !member.column || *member.row < 0 || *member.row >= wall.rows ||
        *member.column < 0 || *member.column >= wall.columns)
      return QStringLiteral("%1 is placed outside the wall's layout").arg(member.mac.left(40));
    // A cell that is already taken makes insert report false.
    if (!taken.insert({*member.row, *member.column}).second)
      return QStringLiteral("two units are placed in one cell of the layout");
  }
  return {};
}

// Produces the JSON object {"02:00:00:00:00:0A": ["brightness.a=50"]} that the scenes table keeps
// as its settings.
QJsonObject scene_settings_json(const QMap<QString, QStringList>& settings) {
  QJsonObject object;
  for (auto it = settings.begin(); it != settings.end(); ++it)
    object.insert(it.key(), QJsonArray::fromStringList(it.value()));
  return object;
}

}  // namespace

// An event limit below 1 is raised to 1, so pruning in add_events always keeps the newest event.
Store::Store(qint64 event_limit) : event_limit_(std::max<qint64>(1, event_limit)) {
  // Qt keys connections by name, so each Store gets its own name from this counter, which is
  // shared across threads.
  static std::atomic<quint64> next_connection{0};
  connection_ = QStringLiteral("mosaicore-store-%1").arg(next_connection++);
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
}

Store::~Store() {
  // The kept queries are cleared first and the handle reset, so no query or handle still refers to
  // the connection when removeDatabase removes it.
  kept_.clear();
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<Store> Store::open(const QString& folder, QString& error, qint64 event_limit) {
  // mkpath also succeeds when the folder already exists; an empty folder name is refused.
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    error = QStringLiteral("cannot create the data folder \"%1\"").arg(folder);
    return nullptr;
  }
  const QString path = QDir(folder).filePath(QString::fromLatin1(kFileName));
  std::unique_ptr<Store> store(new Store(event_limit));
  // Connect must come before migrate; on any failure, the store and its connection are dropped.
  if (!store->connect(path, error) || !store->migrate(path, error)) return nullptr;
  return store;
}

bool Store::connect(const QString& path, QString& error) {
  // An invalid handle means addDatabase found no QSQLITE driver.
  if (!db_.isValid()) {
    error = QStringLiteral("Qt SQL has no SQLite driver (QSQLITE)");
    return false;
  }
  db_.setDatabaseName(path);
  // While another process holds the lock, SQLite waits up to 5000 ms before it reports BUSY.
  db_.setConnectOptions(QString::fromLatin1(kBusyTimeout));
  if (!db_.open()) {
    error = QStringLiteral("cannot open %1 (%2)")
                .arg(QDir::toNativeSeparators(path), db_.lastError().text());
    return false;
  }
  return true;
}

std::optional<int> Store::schema_version(QSqlQuery& query) const {
  // Returns nothing when the statement fails or gives no row; run has then already recorded the
  // error.
  auto number = [&](const QString& sql) {
    return run(query, sql) && query.next() ? std::optional(query.value(0).toLongLong())
                                           : std::nullopt;
  };
  const auto version = number("PRAGMA user_version");
  const auto application = number("PRAGMA application_id");
  const auto tables = number("SELECT count(*) FROM sqlite_master");
  // Ends the last read so that it does not keep the file's read snapshot open.
  query.finish();
  if (!version || !application || !tables) return std::nullopt;
  // A file that is not marked as ours is accepted only when it is empty (version 0 and no tables),
  // as a file that has just been created is.
  if (*application != kApplicationId && (*version != 0 || *tables != 0)) {
    refuse(QStringLiteral("it is not a mosaicore-server database"));
    return std::nullopt;
  }
  // N migration steps give versions 0..N; a version of N means the file is up to date.
  const int newest = int(migrations().size());
  if (*version > newest) {
    refuse(QStringLiteral("it was written by a newer mosaicore-server (schema version %1; this "
                          "one knows up to %2)")
               .arg(*version)
               .arg(newest));
    return std::nullopt;
  }
  if (*version < 0) {
    refuse(QStringLiteral("its schema version %1 is unknown").arg(*version));
    return std::nullopt;
  }
  return int(*version);
}

bool Store::migrate(const QString& path, QString& error) {
  const auto& steps = migrations();
  // Runs inside write's IMMEDIATE transaction, so the version it reads cannot change before the
  // steps are committed.
  auto upgrade = [&](QSqlQuery& locked) {
    // Read again under the write lock: another process may have upgraded it meanwhile.
    const std::optional<int> version = schema_version(locked);
    if (!version) return false;
    // Step N takes a file from version N to N + 1, so a file at version 5 of 8 runs steps 5, 6 and
    // 7 and is then set to 8.
    for (int step = *version; step < int(steps.size()); ++step) {
      for (const QString& sql : steps[step]) {
        if (!run(locked, sql)) return false;
      }
    }
    return run(locked, QStringLiteral("PRAGMA user_version = %1").arg(steps.size()));
  };
  // The file is known to be this program's before anything is written to it. The journal
  // mode is the file's; `synchronous` is this connection's. NORMAL: a commit has been
  // written to the WAL file (the system's cache) before the call returns, so a killed
  // process loses nothing; only a power cut may lose the last commits (never the file's
  // consistency). FULL would wait for the disk at every commit, some 40 times longer,
  // on the thread that serves the API.
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  bool done = schema_version(query) && run(query, "PRAGMA journal_mode = WAL") && query.next() &&
              query.value(0).toString() == u"wal";
  // Failures that went through refuse already have a message; one that did not is described here.
  if (!done && error_.message.isEmpty()) error_.message = QStringLiteral("no WAL journal");
  // The schema is upgraded only after the file is known to be ours and is in WAL mode.
  done = done && run(query, "PRAGMA synchronous = NORMAL") && write(upgrade);
  if (!done) {
    error = QStringLiteral("cannot use %1 as the database: %2")
                .arg(QDir::toNativeSeparators(path), error_.message);
  }
  return done;
}

// The body runs its statements on the given query, or on kept ones, and returns false on failure,
// after recording why through refuse.
bool Store::write(const std::function<bool(QSqlQuery&)>& body) {
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  // IMMEDIATE takes the write lock at once, so that another process's commit between a
  // read and a write of this transaction cannot fail it half-way.
  if (!run_kept("BEGIN IMMEDIATE")) return false;
  // The body's query is finished before COMMIT, so no statement of the transaction is still
  // running when it ends.
  if (body(query)) {
    query.finish();
    if (run_kept("COMMIT")) return true;
  }
  // The error that failed the body or the commit is what the caller gets after the rollback.
  const Error why = error_;
  query.finish();
  query.exec(QStringLiteral("ROLLBACK"));
  error_ = why;
  return false;
}

// Prepares the text each time on the caller's query and binds the values in order; for statements
// that are not kept.
bool Store::run(QSqlQuery& query, const QString& sql, const QVariantList& values) const {
  const auto failed = [&] {
    refuse(query.lastError().text(),
           is_busy(query.lastError()) ? Error::Kind::Busy : Error::Kind::Refused);
    return false;
  };
  // A failed prepare or exec is reported as Busy when another connection holds the file, and as
  // Refused otherwise.
  if (!query.prepare(sql)) return failed();
  for (const QVariant& value : values) query.addBindValue(value);
  if (!query.exec()) return failed();
  return true;
}

// Returns the kept query, run and ready for next(), or nullptr after recording the error. The
// caller reads its rows or finishes it before the same text is run again.
QSqlQuery* Store::run_kept(const QString& sql, const QVariantList& values) const {
  const auto failed = [&](const QSqlError& error) {
    refuse(error.text(), is_busy(error) ? Error::Kind::Busy : Error::Kind::Refused);
    return nullptr;
  };
  // A QSqlQuery on this connection is made, and prepared, only when this text is first seen.
  const auto [kept, added] = kept_.try_emplace(sql, db_);
  QSqlQuery& query = kept->second;
  if (added) {
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
      const QSqlError error = query.lastError();
      // Erasing the entry means the next call prepares the text again instead of reusing a query
      // that was never prepared.
      kept_.erase(kept);  // prepared again next time
      return failed(error);
    }
  }
  // Binding by index replaces the values of the previous run of this statement.
  for (qsizetype i = 0; i < values.size(); ++i) query.bindValue(int(i), values[i]);
  if (!query.exec()) return failed(query.lastError());
  return &query;
}

// Returning the Error lets a method write "return refuse(...)", which becomes a failed Result.
Error Store::refuse(const QString& why, Error::Kind kind) const {
  qCWarning(store_log).noquote() << "refused:" << why;
  error_ = {kind, why};
  return error_;
}

// Turns write's bool into a Result, taking the failure from error_.
Result<void> Store::outcome(bool done) const {
  if (!done) return error_;
  return {};
}

// Runs every delete with the same key in one transaction. Only the last statement's affected rows
// decide NotFound, so the key's own table comes last.
Result<void> Store::remove_row(const QStringList& deletes, const QString& key,
                               const QString& none) {
  bool removed = false;
  const bool done = write([&](QSqlQuery& query) {
    for (const QString& sql : deletes)
      if (!run(query, sql, {key})) return false;
    removed = query.numRowsAffected() > 0;
    return true;
  });
  // An absent key is reported with the caller's message as NotFound, after the transaction has
  // committed without changes.
  if (done && !removed) return refuse(none, kNotFound);
  return outcome(done);
}

// The stored MACs are upper-case text of fixed width, so ordering by mac matches Mac's ordering.
Result<std::vector<StoredUnit>> Store::units() const {
  std::vector<StoredUnit> units;
  QSqlQuery* query = run_kept(
      "SELECT mac, address, name, preset, preset_ms, wall_size, wall_size_ms FROM units"
      " ORDER BY mac");
  if (!query) return error_;
  while (query->next()) {
    units.push_back({query->value(0).toString(), query->value(1).toString(),
                     query->value(2).toString(), sent_or_none(query->value(3), query->value(4)),
                     sent_or_none(query->value(5), query->value(6))});
  }
  return units;
}

// Inserts a new unit, or changes only the address of one that exists, keeping its name and sent
// values.
Result<void> Store::put_unit(const StoredUnit& unit) {
  const std::optional<Mac> mac = Mac::parse(unit.mac);
  if (!mac) return refuse(QStringLiteral("not a MAC: %1").arg(quoted(unit.mac)), kBad);
  if (!is_printable_name(unit.address, kMaxAddressChars)) {
    return refuse(
        QStringLiteral("a unit's address is 1 to %1 printable characters").arg(kMaxAddressChars),
        kBad);
  }
  // The MAC is stored in its normal form, so "02:00:00:00:00:0a" is kept as "02:00:00:00:00:0A".
  return outcome(write([&](QSqlQuery& query) {
    return run(query,
               "INSERT INTO units (mac, address) VALUES (?, ?)"
               " ON CONFLICT (mac) DO UPDATE SET address = excluded.address",
               {mac->text(), unit.address});
  }));
}

// Like put_unit, but also sets the name; an empty name clears it.
Result<void> Store::name_unit(const StoredUnit& unit) {
  const std::optional<Mac> mac = Mac::parse(unit.mac);
  if (!mac) return refuse(QStringLiteral("not a MAC: %1").arg(quoted(unit.mac)), kBad);
  if (!is_printable_name(unit.address, kMaxAddressChars))
    return refuse(
        QStringLiteral("a unit's address is 1 to %1 printable characters").arg(kMaxAddressChars),
        kBad);
  // An empty name is allowed and means no name.
  if (!unit.name.isEmpty() && !is_printable_name(unit.name, kMaxNameChars))
    return refuse(name_rule("unit"), kBad);
  return outcome(write([&](QSqlQuery& query) {
    return run(query,
               "INSERT INTO units (mac, address, name) VALUES (?, ?, ?) ON CONFLICT (mac) DO"
               " UPDATE SET address = excluded.address, name = excluded.name",
               {mac->text(), unit.address, not_null(unit.name)});
  }));
}

// Only the values that are given are written, both in one transaction; an absent value keeps what
// is stored.
Result<void> Store::mark_sent(const QString& mac_text, const std::optional<SentValue>& preset,
                              const std::optional<SentValue>& wall_size) {
  const std::optional<Mac> mac = Mac::parse(mac_text);
  if (!mac) return refuse(QStringLiteral("not a MAC: %1").arg(quoted(mac_text)), kBad);
  // Every given value is checked before anything is written.
  for (const std::optional<SentValue>& sent : {preset, wall_size})
    if (sent && !is_printable_name(sent->value, kMaxSettingChars))
      return refuse(
          QStringLiteral("a sent value is 1 to %1 printable characters").arg(kMaxSettingChars),
          kBad);
  return outcome(write([&](QSqlQuery& query) {
    if (preset && !run(query, "UPDATE units SET preset = ?, preset_ms = ? WHERE mac = ?",
                       {preset->value, preset->at.toMSecsSinceEpoch(), mac->text()}))
      return false;
    return !wall_size ||
           run(query, "UPDATE units SET wall_size = ?, wall_size_ms = ? WHERE mac = ?",
               {wall_size->value, wall_size->at.toMSecsSinceEpoch(), mac->text()});
  }));
}

// The memberships are deleted before the unit itself; that last delete decides NotFound.
Result<void> Store::remove_unit(const QString& mac_text) {
  const std::optional<Mac> mac = Mac::parse(mac_text);
  if (!mac) return refuse(QStringLiteral("not a MAC: %1").arg(quoted(mac_text)), kBad);
  return remove_row({"DELETE FROM wall_members WHERE mac = ?", "DELETE FROM units WHERE mac = ?"},
                    mac->text(), QStringLiteral("no unit %1").arg(mac->text()));
}

// The LEFT JOIN gives one row for each member, or a single row with a NULL mac for a wall with no
// members.
Result<std::vector<Wall>> Store::walls() const {
  std::vector<Wall> walls;
  // One statement, so one consistent reading of both tables.
  QSqlQuery* query = run_kept(
      "SELECT w.name, m.mac, m.grid_row, m.grid_column, w.grid_rows, w.grid_columns FROM walls w"
      " LEFT JOIN wall_members m ON m.wall = w.name ORDER BY w.name, m.position");
  if (!query) return error_;
  // Rows arrive grouped by wall name, so a new Wall starts whenever the name changes: wall "A"
  // with two members gives two rows and one Wall.
  while (query->next()) {
    const QString name = query->value(0).toString();
    if (walls.empty() || walls.back().name != name)
      walls.push_back({name, {}, query->value(4).toInt(), query->value(5).toInt()});
    if (query->value(1).isNull()) continue;  // a wall without members
    walls.back().members.push_back(
        {query->value(1).toString(), int_or_none(query->value(2)), int_or_none(query->value(3))});
  }
  return walls;
}

// Every check runs before the write, so a refused wall changes nothing.
Result<void> Store::put_wall(const Wall& wall) {
  if (!is_printable_name(wall.name, kMaxNameChars)) {
    return refuse(name_rule("wall"), kBad);
  }
  if (wall.members.size() > size_t(kMaxWallMembers)) {
    return refuse(QStringLiteral("a wall has at most %1 units").arg(kMaxWallMembers), kBad);
  }
  std::vector<QString> macs;
  // Duplicates are compared as parsed values, so "…:0a" and "…:0A" count as the same unit.
  std::set<Mac> seen;
  for (const WallMember& member : wall.members) {
    const std::optional<Mac> mac = Mac::parse(member.mac);
    if (!mac) return refuse(QStringLiteral("not a MAC: %1").arg(quoted(member.mac)), kBad);
    if (!seen.insert(*mac).second) {
      return refuse(QStringLiteral("%1 is twice in the wall").arg(mac->text()), kBad);
    }
    macs.push_back(mac->text());
  }
  // The layout is checked once the MACs are known to be valid.
  if (const QString error = layout_error(wall); !error.isEmpty()) return refuse(error, kBad);
  return outcome(write([&](QSqlQuery& query) {
    if (!run(query,
             "INSERT INTO walls (name, grid_rows, grid_columns) VALUES (?, ?, ?) ON CONFLICT"
             " (name) DO UPDATE SET grid_rows = excluded.grid_rows,"
             " grid_columns = excluded.grid_columns",
             {wall.name, wall.rows, wall.columns}))
      return false;
    // The membership is replaced as a whole, and each member's position records its order in the
    // list.
    if (!run(query, "DELETE FROM wall_members WHERE wall = ?", {wall.name})) return false;
    // macs[i] is the normal form of wall.members[i]; the two lists line up.
    for (size_t i = 0; i < macs.size(); ++i) {
      const WallMember& member = wall.members[i];
      if (!run(query,
               "INSERT INTO wall_members (wall, position, mac, grid_row, grid_column)"
               " VALUES (?, ?, ?, ?, ?)",
               {wall.name, qlonglong(i), macs[i], optional_int(member.row),
                optional_int(member.column)})) {
        return false;
      }
    }
    return true;
  }));
}

Result<void> Store::remove_wall(const QString& name) {
  // The wall's scenes go with it; the walls delete comes last and decides NotFound.
  return remove_row({"DELETE FROM wall_members WHERE wall = ?", "DELETE FROM scenes WHERE wall = ?",
                     "DELETE FROM walls WHERE name = ?"},
                    name, QStringLiteral("no wall %1").arg(quoted(name)));
}

Result<std::vector<Scene>> Store::scenes(const QString& wall) const {
  std::vector<Scene> scenes;
  // A fresh query because the wall is bound as a value; the text is prepared again on each call.
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  if (!run(query, "SELECT name, settings, saved_ms FROM scenes WHERE wall = ? ORDER BY name",
           {wall}))
    return error_;
  while (query.next()) {
    Scene scene{wall, query.value(0).toString(), {}, utc(query.value(2).toLongLong())};
    // Text that is not a JSON object reads as an empty object, which gives a scene with no
    // settings.
    const QJsonObject settings =
        QJsonDocument::fromJson(query.value(1).toString().toUtf8()).object();
    for (auto it = settings.begin(); it != settings.end(); ++it)
      for (const QJsonValue& setting : it.value().toArray())
        scene.settings[it.key()] << setting.toString();
    scenes.push_back(scene);
  }
  return scenes;
}

// Every check runs before the transaction; a scene of the same wall and name is then overwritten.
Result<void> Store::put_scene(const Scene& scene) {
  if (!is_printable_name(scene.name, kMaxNameChars)) return refuse(name_rule("scene"), kBad);
  if (scene.settings.size() > kMaxWallMembers)
    return refuse(QStringLiteral("a scene holds at most %1 units").arg(kMaxWallMembers), kBad);
  for (auto it = scene.settings.begin(); it != scene.settings.end(); ++it) {
    // Keys must already be written the way Mac::text writes them, so "02:00:00:00:00:0a" is
    // refused.
    const std::optional<Mac> mac = Mac::parse(it.key());
    if (!mac || mac->text() != it.key())
      return refuse(QStringLiteral("not a MAC in upper case: %1").arg(quoted(it.key())), kBad);
    const bool bounded =
        it.value().size() <= kMaxSceneSettings &&
        std::all_of(it.value().begin(), it.value().end(), [](const QString& setting) {
          return is_printable_name(setting, kMaxSettingChars);
        });
    if (!bounded)
      return refuse(QStringLiteral("a scene holds at most %1 settings of at most %2 characters "
                                   "for each unit")
                        .arg(kMaxSceneSettings)
                        .arg(kMaxSettingChars),
                    kBad);
  }
  const QByteArray settings =
      QJsonDocument(scene_settings_json(scene.settings)).toJson(QJsonDocument::Compact);
  const bool done = write([&](QSqlQuery& query) {
    // The wall's existence is checked under the write lock, so the scene is never stored for a
    // wall that is missing at commit.
    if (!run(query, "SELECT 1 FROM walls WHERE name = ?", {scene.wall})) return false;
    if (!query.next()) {
      refuse(QStringLiteral("no wall %1").arg(quoted(scene.wall)), kNotFound);
      return false;
    }
    return run(
        query, "INSERT OR REPLACE INTO scenes (wall, name, settings, saved_ms) VALUES (?, ?, ?, ?)",
        {scene.wall, scene.name, QString::fromUtf8(settings), scene.saved.toMSecsSinceEpoch()});
  });
  return outcome(done);
}

Result<void> Store::remove_scene(const QString& wall, const QString& name) {
  bool removed = false;
  const bool done = write([&](QSqlQuery& query) {
    if (!run(query, "DELETE FROM scenes WHERE wall = ? AND name = ?", {wall, name})) return false;
    removed = query.numRowsAffected() > 0;
    return true;
  });
  if (done && !removed)
    return refuse(QStringLiteral("no scene %1 of the wall %2").arg(quoted(name), quoted(wall)),
                  kNotFound);
  return outcome(done);
}

Result<std::vector<StoredSession>> Store::sessions() const {
  std::vector<StoredSession> sessions;
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  if (!run(query, "SELECT key, token, token_created_ms, expires_ms FROM sessions")) return error_;
  while (query.next()) {
    // The key goes through Latin-1 both ways, which keeps each of its bytes unchanged.
    sessions.push_back({query.value(0).toString().toLatin1(), query.value(1).toString(),
                        utc(query.value(2).toLongLong()), utc(query.value(3).toLongLong())});
  }
  return sessions;
}

// A session with the same key is replaced.
Result<void> Store::put_session(const StoredSession& session) {
  return outcome(write([&](QSqlQuery& query) {
    return run(query,
               "INSERT OR REPLACE INTO sessions (key, token, token_created_ms, expires_ms)"
               " VALUES (?, ?, ?, ?)",
               {QString::fromLatin1(session.key), session.token,
                session.token_created.toMSecsSinceEpoch(), session.expires.toMSecsSinceEpoch()});
  }));
}

Result<void> Store::remove_sessions(const std::vector<QByteArray>& keys) {
  // An empty list succeeds without opening a transaction.
  if (keys.empty()) return {};
  return outcome(write([&](QSqlQuery& query) {
    // Keys that are no longer stored are not an error; all the deletes share one transaction.
    for (const QByteArray& key : keys)
      if (!run(query, "DELETE FROM sessions WHERE key = ?", {QString::fromLatin1(key)}))
        return false;
    return true;
  }));
}

// Stores only the token's hash and gives the token text back once, to the caller.
Result<QString> Store::add_token(const QString& name, bool read_only) {
  if (!is_printable_name(name, kMaxNameChars)) return refuse(name_rule("token"), kBad);
  const QString token = new_token();
  // Clears the cached version so that the next check_token reads the tokens table again.
  tokens_version_.reset();
  const bool done = write([&](QSqlQuery& query) {
    // The name is checked under the write lock so that a taken name gives Conflict instead of a
    // constraint failure.
    if (!run(query, "SELECT 1 FROM tokens WHERE name = ?", {name})) return false;
    if (query.next()) {
      refuse(QStringLiteral("a token named %1 exists").arg(quoted(name)), Error::Kind::Conflict);
      return false;
    }
    return run(query, "INSERT INTO tokens (name, hash, read_only, created_ms) VALUES (?, ?, ?, ?)",
               {name, QString::fromLatin1(token_hash(token.toLatin1())), read_only,
                QDateTime::currentMSecsSinceEpoch()});
  });
  // On failure, the new token text is dropped and never returned.
  if (!done) return error_;
  return token;
}

Result<void> Store::remove_token(const QString& name) {
  // The token's sessions are deleted first; the tokens delete decides NotFound.
  tokens_version_.reset();
  return remove_row({"DELETE FROM sessions WHERE token = ?", "DELETE FROM tokens WHERE name = ?"},
                    name, QStringLiteral("no token %1").arg(quoted(name)));
}

// Lists the tokens by name without their hashes.
Result<std::vector<TokenInfo>> Store::tokens() const {
  std::vector<TokenInfo> tokens;
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  if (!run(query, "SELECT name, read_only, created_ms FROM tokens ORDER BY name")) return error_;
  while (query.next()) {
    tokens.push_back(
        {query.value(0).toString(), query.value(1).toBool(), utc(query.value(2).toLongLong())});
  }
  return tokens;
}

// Gives nothing for a token that does not match, and an error only when the tokens cannot be read.
Result<std::optional<TokenInfo>> Store::check_token(QByteArrayView presented) const {
  if (!keep_tokens_current()) return error_;
  const QByteArray hash = token_hash(presented);
  // Every kept hash is compared, the match or not, with no early exit.
  std::optional<TokenInfo> match;
  // When several hashes match, the last one in the table's order is kept.
  for (const KeptToken& token : tokens_)
    if (same_hash(token.hash, hash)) match = token.info;
  return match;
}

// Looks the name up in the same cache as check_token, read again when it is out of date.
Result<std::optional<TokenInfo>> Store::token_named(const QString& name) const {
  if (!keep_tokens_current()) return error_;
  for (const KeptToken& token : tokens_)
    if (token.info.name == name) return std::optional(token.info);
  return std::optional<TokenInfo>();
}

bool Store::keep_tokens_current() const {
  // PRAGMA data_version moves when another connection (a `token` command) commits; this
  // Store's own changes reset tokens_version_ instead.
  QSqlQuery* version = run_kept("PRAGMA data_version");
  // Either no row or a failed statement leaves the cache as it was and fails the check.
  if (!version || !version->next()) return false;
  const qint64 now = version->value(0).toLongLong();
  version->finish();
  if (tokens_version_ == now) return true;
  // The version is cleared before the reload so that a reload that fails is tried again on the
  // next call.
  tokens_version_.reset();
  tokens_.clear();
  QSqlQuery* rows = run_kept("SELECT name, hash, read_only, created_ms FROM tokens");
  if (!rows) return false;
  while (rows->next()) {
    tokens_.push_back(
        {rows->value(1).toString().toLatin1(),
         {rows->value(0).toString(), rows->value(2).toBool(), utc(rows->value(3).toLongLong())}});
  }
  // A commit between the two reads moves the version again: read once more at the next check.
  tokens_version_ = now;
  return true;
}

Result<Event> Store::add_event(EventKind kind, const QString& mac, const QString& text,
                               const QString& token) {
  // Stores a single event with no unit name through the same path as a batch; front() is that
  // event.
  Result<std::vector<Event>> stored = add_events({{kind, mac, text, token}});
  if (!stored) return stored.error();
  return stored->front();
}

// All the events share one time, get their fields clipped to the stored sizes and are inserted in
// one transaction that also prunes the oldest events.
Result<std::vector<Event>> Store::add_events(const std::vector<NewEvent>& added) {
  const auto kept = [](const QString& field, int max_chars) {
    return not_null(clipped(field, max_chars));
  };
  // One clock reading for the whole batch, so its events carry equal times and rising ids.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  std::vector<Event> events;
  events.reserve(added.size());
  for (const NewEvent& event : added) {
    events.push_back({0, now, event.kind, kept(event.mac, kMaxEventFieldChars),
                      kept(event.text, kMaxEventText), kept(event.token, kMaxEventFieldChars),
                      kept(event.unit_name, kMaxNameChars)});
  }
  // An empty batch returns without opening a transaction.
  if (events.empty()) return events;
  // After the inserts, ids at or below the newest id minus event_limit_ are deleted: with a limit
  // of 1000 and a newest id of 1500, ids up to 500 go.
  const bool done = write([&](QSqlQuery&) {
    for (Event& event : events) {
      QSqlQuery* insert = run_kept(
          "INSERT INTO events (time_ms, kind, mac, text, token, unit_name)"
          " VALUES (?, ?, ?, ?, ?, ?)",
          {event.time.toMSecsSinceEpoch(), event_kind_name(event.kind), event.mac, event.text,
           event.token, event.unit_name});
      if (!insert) return false;
      // AUTOINCREMENT never gives an id twice, so ids rise even after pruning.
      event.id = insert->lastInsertId().toLongLong();
    }
    // Through the id's index: in the steady state this removes as many of the oldest events
    // as were added.
    return run_kept("DELETE FROM events WHERE id <= ?", {events.back().id - event_limit_}) !=
           nullptr;
  });
  if (!done) return error_;
  return events;
}

Result<std::vector<Event>> Store::events(const EventFilter& filter) const {
  std::vector<Event> events;
  // A limit of 0 or less reads nothing; SQLite would treat a negative LIMIT as no limit at all.
  if (filter.limit <= 0) return events;
  const EventQuery read = event_query(filter);
  QSqlQuery* query = run_kept(read.sql, read.values);
  if (!query) return error_;
  while (query->next()) {
    // Only add_events writes events, each of a known kind: a row of another was written by
    // a newer program, which this one cannot show.
    const std::optional<EventKind> kind = event_kind_named(query->value(2).toString());
    // Because skipped rows still count toward the LIMIT, a read may give fewer events than the
    // limit.
    if (!kind) continue;
    events.push_back({query->value(0).toLongLong(), utc(query->value(1).toLongLong()), *kind,
                      query->value(3).toString(), query->value(4).toString(),
                      query->value(5).toString(), query->value(6).toString()});
  }
  return events;
}

// With no stored row, the defaults apply: no URLs and a 60-second delay.
Result<AlertSettings> Store::alerts() const {
  AlertSettings settings;
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  if (!run(query, "SELECT urls, offline_delay_s FROM alerts")) return error_;
  if (!query.next()) return settings;
  // URLs are stored one per line; empty lines are dropped, so an empty text gives no URLs.
  settings.urls = query.value(0).toString().split('\n', Qt::SkipEmptyParts);
  settings.offline_delay_s = query.value(1).toInt();
  return settings;
}

Result<void> Store::put_alerts(const AlertSettings& settings) {
  if (const QString error = alert_settings_error(settings); !error.isEmpty())
    return refuse(error, kBad);
  // The single row has id 1 and is replaced as a whole.
  return outcome(write([&](QSqlQuery& query) {
    return run(query, "INSERT OR REPLACE INTO alerts (id, urls, offline_delay_s) VALUES (1, ?, ?)",
               {not_null(settings.urls.join('\n')), settings.offline_delay_s});
  }));
}

Result<std::vector<Schedule>> Store::schedules() const {
  std::vector<Schedule> schedules;
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  if (!run(query,
           "SELECT name, unit, wall, settings, days, time, enabled, catch_up, last_run_ms,"
           " last_occurrence_ms, scene FROM schedules ORDER BY name")) {
    return error_;
  }
  while (query.next()) {
    Schedule schedule;
    schedule.name = query.value(0).toString();
    schedule.unit = query.value(1).toString();
    schedule.wall = query.value(2).toString();
    // Settings are stored as a JSON array of strings; text that is not an array gives no settings.
    for (const QJsonValue& setting :
         QJsonDocument::fromJson(query.value(3).toString().toUtf8()).array())
      schedule.settings << setting.toString();
    schedule.days = query.value(4).toInt();
    // The time is stored as "HH:mm", so seconds are never kept.
    schedule.time = QTime::fromString(query.value(5).toString(), u"HH:mm");
    schedule.enabled = query.value(6).toBool();
    schedule.catch_up = query.value(7).toBool();
    // A NULL column means the schedule never ran, and gives an invalid time.
    schedule.last_run = utc_or_none(query.value(8));
    schedule.last_occurrence = utc_or_none(query.value(9));
    schedule.scene = query.value(10).toString();
    schedules.push_back(schedule);
  }
  return schedules;
}

Result<void> Store::put_schedule(const Schedule& schedule) {
  if (!is_printable_name(schedule.name, kMaxNameChars)) return refuse(name_rule("schedule"), kBad);
  const std::optional<Mac> mac = Mac::parse(schedule.unit);
  // Exactly one of unit and wall must be given: both empty, or both given, is refused.
  if (schedule.unit.isEmpty() == schedule.wall.isEmpty() || (!schedule.unit.isEmpty() && !mac) ||
      (!schedule.wall.isEmpty() && !is_printable_name(schedule.wall, kMaxNameChars))) {
    return refuse(QStringLiteral("a schedule's target is one unit's MAC or one wall's name"), kBad);
  }
  // A scene requires a wall target and no settings of its own.
  if (!schedule.scene.isEmpty() && (schedule.wall.isEmpty() || !schedule.settings.isEmpty() ||
                                    !is_printable_name(schedule.scene, kMaxNameChars)))
    return refuse(QStringLiteral("a schedule's scene is one of its wall's, in place of settings"),
                  kBad);
  // Days are seven bits, Monday through Sunday, so the range is 0 to 0x7f.
  if (schedule.days < 0 || schedule.days > 0x7f || !schedule.time.isValid())
    return refuse(QStringLiteral("a schedule's days or time are not valid"), kBad);
  const QByteArray settings =
      QJsonDocument(QJsonArray::fromStringList(schedule.settings)).toJson(QJsonDocument::Compact);
  // The upsert does not touch last_run_ms or last_occurrence_ms, so editing a schedule keeps its
  // run history.
  return outcome(write([&](QSqlQuery& query) {
    return run(query,
               "INSERT INTO schedules (name, unit, wall, settings, days, time, enabled, catch_up,"
               " scene) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (name) DO UPDATE SET"
               " unit = excluded.unit, wall = excluded.wall, settings = excluded.settings,"
               " days = excluded.days, time = excluded.time, enabled = excluded.enabled,"
               " catch_up = excluded.catch_up, scene = excluded.scene",
               {schedule.name, mac ? mac->text() : QStringLiteral(""), not_null(schedule.wall),
                QString::fromUtf8(settings), schedule.days, schedule.time.toString(u"HH:mm"),
                schedule.enabled, schedule.catch_up, not_null(schedule.scene)});
  }));
}

Result<void> Store::remove_schedule(const QString& name) {
  return remove_row({"DELETE FROM schedules WHERE name = ?"}, name,
                    QStringLiteral("no schedule %1").arg(quoted(name)));
}

// Records when the schedule ran and which occurrence that run was for; an unknown name gives
// NotFound.
Result<void> Store::mark_schedule_run(const QString& name, const QDateTime& time,
                                      const QDateTime& occurrence) {
  bool marked = false;
  const bool done = write([&](QSqlQuery& query) {
    if (!run(query, "UPDATE schedules SET last_run_ms = ?, last_occurrence_ms = ? WHERE name = ?",
             {time.toMSecsSinceEpoch(), occurrence.toMSecsSinceEpoch(), name}))
      return false;
    // Zero affected rows means no schedule has that name.
    marked = query.numRowsAffected() > 0;
    return true;
  });
  if (done && !marked) return refuse(QStringLiteral("no schedule %1").arg(quoted(name)), kNotFound);
  return outcome(done);
}

}  // namespace server
