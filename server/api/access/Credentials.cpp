#include "server/api/access/Credentials.h"

#include <QList>

namespace server {

namespace {

// The token of "Authorization: Bearer <token>"; empty when there is none.
QByteArray bearer_of(const QByteArray& authorization) {
  const QByteArray scheme = "bearer ";
  if (authorization.size() <= scheme.size() ||
      authorization.left(scheme.size()).toLower() != scheme)
    return {};
  return authorization.mid(scheme.size()).trimmed();
}

// The value of the session cookie in "a=1; mosaicore_session=...; b=2"; empty when none.
QByteArray session_of(const QByteArray& cookie) {
  if (cookie.size() > kMaxCookieHeader) return {};
  const QByteArray name = QByteArray(kSessionCookie) + '=';
  for (const QByteArray& pair : cookie.split(';')) {
    const QByteArray trimmed = pair.trimmed();
    if (trimmed.startsWith(name)) return trimmed.mid(name.size());
  }
  return {};
}

}  // namespace

Credentials credentials_of(const QByteArray& authorization, const QByteArray& cookie,
                           const QByteArray& query_token) {
  Credentials credentials;
  credentials.bearer = bearer_of(authorization);
  if (credentials.bearer.isEmpty()) credentials.bearer = query_token;
  if (credentials.bearer.isEmpty()) credentials.session_id = session_of(cookie);
  return credentials;
}

}  // namespace server
