#pragma once
// What a request presents to say who sends it: a bearer token (the Authorization header,
// or on the stream its `token` query item), or else the panel's session cookie. The
// dispatcher and the stream read them the same way, so that a stream is tied to the
// session it was opened with exactly when the dispatcher admitted it by that session.
#include <QByteArray>

namespace server {

inline constexpr char kSessionCookie[] = "mosaicore_session";
// A Cookie header longer than this is not read (a browser's whole cookie jar for a host
// stays well below it).
inline constexpr qsizetype kMaxCookieHeader = 16 * 1024;

struct Credentials {
  QByteArray bearer;      // empty when none
  QByteArray session_id;  // the cookie's value; empty when there is a bearer, or no cookie
};

// `query_token`: the stream's `token` query item; empty elsewhere.
Credentials credentials_of(const QByteArray& authorization, const QByteArray& cookie,
                           const QByteArray& query_token);

}  // namespace server
