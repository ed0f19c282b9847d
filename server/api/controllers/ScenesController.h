#pragma once
// /api/v1/walls/{name}/scenes: a wall's scenes, each a named set of settings for each of
// its members. A scene is saved from the members' current values, read fresh from every
// member at once (a PUT without a body), or given whole; it is recalled by sending each
// member its settings at the same time, the answer giving every member's result (200 when
// every member took them, else 502). A PUT with "If-None-Match: *" only creates.
#include "server/api/Services.h"
#include "server/api/http/Router.h"

namespace server {

class ScenesController {
 public:
  explicit ScenesController(Services& services) : services_(services) {}
  void add_routes(Router& router);

 private:
  Result<void> list(const Call& call);
  Result<void> get(const Call& call);
  links::Task<Result<void>> put(Call call);
  links::Task<Result<void>> recall(Call call);
  Result<void> remove(const Call& call);
  // The settings of a scene captured now: each member's values that `set` can send.
  links::Task<Result<QMap<QString, QStringList>>> capture(Wall wall);
  // The path's scene of the path's wall (and the wall).
  Result<std::pair<Wall, Scene>> scene_in_path(const Call& call) const;

  Services& services_;
};

}  // namespace server
