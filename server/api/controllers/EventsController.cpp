#include "server/api/controllers/EventsController.h"

#include <QJsonArray>
#include <vector>

#include "server/api/controllers/PathLookups.h"
#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/api/http/ApiError.h"

namespace server {

void EventsController::add_routes(Router& router) {
  router.add({.method = "GET",
              .pattern = "/api/v1/events",
              .summary = "Events: ?after=ID oldest first, or ?before=ID (or order=newest) newest "
                         "first; mac=MAC, wall=NAME (its members' events) and kind=KIND filter; "
                         "limit=N (1..1000, default 100)",
              .statuses = {200, 400, 404, 500, 503},
              .handler = [this](const Call& call) { return list(call); }});
}

Result<void> EventsController::list(const Call& call) {
  const Result<EventsQuery> query = read_events_query(call.query);
  if (!query) return query.error();
  if (!query->wall.isEmpty())
    if (const Result<Wall> wall = stored_wall(services_.store, query->wall); !wall)
      return wall.error();
  const Result<std::vector<Event>> stored = services_.store.events(*query);
  if (!stored) return unread(QStringLiteral("the events"), stored.error());
  QJsonArray events;
  for (const Event& event : *stored) events.append(event_json(event));
  call.reply->json(200, events);
  return {};
}

}  // namespace server
