#pragma once
// /api/v1/events: the event history, oldest first from an id on or newest first below one,
// by unit, wall and kind.
#include "server/api/Services.h"
#include "server/api/http/Router.h"

namespace server {

class EventsController {
 public:
  explicit EventsController(Services& services) : services_(services) {}
  void add_routes(Router& router);

 private:
  Result<void> list(const Call& call);

  Services& services_;
};

}  // namespace server
