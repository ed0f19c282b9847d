#pragma once
// What the API needs of the store: the known units, the walls, the token check, the
// event history, the alerts' setting and the schedules. An interface, so that the API can
// be tested with a store in memory; the service hands it the real store through a thin
// adapter.
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "server/store/Records.h"

namespace server {

class StoreAccess {
 public:
  virtual ~StoreAccess() = default;
  // A write that returns false (an event with id 0) was not stored; last_error() says why,
  // and last_error_busy() whether another process held the file, so that the same call
  // may succeed later.
  virtual std::vector<StoredUnit> units() const = 0;
  [[nodiscard]] virtual bool put_unit(const StoredUnit& unit) = 0;
  [[nodiscard]] virtual bool remove_unit(const QString& mac) = 0;  // also from every wall
  virtual std::vector<Wall> walls() const = 0;                     // sorted by name
  [[nodiscard]] virtual bool put_wall(const Wall& wall) = 0;
  [[nodiscard]] virtual bool remove_wall(const QString& name) = 0;  // false when none
  virtual std::optional<TokenInfo> check_token(QByteArrayView presented) const = 0;
  virtual std::optional<TokenInfo> token_named(const QString& name) const = 0;
  [[nodiscard]] virtual Event add_event(EventKind kind, const QString& mac, const QString& text,
                                        const QString& token) = 0;
  // All stored in one transaction, in order, or none (empty).
  [[nodiscard]] virtual std::vector<Event> add_events(const std::vector<NewEvent>& events) = 0;
  virtual std::vector<Event> events(const EventFilter& filter) const = 0;
  virtual AlertSettings alerts() const = 0;
  [[nodiscard]] virtual bool put_alerts(const AlertSettings& settings) = 0;
  virtual std::vector<Schedule> schedules() const = 0;                    // sorted by name
  [[nodiscard]] virtual bool put_schedule(const Schedule& schedule) = 0;  // keeps the last run
  [[nodiscard]] virtual bool remove_schedule(const QString& name) = 0;    // false when none
  // It ran at `time` for its run due at `occurrence`.
  [[nodiscard]] virtual bool mark_schedule_run(const QString& name, const QDateTime& time,
                                               const QDateTime& occurrence) = 0;
  virtual QString last_error() const = 0;
  virtual bool last_error_busy() const = 0;
};

}  // namespace server
