#pragma once
// The one place where an error becomes an answer: every check, reader, store call and
// handler says what failed as an Error (server/store/Result.h), and Reply::fail answers it
// with the status its kind maps to here and {"error": message}. Beside it, how the API
// words the store's failures, and the runner of a handler that awaits a unit, whose error
// is answered once it ends.
#include <QString>

#include "links/Task.h"
#include "server/api/http/Call.h"
#include "server/store/Result.h"

namespace server {

int status_of(Error::Kind kind);

// "<what> could not be stored: <why>", or "... (the database is busy; try again): <why>"
// when another process held the database (503: the same request may succeed later); any
// other kind is the store's refusal (500). `what`: "the wall \"lobby\"", ...
Error unstored(const QString& what, const Error& why);
// "<what> could not be read: <why>", with the same kinds.
Error unread(const QString& what, const Error& why);

// For a handler that awaits a unit: runs its coroutine to its end (which answers the call,
// or gives the error answered then) and frees it. Nothing to answer now.
Result<void> answer_later(const Call& call, links::Task<Result<void>> handler);

}  // namespace server
