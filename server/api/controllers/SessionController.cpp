/*
 * Keeps the web panel's cookie sessions. sign_in checks a token, opens a session in `sessions_`,
 * stores it and sets the cookie. admit checks a request that presents the cookie, and
 * admit_sign_in checks a sign-in. A session can end in several ways, and each goes through the
 * same three steps: drop it from `sessions_`, remove it from the store through forget, and close
 * its streams. The single-shot `sweep_` timer runs sweep, which ends the sessions of removed
 * tokens and then calls expire. expire's rearm sets the timer again, so the checks repeat while
 * any session lives and stop once none does.
 */
#include "server/api/controllers/SessionController.h"

#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>

#include "server/api/Log.h"
#include "server/api/access/AllowedHosts.h"
#include "server/api/access/Credentials.h"
#include "server/api/access/StoredTokens.h"
#include "server/api/documents/Json.h"
#include "server/api/documents/Requests.h"
#include "server/api/http/ApiError.h"

namespace server {

namespace {

// With the service's time zone (its IANA name and its offset from UTC now), in which the
// schedules' times are.
QJsonObject session_json(const TokenInfo& token, const QDateTime& expires, const QDateTime& now) {
  // utc_offset_s is the zone's offset at `now`, e.g. 3600 for a zone one hour ahead of UTC, so it
  // follows daylight saving.
  const QTimeZone zone = QTimeZone::systemTimeZone();
  return {{"token", token.name},
          {"read_only", token.read_only},
          {"expires", json_time(expires)},
          {"time_zone", QString::fromUtf8(zone.id())},
          {"utc_offset_s", zone.offsetFromUtc(now)}};
}

}  // namespace

SessionController::SessionController(Services& services, TokenCheck& tokens,
                                     StreamController& stream,
                                     std::chrono::milliseconds token_check)
    : services_(services), tokens_(tokens), stream_(stream), token_check_(token_check) {
  sweep_.setSingleShot(true);
  connect(&sweep_, &QTimer::timeout, this, &SessionController::sweep);
  // The sessions are restored at construction, so they exist and the timer is set before
  // add_routes can be called.
  restore_stored();
}

void SessionController::restore_stored() {
  const Result<std::vector<StoredSession>> stored = services_.store.sessions();
  // If the store cannot be read, no session is restored and none is removed.
  if (!stored) {
    qCWarning(api_log).noquote() << "the sessions could not be read:" << stored.error().message;
    return;
  }
  const QDateTime now = services_.now();
  // Oldest first, as they were opened: a token's oldest is the one ended to make room.
  std::vector<StoredSession> sessions = *stored;
  std::sort(sessions.begin(), sessions.end(),
            [](const StoredSession& a, const StoredSession& b) { return a.expires < b.expires; });
  std::vector<QByteArray> ended;
  for (const StoredSession& session : sessions) {
    const Result<std::optional<TokenInfo>> token = services_.store.token_named(session.token);
    // A session lives on only if three things hold. Its token must still be stored with the same
    // creation time, so a token removed and made again under the same name does not revive it. The
    // session must not have expired. And `sessions_` must take it back.
    const bool lives = token && *token && (*token)->created == session.token_created &&
                       session.expires > now &&
                       sessions_.restore({session.key, **token, session.expires});
    if (!lives) ended.push_back(session.key);
  }
  // Sessions that were refused are removed from the store too, and then the timer is set for the
  // sessions taken back.
  forget(ended);
  rearm(now);
}

void SessionController::forget(const std::vector<QByteArray>& keys) {
  if (keys.empty()) return;
  if (const Result<void> removed = services_.store.remove_sessions(keys); !removed)
    qCWarning(api_log).noquote() << "ended sessions could not be removed from the store:"
                                 << removed.error().message;
}

void SessionController::add_routes(Router& router) {
  const QString path = QLatin1String(kSessionPath);
  router.add({.method = "POST",
              .pattern = path,
              .open = true,
              .summary = "Signs in with a token: a session cookie for the web panel",
              .body = "SignIn",
              .statuses = {200, 400, 401, 403, 429, 500, 503},
              .handler = [this](const Call& call) { return sign_in(call); }});
  router.add({.method = "GET",
              .pattern = path,
              .summary = "The token and expiry of this session (or bearer token)",
              .statuses = {200},
              .handler = [this](const Call& call) { return show(call); }});
  router.add({.method = "DELETE",
              .pattern = path,
              .summary = "Signs out: ends the session and closes its streams",
              .statuses = {204, 400},
              .handler = [this](const Call& call) { return sign_out(call); }});
}

Result<Session> SessionController::admit(const QHttpServerRequest& request,
                                         const QByteArray& method, const QByteArray& id) {
  // The Origin check comes first, so a request from another site is Forbidden before its cookie is
  // ever looked up or counted.
  if (!AllowedHosts::from_own_pages(request.value("host"), request.value("origin"),
                                    request.value("referer"))) {
    return Error{Error::Kind::Forbidden,
                 QStringLiteral("the session cookie is taken only from this server's own "
                                "pages: the Origin (or Referer) names another site or none")};
  }
  // Only reads may come without X-Requested-With; any other method with the cookie is refused.
  if (method != "GET" && method != "HEAD" &&
      request.value("x-requested-with").trimmed().isEmpty()) {
    return Error{
        Error::Kind::Forbidden,
        QStringLiteral("a write with the session cookie needs the X-Requested-With header")};
  }
  // Expiring first ends a session that has run out, along with its streams, so find below sees
  // only live sessions.
  expire();
  const QByteArray key = Sessions::key_of(id);
  const std::optional<Session> session = sessions_.find(key, services_.now());
  if (!session) {
    // A key that `sessions_` ended lately is not counted as a failed attempt, so a panel left open
    // after its session ended is not treated like a guess.
    if (!sessions_.ended_lately(key)) tokens_.fail_session(request.remoteAddress().toString(), key);
    return Error{Error::Kind::Unauthorized,
                 QStringLiteral("the session has ended or expired: sign in again")};
  }
  // The token is checked against the store at each request, between sweeps, so a removed token
  // stops working at once.
  if (StoredTokens(services_.store).removed(session->token)) {
    end(session->key, QStringLiteral("the session's token was removed"));
    return Error{Error::Kind::Unauthorized,
                 QStringLiteral("the token of this session was removed: sign in again")};
  }
  return *session;
}

Result<void> SessionController::admit_sign_in(const QHttpServerRequest& request,
                                              Call& caller) const {
  // A browser names the page it posts from (a POST always carries Origin), so a page of
  // another site or port is refused here. A request that names no page comes from a
  // script that holds the token itself, and may sign in as it may use the bearer header.
  const bool from_a_page =
      !request.value("origin").isEmpty() || !request.value("referer").isEmpty();
  if (from_a_page && !AllowedHosts::from_own_pages(request.value("host"), request.value("origin"),
                                                   request.value("referer"))) {
    return Error{Error::Kind::Forbidden,
                 QStringLiteral("signing in is taken only from this server's own pages: the "
                                "Origin (or Referer) names another site")};
  }
  // Only the cookie is parsed here. The session it names is ended by sign_in once the new token is
  // good.
  const QByteArray id = credentials_of({}, request.value("cookie"), {}).session_id;
  if (!id.isEmpty()) caller.session = Sessions::key_of(id);
  return {};
}

Result<void> SessionController::sign_in(const Call& call) {
  // TokenCheck may refuse the peer before the body is read or any token is tried.
  if (const Result<void> admitted = tokens_.admitted(call.peer); !admitted) return admitted;
  const Result<SignInBody> body = read_sign_in(call.body);
  if (!body) return body.error();
  const Result<TokenInfo> token = tokens_.check(call.peer, body->token.toUtf8());
  if (!token) return token.error();
  // The browser's old session is ended only after the new token checks out, so a failed sign-in
  // leaves it standing.
  if (!call.session.isEmpty()) end(call.session, QStringLiteral("signed in again"));
  expire();
  const QDateTime now = services_.now();
  const std::optional<Sessions::Opened> opened = sessions_.open(*token, now);
  if (!opened)
    return Error{Error::Kind::Busy, QStringLiteral("too many sessions: try again once some end")};
  // `sessions_` has already ended this token's oldest session to make room, so only the store
  // entry and the streams are left to end here.
  if (opened->dropped) {
    forget({*opened->dropped});
    stream_.close_session(*opened->dropped,
                          QStringLiteral("too many sessions of this token: the oldest was ended"));
  }
  const Session& session = opened->session;
  // A session the store did not take would end at the next restart: none is opened.
  if (const Result<void> kept = services_.store.put_session(
          {session.key, session.token.name, session.token.created, session.expires});
      !kept) {
    // The session is taken back out of `sessions_` so that memory and store agree.
    sessions_.end(session.key);
    return unstored(QStringLiteral("the session"), kept.error());
  }
  rearm(now);
  services_.record(EventKind::Access, {}, QStringLiteral("signed in from %1").arg(call.peer),
                   token->name);
  // The cookie holds the id, while `sessions_` and the store hold only the key.
  call.reply->set_header("Set-Cookie", cookie(opened->id, Sessions::kLifetimeS));
  call.reply->json(200, session_json(session.token, session.expires, now));
  return {};
}

Result<void> SessionController::show(const Call& call) const {
  const std::optional<Session> session =
      call.session.isEmpty() ? std::nullopt : sessions_.find(call.session, services_.now());
  const QDateTime now = services_.now();
  call.reply->json(200, session ? session_json(session->token, session->expires, now)
                                : session_json({call.token, call.read_only, {}}, {}, now));
  return {};
}

Result<void> SessionController::sign_out(const Call& call) {
  if (call.session.isEmpty())
    return Error{Error::Kind::BadRequest,
                 QStringLiteral("no session to end: this request carries a bearer token")};
  end(call.session, QStringLiteral("signed out"));
  services_.record(EventKind::Access, {}, QStringLiteral("signed out"), call.token);
  // An empty id with Max-Age=0 makes the browser drop the cookie.
  call.reply->set_header("Set-Cookie", cookie({}, 0));
  call.reply->no_content();
  return {};
}

void SessionController::end(const QByteArray& key, const QString& why) {
  // The steps run in this order: memory, then store, then streams. A store failure is only logged
  // by forget, and the session still ends.
  sessions_.end(key);
  forget({key});
  stream_.close_session(key, why);
}

void SessionController::sweep() {
  StoredTokens stored(services_.store);
  // The predicate asks the store about each session's token, so tokens removed by another process
  // are seen here.
  const auto removed = [&](const TokenInfo& token) { return stored.removed(token); };
  const std::vector<QByteArray> ended = sessions_.end_removed(removed);
  forget(ended);
  for (const QByteArray& key : ended)
    stream_.close_session(key, QStringLiteral("the session's token was removed"));
  expire();
}

void SessionController::expire() {
  const QDateTime now = services_.now();
  const std::vector<QByteArray> ended = sessions_.expire(now);
  forget(ended);
  for (const QByteArray& key : ended)
    stream_.close_session(key, QStringLiteral("the session expired"));
  rearm(now);
}

void SessionController::rearm(const QDateTime& now) {
  // An invalid next expiry means no session is live, so the timer stops until sign_in or
  // restore_stored rearms it.
  const QDateTime next = sessions_.next_expiry();
  if (!next.isValid()) return sweep_.stop();
  // E.g. with token_check_ at 30 s and the first expiry 2 h away, the wait is 30000 ms. An expiry
  // already past clamps to 0, and the sweep runs at once.
  const std::chrono::milliseconds wait(
      std::clamp<qint64>(now.msecsTo(next), 0, token_check_.count()));
  // E.g. with 10 s left and a wait of 30 s, the 10 s are kept; with 40 s left and a wait of 30 s,
  // the timer restarts at 30 s.
  if (!sweep_.isActive() || sweep_.remainingTimeAsDuration() > wait) sweep_.start(wait);
}

QByteArray SessionController::cookie(const QByteArray& id, qint64 max_age_s) const {
  // E.g. id abc with max_age_s 600 gives `<cookie name>=abc; Path=/; HttpOnly; SameSite=Strict;
  // Max-Age=600`, with `; Secure` added after set_secure(true).
  return QByteArray(kSessionCookie) + '=' + id +
         "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + QByteArray::number(max_age_s) +
         (secure_ ? "; Secure" : "");
}

}  // namespace server
