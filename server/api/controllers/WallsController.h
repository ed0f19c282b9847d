#pragma once
// /api/v1/walls: walls as named sets of units, each with an optional layout (its members
// placed in a grid of rows and columns). A wall's settings, backup and restore go to
// every member at the same time, and the answer gives each member's result (200 when
// every member succeeded, else 502). A PUT with "If-None-Match: *" only creates.
#include "server/api/Services.h"
#include "server/api/http/Router.h"

namespace server {

class WallsController {
 public:
  explicit WallsController(Services& services) : services_(services) {}
  void add_routes(Router& router);

 private:
  Result<void> list(const Call& call);
  Result<void> put(const Call& call);
  Result<void> remove(const Call& call);
  links::Task<Result<void>> settings(Call call);
  links::Task<Result<void>> backup(Call call);
  links::Task<Result<void>> restore(Call call);

  Services& services_;
};

}  // namespace server
