#include "server/api/controllers/HealthController.h"

namespace server {

void HealthController::add_routes(Router& router) {
  router.add({"GET",
              "/healthz",
              true,
              "Liveness: the units known and online",
              {},
              {200},
              [this](const Call& call) {
                call.reply->json(200,
                                 QJsonObject{{"status", "ok"},
                                             {"units", qint64(services_.documents.known())},
                                             {"online", qint64(services_.documents.online())}});
              }});
}

}  // namespace server
