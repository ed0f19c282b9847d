#pragma once
// A store in memory and a fleet that answers at once with what the test gives it, and
// writes down every call that would reach a unit. The store's writes can be made to fail.
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <coroutine>
#include <map>
#include <optional>

#include "server/fleet/FleetAccess.h"
#include "server/store/StoreAccess.h"

namespace server_test {

using namespace server;

class FakeStore : public StoreAccess {
 public:
  std::vector<StoredUnit> stored;
  std::vector<Wall> wall_list;
  std::map<QByteArray, TokenInfo> tokens;  // the token itself to its record
  std::vector<Event> history;
  AlertSettings alert_settings;
  std::vector<Schedule> schedule_list;  // sorted by name
  std::vector<Scene> scene_list;        // sorted by wall, then name
  std::vector<StoredSession> session_list;
  // Every write but the events' refused, as by a full disk, or by a database that another
  // process holds (`busy`); the events are still kept, so that a test sees one that claims
  // a refused write. `refuse_reads`: every read of the records fails the same way;
  // `refuse_token_reads`: every look-up of a token.
  bool refuse_writes = false;
  bool refuse_reads = false;
  bool refuse_token_reads = false;
  bool busy = false;

  Result<std::vector<StoredUnit>> units() const override { return read(stored); }
  Result<void> put_unit(const StoredUnit& unit) override;
  Result<void> remove_unit(const QString& mac) override;
  Result<void> name_unit(const StoredUnit& unit) override;
  Result<void> mark_sent(const QString& mac, const std::optional<SentValue>& preset,
                         const std::optional<SentValue>& wall_size) override;
  Result<std::vector<Wall>> walls() const override { return read(wall_list); }
  Result<void> put_wall(const Wall& wall) override;
  Result<void> remove_wall(const QString& name) override;
  Result<std::vector<Scene>> scenes(const QString& wall) const override;
  Result<void> put_scene(const Scene& scene) override;
  Result<void> remove_scene(const QString& wall, const QString& name) override;
  Result<std::vector<StoredSession>> sessions() const override { return read(session_list); }
  Result<void> put_session(const StoredSession& session) override;
  Result<void> remove_sessions(const std::vector<QByteArray>& keys) override;
  Result<std::optional<TokenInfo>> check_token(QByteArrayView presented) const override;
  Result<std::optional<TokenInfo>> token_named(const QString& name) const override;
  Result<Event> add_event(EventKind kind, const QString& mac, const QString& text,
                          const QString& token) override;
  Result<std::vector<Event>> add_events(const std::vector<NewEvent>& events) override;
  Result<std::vector<Event>> events(const EventFilter& filter) const override;
  Result<AlertSettings> alerts() const override { return read(alert_settings); }
  Result<void> put_alerts(const AlertSettings& settings) override;
  Result<std::vector<Schedule>> schedules() const override { return read(schedule_list); }
  Result<void> put_schedule(const Schedule& schedule) override;
  Result<void> remove_schedule(const QString& name) override;
  Result<void> mark_schedule_run(const QString& name, const QDateTime& time,
                                 const QDateTime& occurrence) override;

 private:
  // The error of a refused call: "database is locked" (Busy) or "database or disk is full".
  Error failure() const;
  template <typename T>
  Result<T> read(const T& value) const {
    if (refuse_reads) return failure();
    return value;
  }
};

class FakeFleet : public FleetAccess {
 public:
  std::vector<UnitState> states;    // sorted by mac
  QMap<QString, QString> found_at;  // address to the MAC that answers there
  QMap<QString, QString> failing;   // MAC to the error of every call to it
  QStringList calls;                // "apply 02:00:00:00:00:01 preset=4x2", ...
  bool hold_writes = false;         // apply() answers only once released
  bool report_steps = false;        // apply()'s result says each setting was acknowledged
  std::vector<std::coroutine_handle<>> held;

  std::vector<UnitState> units() const override { return states; }
  std::optional<UnitState> unit(const QString& mac) const override;
  links::Task<std::variant<UnitState, QString>> add(const QString& address) override;
  bool remove(const QString& mac) override;
  links::Task<WriteResult> apply(const QString& mac, std::vector<std::string> settings) override;
  links::Task<std::variant<UnitState, QString>> refresh(const QString& mac) override;
  links::Task<std::variant<QStringList, QString>> send_line(const QString& mac,
                                                            QString line) override;
  links::Task<std::variant<QJsonObject, QString>> backup(const QString& mac) override;
  links::Task<WriteResult> restore(const QString& mac, QJsonObject document, bool network) override;

  // Changes a unit's state as the real fleet would, and says so.
  void change(const UnitState& unit);
  // The held writes answer.
  void release();

 private:
  struct Hold {
    FakeFleet& fleet;
    bool await_ready() const { return !fleet.hold_writes; }
    void await_suspend(std::coroutine_handle<> handle) { fleet.held.push_back(handle); }
    void await_resume() {}
  };
};

// A unit "02:00:00:00:00:0N" at 10.77.0.1N, online, with a power value.
UnitState unit_number(int n);

}  // namespace server_test
