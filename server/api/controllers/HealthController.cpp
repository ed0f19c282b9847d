#include "server/api/controllers/HealthController.h"

#include <algorithm>

namespace server {

void HealthController::add_routes(Router& router) {
  router.add({"GET",
              "/healthz",
              true,
              "Liveness: the units known and online",
              {},
              {200},
              [this](const Call& call) {
                const std::vector<UnitState> units = services_.fleet.units();
                const auto online = std::count_if(units.begin(), units.end(),
                                                  [](const UnitState& u) { return u.online; });
                call.reply->json(200, QJsonObject{{"status", "ok"},
                                                  {"units", qint64(units.size())},
                                                  {"online", qint64(online)}});
              }});
}

}  // namespace server
