#pragma once
// /api/v1/walls: walls as named sets of units. A wall's settings, backup and restore go
// to every member at the same time, and the answer gives each member's result (200
// when every member succeeded, else 502).
#include "server/api/http/Router.h"
#include "server/api/Services.h"

namespace server {

class WallsController {
 public:
  explicit WallsController(Services& services) : services_(services) {}
  void add_routes(Router& router);

 private:
  void list(const Call& call);
  void put(const Call& call);
  void remove(const Call& call);
  links::Task<bool> settings(Call call);
  links::Task<bool> backup(Call call);
  links::Task<bool> restore(Call call);
  // The path's wall when it exists; else answers 400 or 404.
  std::optional<Wall> known_wall(const Call& call);
  // 200 or 502 with every member's result; each result an event with the token.
  void answer_results(const Call& call, const QString& what,
                      const std::vector<WriteResult>& results);

  Services& services_;
};

}  // namespace server
