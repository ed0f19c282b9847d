/*
 * Serves sign-in, session display and sign-out on one path, and admits requests that carry the
 * session cookie instead of a bearer token. sign_in checks the token through TokenCheck, opens a
 * session in Sessions and returns its id in a cookie. admit checks the page origin and
 * X-Requested-With, looks up the hashed id, and confirms the session's token still exists with the
 * same creation time. Every path that ends a session also closes that key's streams through
 * StreamController. expire runs before lookups and after each sign-in, and re-arms a single-shot
 * timer for the next expiry.
 */
#include "server/api/SessionController.h"

#include <QJsonObject>
#include <algorithm>
#include <chrono>

#include "server/api/AllowedHosts.h"
#include "server/api/Credentials.h"
#include "server/api/Json.h"
#include "server/api/Requests.h"

namespace server {

namespace {

// A longer gap is split into hourly waits: with the next expiry 12 hours away, the timer fires
// after one hour, ends nothing, and expire re-arms it from a fresh reading of the clock.
constexpr qint64 kLongestWaitMs = 3600 * 1000;  // then the clock is read again

// Shared by sign-in and show; for a bearer token, show passes a default QDateTime, so json_time
// gets an invalid time.
QJsonObject session_json(const TokenInfo& token, const QDateTime& expires) {
  return {{"token", token.name}, {"read_only", token.read_only}, {"expires", json_time(expires)}};
}

}  // namespace

SessionController::SessionController(Services& services, TokenCheck& tokens,
                                     StreamController& stream)
    : services_(services), tokens_(tokens), stream_(stream) {
  // Single-shot because expire restarts it each time with the wait until the next expiry.
  expiry_.setSingleShot(true);
  connect(&expiry_, &QTimer::timeout, this, &SessionController::expire);
}

// All three routes share one path and differ only by method; each handler captures this.
void SessionController::add_routes(Router& router) {
  const QString path = QStringLiteral("/api/v1/session");
  router.add({"POST",
              path,
              true,
              "Signs in with a token: a session cookie for the web panel",
              "SignIn",
              {200, 400},
              [this](const Call& call) { sign_in(call); }});
  router.add({"GET",
              path,
              false,
              "The token and expiry of this session (or bearer token)",
              {},
              {200},
              [this](const Call& call) { show(call); }});
  router.add({"DELETE",
              path,
              false,
              "Signs out: ends the session and closes its streams",
              {},
              {204, 400},
              [this](const Call& call) { sign_out(call); }});
}

std::optional<Session> SessionController::admit(const QHttpServerRequest& request,
                                                const QByteArray& method, const QByteArray& id,
                                                Reply& reply) {
  // Checked first, so a request from another site gets 403 before any session lookup.
  if (!AllowedHosts::from_own_pages(request.value("host"), request.value("origin"),
                                    request.value("referer"))) {
    reply.error(403, QStringLiteral("the session cookie is taken only from this server's own "
                                    "pages: the Origin (or Referer) names another site or none"));
    return std::nullopt;
  }
  // GET and HEAD are exempt; any other method needs a non-blank X-Requested-With.
  if (method != "GET" && method != "HEAD" &&
      request.value("x-requested-with").trimmed().isEmpty()) {
    reply.error(
        403, QStringLiteral("a write with the session cookie needs the X-Requested-With header"));
    return std::nullopt;
  }
  // Ends overdue sessions and closes their streams before the lookup; find also rejects a session
  // whose expiry is not after now.
  expire();
  // The cookie carries the raw id, but only its hash is stored, so the id is hashed to the key
  // first.
  const std::optional<Session> session = sessions_.find(Sessions::key_of(id), services_.now());
  if (!session) {
    reply.error(401, QStringLiteral("the session has ended or expired: sign in again"));
    return std::nullopt;
  }
  const std::optional<TokenInfo> token = services_.store.token_named(session->token.name);
  // A token removed and made again under the same name has a different created time, so a mismatch
  // counts as removal.
  if (!token || token->created != session->token.created) {
    end(session->key, QStringLiteral("the session's token was removed"));
    reply.error(401, QStringLiteral("the token of this session was removed: sign in again"));
    return std::nullopt;
  }
  return session;
}

void SessionController::sign_in(const Call& call) {
  // A refused address is answered 429 before the body is read; check answers 401 itself and counts
  // the failure.
  if (!tokens_.admitted(call.peer, *call.reply)) return;
  const Read<SignInBody> body = read_sign_in(call.body);
  if (!body.value) return call.reply->error(400, body.error);
  const std::optional<TokenInfo> token =
      tokens_.check(call.peer, body.value->token.toUtf8(), *call.reply);
  if (!token) return;
  // Reaching the session limit drops the oldest sessions, and their streams are closed with the
  // reason.
  const Sessions::Opened opened = sessions_.open(*token, services_.now());
  for (const QByteArray& key : opened.dropped)
    stream_.close_session(key, QStringLiteral("too many sessions: the oldest was ended"));
  // Re-arms the timer to cover the new session; if no session was live before, the timer was
  // stopped until now.
  expire();
  services_.record("access", {}, QStringLiteral("signed in from %1").arg(call.peer), token->name);
  // Max-Age matches the session lifetime of 43200 seconds, so the browser drops the cookie when
  // the server ends the session.
  call.reply->set_header("Set-Cookie", cookie(opened.id, Sessions::kLifetimeS));
  call.reply->json(200, session_json(opened.session.token, opened.session.expires));
}

void SessionController::show(const Call& call) const {
  // With a bearer token the session field is empty and nothing is looked up; an expired session
  // falls through to the same token-shaped answer with no expiry.
  const std::optional<Session> session =
      call.session.isEmpty() ? std::nullopt : sessions_.find(call.session, services_.now());
  call.reply->json(200, session ? session_json(session->token, session->expires)
                                : session_json({call.token, call.read_only, {}}, {}));
}

void SessionController::sign_out(const Call& call) {
  if (call.session.isEmpty())
    return call.reply->error(
        400, QStringLiteral("no session to end: this request carries a bearer token"));
  end(call.session, QStringLiteral("signed out"));
  services_.record("access", {}, QStringLiteral("signed out"), call.token);
  // An empty value with Max-Age=0 makes the browser delete the cookie.
  call.reply->set_header("Set-Cookie", cookie({}, 0));
  call.reply->no_content();
}

// Safe to call for a key that is not live; close_session then finds no streams.
void SessionController::end(const QByteArray& key, const QString& why) {
  sessions_.end(key);
  stream_.close_session(key, why);
}

void SessionController::expire() {
  const QDateTime now = services_.now();
  for (const QByteArray& key : sessions_.expire(now))
    stream_.close_session(key, QStringLiteral("the session expired"));
  const QDateTime next = sessions_.next_expiry();
  // No live session means no timer; a past expiry clamps the wait to 0 ms, so the timer fires on
  // the next event-loop pass.
  if (!next.isValid()) return expiry_.stop();
  expiry_.start(
      std::chrono::milliseconds(std::clamp<qint64>(now.msecsTo(next), 0, kLongestWaitMs)));
}

QByteArray SessionController::cookie(const QByteArray& id, qint64 max_age_s) const {
  // "; Secure" is added only after set_secure(true).
  return QByteArray(kSessionCookie) + '=' + id +
         "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + QByteArray::number(max_age_s) +
         (secure_ ? "; Secure" : "");
}

}  // namespace server
