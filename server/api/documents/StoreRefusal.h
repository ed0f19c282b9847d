#pragma once
// The answer to a request whose write the store refused: 503 when another process held
// the database past its wait (the same request may succeed later), else 500, naming what
// was not stored and the store's reason (a full disk shows as one). The controllers call
// it in place of the success answer and record no event: none claims a write that was not
// stored.
#include <QString>

#include "server/api/http/Reply.h"
#include "server/store/StoreAccess.h"

namespace server {

// `what`: "the wall \"lobby\"", "unit 02:00:00:00:00:01's removal", ...
void answer_unstored(Reply& reply, const StoreAccess& store, const QString& what);

}  // namespace server
