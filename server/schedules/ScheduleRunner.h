#pragma once
// Runs the stored schedules: each enabled one at its local time (see next_run), its
// settings sent to its unit or to every member of its wall at once (or its wall's scene
// recalled, each member its own settings), each run an event
// ("schedule") with every member's result. It waits with one timer for the next run,
// never longer than an hour at a time, then reads the clock again, as a timer drifts
// from the wall clock. A run missed while the service was down is made up at start only
// for a schedule with `catch_up`, and only within an hour of the missed time; it runs
// once its units are online (the links open after the start), or after a minute at
// most. Each run is stored (its time and the occurrence it was due at) before anything is
// sent, so that an occurrence runs at most once whatever the clock does, a restart
// included; a run that cannot be stored is not made. The clock and the time zone are
// given, so that a test runs a schedule without waiting for it.
#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "links/Task.h"
#include "server/fleet/FleetAccess.h"
#include "server/schedules/Clock.h"
#include "server/store/StoreAccess.h"

namespace server {

class ScheduleRunner : public QObject {
  Q_OBJECT
 public:
  // kind, mac (empty when none), text: an event to store and publish.
  using Record = std::function<void(EventKind, const QString&, const QString&)>;

  ScheduleRunner(StoreAccess& store, FleetAccess& fleet, Record record,
                 Clock clock = &QDateTime::currentDateTimeUtc,
                 QTimeZone zone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);

  // Makes up the missed runs that may be (once their units are online), then waits for
  // the next run.
  void start();
  // The schedules changed: waits for the next run of the schedules as they are now.
  void reschedule();
  // Starts no more runs; those under way go on.
  void stop();
  int runs_under_way() const { return runs_; }

 signals:
  void runs_ended();  // the last run under way has ended
  // A run's settings went out: what became of each unit's.
  void settings_sent(const std::vector<server::WriteResult>& results);

 private:
  // Runs every schedule due since the last check, then waits for the next.
  void check();
  void wait_from(const QDateTime& now);
  // Runs the missed runs whose units are all online, or all of them `anyway`.
  void catch_up(bool anyway);
  // The MACs the schedule goes to; NotFound when its wall is unknown, or the store's error.
  Result<QStringList> targets_of(const Schedule& schedule) const;
  // The schedule's scene of its wall; NotFound when there is none, or the store's error.
  Result<Scene> scene_of(const Schedule& schedule) const;
  // The stored schedules; nothing, logged, when the store cannot give them.
  std::optional<std::vector<Schedule>> stored_schedules() const;
  // The run of `schedule` due at `occurrence`, counted while it is under way; carry_out
  // makes it.
  links::Task<bool> run(Schedule schedule, QDateTime occurrence);
  links::Task<bool> carry_out(Schedule schedule, QDateTime occurrence);

  StoreAccess& store_;
  FleetAccess& fleet_;
  Record record_;
  Clock clock_;
  QTimeZone zone_;
  QTimer timer_;
  QDateTime checked_until_;  // every run due up to here has been started
  struct Missed {
    Schedule schedule;
    QDateTime occurrence;
  };
  std::vector<Missed> missed_;  // to make up once their units are online
  QTimer catch_up_limit_;
  int runs_ = 0;  // begun and not ended
};

}  // namespace server
