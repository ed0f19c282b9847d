#pragma once
// What the API needs of the store: the known units with their names and last sent values,
// the walls and their scenes, the token check, the sign-in sessions, the event history,
// the alerts' setting and the schedules. An interface, so that the API can
// be tested with a store in memory; the service hands it the real store, which implements
// it.
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "server/store/Records.h"
#include "server/store/Result.h"

namespace server {

class StoreAccess {
 public:
  virtual ~StoreAccess() = default;
  // Each call gives its value or why it failed (Store.h tells the kinds); Busy when another
  // process held the file, so that the same call may succeed later. A failed read is an
  // error, never an empty list.
  virtual Result<std::vector<StoredUnit>> units() const = 0;
  virtual Result<void> put_unit(const StoredUnit& unit) = 0;
  virtual Result<void> remove_unit(const QString& mac) = 0;  // also from every wall
  // The unit's name (empty: none), its address taken too; the unit is stored if it was not.
  virtual Result<void> name_unit(const StoredUnit& unit) = 0;
  // The preset or wall size (either may be none: left as it was) last sent to a stored unit.
  virtual Result<void> mark_sent(const QString& mac, const std::optional<SentValue>& preset,
                                 const std::optional<SentValue>& wall_size) = 0;
  virtual Result<std::vector<Wall>> walls() const = 0;  // sorted by name
  virtual Result<void> put_wall(const Wall& wall) = 0;
  virtual Result<void> remove_wall(const QString& name) = 0;  // NotFound when none; its scenes too
  virtual Result<std::vector<Scene>> scenes(const QString& wall) const = 0;  // sorted by name
  virtual Result<void> put_scene(const Scene& scene) = 0;  // NotFound when the wall is not stored
  virtual Result<void> remove_scene(const QString& wall, const QString& name) = 0;  // NotFound
  // The sessions kept across a restart; a removed token's are gone with it.
  virtual Result<std::vector<StoredSession>> sessions() const = 0;
  virtual Result<void> put_session(const StoredSession& session) = 0;
  virtual Result<void> remove_sessions(const std::vector<QByteArray>& keys) = 0;
  // Nothing when the token is unknown.
  virtual Result<std::optional<TokenInfo>> check_token(QByteArrayView presented) const = 0;
  virtual Result<std::optional<TokenInfo>> token_named(const QString& name) const = 0;
  virtual Result<Event> add_event(EventKind kind, const QString& mac, const QString& text,
                                  const QString& token) = 0;
  // All stored in one transaction, in order, or none (the error).
  virtual Result<std::vector<Event>> add_events(const std::vector<NewEvent>& events) = 0;
  virtual Result<std::vector<Event>> events(const EventFilter& filter) const = 0;
  virtual Result<AlertSettings> alerts() const = 0;
  virtual Result<void> put_alerts(const AlertSettings& settings) = 0;
  virtual Result<std::vector<Schedule>> schedules() const = 0;      // sorted by name
  virtual Result<void> put_schedule(const Schedule& schedule) = 0;  // keeps the last run
  virtual Result<void> remove_schedule(const QString& name) = 0;    // NotFound when none
  // It ran at `time` for its run due at `occurrence`.
  virtual Result<void> mark_schedule_run(const QString& name, const QDateTime& time,
                                         const QDateTime& occurrence) = 0;
};

}  // namespace server
