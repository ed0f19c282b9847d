#pragma once
// The store and the fleet behind the interfaces the API and the token subcommands use (the
// store implements them; the fleet through a thin adapter that times each call), so that
// the API is tested on fakes and served on these.
#include <QString>
#include <memory>

#include "server/fleet/FleetAccess.h"
#include "server/store/StoreAccess.h"
#include "server/store/TokenStore.h"

namespace server {

class Backends {
 public:
  virtual ~Backends() = default;
  // The store in the data folder (created when missing); nothing, with `error`, when it
  // cannot be used.
  static std::unique_ptr<Backends> open(const QString& folder, QString& error);

  virtual StoreAccess& store() = 0;
  virtual TokenStore& tokens() = 0;
  // The fleet, made but not started, so that the API can listen before the first link
  // opens.
  virtual FleetAccess& make_fleet(int discovery_interval_s, int poll_interval_s,
                                  int refresh_interval_s) = 0;
  // Starts it on the stored units: links opened, discovery begun.
  virtual void start_fleet() = 0;
  // Stops it: the jobs under way end now with what they had sent (see Fleet::stop).
  virtual void stop_fleet() = 0;
};

}  // namespace server
