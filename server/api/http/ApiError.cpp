/*
 * Maps each error kind to its HTTP status, words the store's failures for answers, and runs a
 * handler coroutine detached so that its error is answered when it ends.
 */
#include "server/api/http/ApiError.h"

#include "server/fleet/Await.h"

namespace server {

namespace {

Error store_failure(const QString& what, const QString& done, const Error& why) {
  // Busy keeps its kind, so status_of gives 503; every other failure becomes Refused and so 500.
  const bool busy = why.kind == Error::Kind::Busy;
  return {
      busy ? Error::Kind::Busy : Error::Kind::Refused,
      QStringLiteral("%1 could not be %2%3: %4")
          .arg(what, done, busy ? QStringLiteral(" (the database is busy; try again)") : QString(),
               why.message)};
}

links::Task<bool> answered(ReplyPtr reply, links::Task<Result<void>> handler) {
  const Result<void> result = co_await handler;
  // Only an error is answered here; a handler that succeeds has replied on its own.
  if (!result) reply->fail(result.error());
  co_return bool(result);
}

}  // namespace

int status_of(Error::Kind kind) {
  switch (kind) {
    case Error::Kind::BadRequest:
      return 400;
    case Error::Kind::Unauthorized:
      return 401;
    case Error::Kind::Forbidden:
      return 403;
    case Error::Kind::NotFound:
      return 404;
    case Error::Kind::Conflict:
      return 409;
    case Error::Kind::PreconditionFailed:
      return 412;
    case Error::Kind::UpgradeRequired:
      return 426;
    case Error::Kind::TooManyAttempts:
      return 429;
    case Error::Kind::Refused:
      return 500;
    case Error::Kind::Unreachable:
      return 502;
    case Error::Kind::Busy:
      return 503;
  }
  // Reached only by a value outside the enumerators, which still answers 500.
  return 500;
}

Error unstored(const QString& what, const Error& why) {
  return store_failure(what, QStringLiteral("stored"), why);
}

Error unread(const QString& what, const Error& why) {
  return store_failure(what, QStringLiteral("read"), why);
}

Result<void> answer_later(const Call& call, links::Task<Result<void>> handler) {
  // The empty success tells the dispatcher there is nothing to answer now; the detached task
  // answers later.
  detach(answered(call.reply, std::move(handler)));
  return {};
}

}  // namespace server
