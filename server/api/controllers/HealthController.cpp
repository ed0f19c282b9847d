#include "server/api/controllers/HealthController.h"

#include <algorithm>

namespace server {

void HealthController::add_routes(Router& router) {
  router.add({.method = "GET",
              .pattern = "/healthz",
              .open = true,
              .summary = "Liveness: the units known and online",
              .statuses = {200},
              .handler = [this](const Call& call) -> Result<void> {
                const std::vector<UnitState> units = services_.fleet.units();
                const auto online = std::count_if(units.begin(), units.end(),
                                                  [](const UnitState& u) { return u.online; });
                call.reply->json(200, QJsonObject{{"status", "ok"},
                                                  {"units", qint64(units.size())},
                                                  {"online", qint64(online)}});
                return {};
              }});
}

}  // namespace server
