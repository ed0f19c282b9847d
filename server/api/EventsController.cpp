/*
 * Adds the GET route for the event history, which reads an after id and a limit from the query and
 * answers the events as a JSON array.
 */
#include "server/api/EventsController.h"

#include <QJsonArray>

#include "server/api/Json.h"
#include "server/api/Requests.h"

namespace server {

void EventsController::add_routes(Router& router) {
  router.add({"GET",
              "/api/v1/events",
              false,
              "Events after an id (?after=ID&limit=N, limit at most 1000)",
              {},
              {200, 400},
              [this](const Call& call) {
                const Read<EventsQuery> query = read_events_query(call.query);
                // A malformed or out-of-range query is answered 400 with the reader's message, and
                // the store is not asked.
                if (!query.value) return call.reply->error(400, query.error);
                QJsonArray events;
                const EventsQuery& asked = *query.value;
                // The store returns events after the id given, up to the limit, in the order it
                // returns them.
                for (const Event& event : services_.store.events(asked.after, asked.limit))
                  events.append(event_json(event));
                call.reply->json(200, events);
              }});
}

}  // namespace server
