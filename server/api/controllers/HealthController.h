#pragma once
// /healthz, open without a token: the units known and online, for a liveness probe,
// from the counts the unit documents keep (no unit's state is read).
#include "server/api/Services.h"
#include "server/api/http/Router.h"

namespace server {

class HealthController {
 public:
  explicit HealthController(Services& services) : services_(services) {}
  void add_routes(Router& router);

 private:
  Services& services_;
};

}  // namespace server
