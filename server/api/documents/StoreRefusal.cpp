/*
 * Words a write the store refused: a busy database answers 503, anything else 500, and the store's
 * own message ends the text.
 */
#include "server/api/documents/StoreRefusal.h"

namespace server {

void answer_unstored(Reply& reply, const StoreAccess& store, const QString& what) {
  const bool busy = store.last_error_busy();
  reply.error(
      busy ? 503 : 500,
      QStringLiteral("%1 could not be stored%2: %3")
          .arg(what, busy ? QStringLiteral(" (the database is busy; try again)") : QString(),
               store.last_error()));
}

}  // namespace server
