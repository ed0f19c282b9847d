#pragma once
// /api/v1/alerts: the webhooks that hear of units going offline and coming back, and how
// long a unit stays offline before they do. One setting, replaced whole.
#include "server/api/Services.h"
#include "server/api/http/Router.h"

namespace server {

class AlertsController {
 public:
  explicit AlertsController(Services& services) : services_(services) {}
  void add_routes(Router& router);

 private:
  Result<void> get(const Call& call);
  Result<void> put(const Call& call);

  Services& services_;
};

}  // namespace server
