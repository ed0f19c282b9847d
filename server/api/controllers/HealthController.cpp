/*
 * Registers /healthz, open without a token, answering with the unit counts the documents keep.
 */
#include "server/api/controllers/HealthController.h"

namespace server {

void HealthController::add_routes(Router& router) {
  router.add({.method = "GET",
              .pattern = "/healthz",
              .open = true,
              .summary = "Liveness: the units known and online",
              .statuses = {200},
              .handler = [this](const Call& call) -> Result<void> {
                // The answer is always 200; both counts become qint64 to be stored as JSON values.
                call.reply->json(200,
                                 QJsonObject{{"status", "ok"},
                                             {"units", qint64(services_.documents.known())},
                                             {"online", qint64(services_.documents.online())}});
                return {};
              }});
}

}  // namespace server
