#pragma once
// The store and the fleet behind the interfaces the API and the token subcommands use:
// thin adapters, one call each, so that the API is tested on fakes and served on these.
#include <QString>
#include <memory>

#include "server/api/FleetAccess.h"
#include "server/api/StoreAccess.h"
#include "server/app/TokenCommands.h"

namespace server {

class Backends {
 public:
  virtual ~Backends() = default;
  // The store in the data folder (created when missing); nothing, with `error`, when it
  // cannot be used.
  static std::unique_ptr<Backends> open(const QString& folder, QString& error);

  virtual StoreAccess& store() = 0;
  virtual TokenStore& tokens() = 0;
  // The fleet, started on the stored units: links opened, discovery begun.
  virtual FleetAccess& start_fleet(int discovery_interval_s, int poll_interval_s,
                                   int refresh_interval_s) = 0;
};

}  // namespace server
