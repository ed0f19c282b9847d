#pragma once
// /api/v1/units: the units' state, adding one by address, naming one, removing one, and
// the calls that reach a unit (settings, a full read, a command line). Settings and lines are
// checked before anything goes to the unit; every write is an event with its token.
#include "server/api/Services.h"
#include "server/api/http/Router.h"

namespace server {

class UnitsController {
 public:
  explicit UnitsController(Services& services) : services_(services) {}
  void add_routes(Router& router);

 private:
  Result<void> list(const Call& call);
  Result<void> get(const Call& call);
  links::Task<Result<void>> add(Call call);
  Result<void> name(const Call& call);
  Result<void> remove(const Call& call);
  links::Task<Result<void>> settings(Call call);
  links::Task<Result<void>> refresh(Call call);
  links::Task<Result<void>> send(Call call);

  Services& services_;
};

}  // namespace server
