/*
 * Implements Backends over a real Store and Fleet. The store serves both the store and the token
 * interfaces. FleetAdapter relays Fleet's signals and calls through the FleetAccess interface, and
 * it reports the round-trip time of the calls that await a unit for the metrics. make_fleet must
 * run before start_fleet and stop_fleet, which dereference the fleet it creates.
 */
#include "server/app/Backends.h"

#include <QElapsedTimer>

#include "server/fleet/Fleet.h"
#include "server/store/Store.h"

namespace server {

namespace {

class FleetAdapter : public FleetAccess {
 public:
  explicit FleetAdapter(Fleet::Options options) : fleet_(options) {
    // Each Fleet signal is relayed to the FleetAccess signal of the same name, so listeners need
    // only the interface.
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
  // add, remove, units and unit are passed through untimed; only the calls wrapped in timed report
  // a round trip.
  links::Task<std::variant<UnitState, QString>> add(const QString& address) override {
    return fleet_.add(address);
  }
  bool remove(const QString& mac) override { return fleet_.remove(mac); }
  links::Task<WriteResult> apply(const QString& mac, std::vector<std::string> settings) override {
    // Emitted before the write starts, with the settings as asked, whatever the unit later
    // answers.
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
    // Emitted only once the call completes, in seconds: 250,000,000 ns reports 0.25.
    emit round_trip(double(clock.nsecsElapsed()) / 1e9);
    co_return value;
  }

  Fleet fleet_;
};

class RealBackends : public Backends {
 public:
  explicit RealBackends(std::unique_ptr<Store> store) : store_(std::move(store)) {}
  StoreAccess& store() override { return *store_; }
  TokenStore& tokens() override { return *store_; }
  FleetAccess& make_fleet(int discovery_interval_s, int poll_interval_s,
                          int refresh_interval_s) override {
    Fleet::Options options;
    options.discovery_interval_s = discovery_interval_s;
    options.poll_interval_s = poll_interval_s;
    options.refresh_interval_s = refresh_interval_s;
    // A second call replaces and destroys the fleet made before.
    fleet_ = std::make_unique<FleetAdapter>(options);
    return *fleet_;
  }
  // Started on no units when they cannot be read: discovery finds them again.
  void start_fleet() override {
    const Result<std::vector<StoredUnit>> known = store_->units();
    fleet_->start(known ? *known : std::vector<StoredUnit>());
  }
  void stop_fleet() override { fleet_->stop(); }

 private:
  std::unique_ptr<Store> store_;
  std::unique_ptr<FleetAdapter> fleet_;
};

}  // namespace

std::unique_ptr<Backends> Backends::open(const QString& folder, QString& error) {
  std::unique_ptr<Store> store = Store::open(folder, error);
  // Store::open fills `error` when it fails, and the error is passed on unchanged.
  if (!store) return nullptr;
  return std::make_unique<RealBackends>(std::move(store));
}

}  // namespace server
