/*
 * Registers one GET route whose handler parses the query, checks that any wall it names exists,
 * and answers with the store's events for that query as a JSON array.
 */
#include "server/api/controllers/EventsController.h"

#include <QJsonArray>
#include <algorithm>
#include <vector>

#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"

namespace server {

void EventsController::add_routes(Router& router) {
  router.add({"GET",
              "/api/v1/events",
              false,
              "Events: ?after=ID oldest first, or ?before=ID (or order=newest) newest first; "
              "mac=MAC, wall=NAME (its members' events) and kind=KIND filter; limit=N (1..1000, "
              "default 100)",
              {},
              {200, 400, 404},
              [this](const Call& call) {
                const Read<EventsQuery> query = read_events_query(call.query);
                // A query the reader rejects is answered 400 with the reader's own message.
                if (!query.value) return call.reply->error(400, query.error);
                const EventsQuery& asked = *query.value;
                if (!asked.wall.isEmpty()) {  // the walls read only to check the one named
                  // Every wall is read and compared by exact name; a name that matches none is
                  // answered 404 before any event is queried.
                  const std::vector<Wall> walls = services_.store.walls();
                  if (std::none_of(walls.begin(), walls.end(),
                                   [&](const Wall& wall) { return wall.name == asked.wall; }))
                    return call.reply->error(404, QStringLiteral("no wall \"%1\"").arg(asked.wall));
                }
                QJsonArray events;
                // Events keep the order the store returns them in, and event_json shapes each one.
                for (const Event& event : services_.store.events(asked))
                  events.append(event_json(event));
                call.reply->json(200, events);
              }});
}

}  // namespace server
