#include "server/app/Backends.h"

#include <QElapsedTimer>

#include "server/fleet/Fleet.h"
#include "server/store/Store.h"

namespace server {

namespace {

class StoreAdapter : public StoreAccess, public TokenStore {
 public:
  explicit StoreAdapter(std::unique_ptr<Store> store) : store_(std::move(store)) {}
  std::vector<StoredUnit> units() const override { return store_->units(); }
  bool put_unit(const StoredUnit& unit) override { return store_->put_unit(unit); }
  bool remove_unit(const QString& mac) override { return store_->remove_unit(mac); }
  std::vector<Wall> walls() const override { return store_->walls(); }
  bool put_wall(const Wall& wall) override { return store_->put_wall(wall); }
  bool remove_wall(const QString& name) override { return store_->remove_wall(name); }
  std::optional<TokenInfo> check_token(QByteArrayView presented) const override {
    return store_->check_token(presented);
  }
  std::optional<TokenInfo> token_named(const QString& name) const override {
    return store_->token_named(name);
  }
  Event add_event(EventKind kind, const QString& mac, const QString& text,
                  const QString& token) override {
    return store_->add_event(kind, mac, text, token);
  }
  std::vector<Event> add_events(const std::vector<NewEvent>& events) override {
    return store_->add_events(events);
  }
  std::vector<Event> events(const EventFilter& filter) const override {
    return store_->events(filter);
  }
  AlertSettings alerts() const override { return store_->alerts(); }
  bool put_alerts(const AlertSettings& settings) override { return store_->put_alerts(settings); }
  std::vector<Schedule> schedules() const override { return store_->schedules(); }
  bool put_schedule(const Schedule& schedule) override { return store_->put_schedule(schedule); }
  bool remove_schedule(const QString& name) override { return store_->remove_schedule(name); }
  bool mark_schedule_run(const QString& name, const QDateTime& time,
                         const QDateTime& occurrence) override {
    return store_->mark_schedule_run(name, time, occurrence);
  }
  QString last_error() const override { return store_->last_error(); }
  bool last_error_busy() const override { return store_->last_error_busy(); }
  std::optional<QString> add_token(const QString& name, bool read_only, QString& error) override {
    return store_->add_token(name, read_only, error);
  }
  bool remove_token(const QString& name, QString& error) override {
    const bool removed = store_->remove_token(name);
    if (!removed) error = store_->last_error();
    return removed;
  }
  std::vector<TokenInfo> tokens() const override { return store_->tokens(); }

 private:
  std::unique_ptr<Store> store_;
};

class FleetAdapter : public FleetAccess {
 public:
  explicit FleetAdapter(Fleet::Options options) : fleet_(options) {
    connect(&fleet_, &Fleet::unit_added, this, &FleetAccess::unit_added);
    connect(&fleet_, &Fleet::unit_changed, this, &FleetAccess::unit_changed);
    connect(&fleet_, &Fleet::unit_removed, this, &FleetAccess::unit_removed);
    connect(&fleet_, &Fleet::unit_moved, this, &FleetAccess::unit_moved);
    connect(&fleet_, &Fleet::event, this, &FleetAccess::event);
  }
  void start(const std::vector<StoredUnit>& known) { fleet_.start(known); }
  void stop() { fleet_.stop(); }
  std::vector<UnitState> units() const override { return fleet_.units(); }
  std::optional<UnitState> unit(const QString& mac) const override { return fleet_.unit(mac); }
  links::Task<std::variant<UnitState, QString>> add(const QString& address) override {
    return fleet_.add(address);
  }
  bool remove(const QString& mac) override { return fleet_.remove(mac); }
  links::Task<WriteResult> apply(const QString& mac, std::vector<std::string> settings) override {
    emit settings_written(mac, settings);
    return timed(fleet_.apply(mac, std::move(settings)));
  }
  links::Task<std::variant<UnitState, QString>> refresh(const QString& mac) override {
    return timed(fleet_.refresh(mac));
  }
  links::Task<std::variant<QStringList, QString>> send_line(const QString& mac,
                                                            QString line) override {
    return timed(fleet_.send_line(mac, std::move(line)));
  }
  links::Task<std::variant<QJsonObject, QString>> backup(const QString& mac) override {
    return timed(fleet_.backup(mac));
  }
  links::Task<WriteResult> restore(const QString& mac, QJsonObject document,
                                   bool network) override {
    return timed(fleet_.restore(mac, std::move(document), network));
  }

 private:
  // The fleet's call, its time from the call to the unit's answer going to the metrics.
  template <typename T>
  links::Task<T> timed(links::Task<T> call) {
    QElapsedTimer clock;
    clock.start();
    T value = co_await call;
    emit round_trip(double(clock.nsecsElapsed()) / 1e9);
    co_return value;
  }

  Fleet fleet_;
};

class RealBackends : public Backends {
 public:
  explicit RealBackends(std::unique_ptr<Store> store) : store_(std::move(store)) {}
  StoreAccess& store() override { return store_; }
  TokenStore& tokens() override { return store_; }
  FleetAccess& make_fleet(int discovery_interval_s, int poll_interval_s,
                          int refresh_interval_s) override {
    Fleet::Options options;
    options.discovery_interval_s = discovery_interval_s;
    options.poll_interval_s = poll_interval_s;
    options.refresh_interval_s = refresh_interval_s;
    fleet_ = std::make_unique<FleetAdapter>(options);
    return *fleet_;
  }
  void start_fleet() override { fleet_->start(store_.units()); }
  void stop_fleet() override { fleet_->stop(); }

 private:
  StoreAdapter store_;
  std::unique_ptr<FleetAdapter> fleet_;
};

}  // namespace

std::unique_ptr<Backends> Backends::open(const QString& folder, QString& error) {
  std::unique_ptr<Store> store = Store::open(folder, error);
  if (!store) return nullptr;
  return std::make_unique<RealBackends>(std::move(store));
}

}  // namespace server
