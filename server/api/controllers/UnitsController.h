#pragma once
// /api/v1/units: the units' state, adding one by address, removing one, and the calls
// that reach a unit (settings, a full read, a command line). Settings and lines are
// checked before anything goes to the unit; every write is an event with its token.
#include "server/api/http/Router.h"
#include "server/api/Services.h"

namespace server {

class UnitsController {
 public:
  explicit UnitsController(Services& services) : services_(services) {}
  void add_routes(Router& router);

 private:
  void list(const Call& call);
  void get(const Call& call);
  links::Task<bool> add(Call call);
  void remove(const Call& call);
  links::Task<bool> settings(Call call);
  links::Task<bool> refresh(Call call);
  links::Task<bool> send(Call call);
  // The path's unit in normal form when the fleet knows it; else answers 400 or 404.
  std::optional<QString> known_unit(const Call& call);

  Services& services_;
};

}  // namespace server
