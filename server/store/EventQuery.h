#pragma once
// The statement that reads the event history for a filter: fixed clauses, each value bound,
// so that nothing of the caller's becomes SQL. Its shape chooses the index: a unit and a
// kind read through (mac, kind, id); a wall's events member by member (its members the outer
// loop, each member's events through its index), never by walking every event of a kind.
#include <QString>
#include <QVariantList>

#include "server/store/Records.h"

namespace server {

struct EventQuery {
  QString sql;  // one of a few texts, so that each is prepared once and kept
  QVariantList values;
};

// Its rows: id, time_ms, kind, mac, text, token.
EventQuery event_query(const EventFilter& filter);

}  // namespace server
