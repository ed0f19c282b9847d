#pragma once
// The token check that the dispatcher makes for a bearer token and the sign-in for the
// token it is given: an address refused after too many failed attempts is answered 429,
// an unknown token 401 and counted against its address (the refusal itself stored as an
// "access" event). A session cookie that names no session the server knows or has ended
// lately is counted too, as a guessed token is, but once per value within the failures'
// window: the same wrong value again guesses nothing new, and a browser whose session the
// server forgot in a restart sends its one stale cookie with every request.
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <optional>

#include "server/api/Services.h"
#include "server/api/access/FailedTokens.h"

namespace server {

class TokenCheck {
 public:
  explicit TokenCheck(Services& services);

  // TooManyAttempts (429) while `peer` is refused.
  Result<void> admitted(const QString& peer) const;
  // The token's record; Unauthorized (401), counted, when it is unknown; the store's error
  // (500 or 503, not counted) when the tokens cannot be read.
  Result<TokenInfo> check(const QString& peer, QByteArrayView presented);
  // Counts an unknown session cookie (its session key) against `peer`.
  void fail_session(const QString& peer, const QByteArray& key);

  static constexpr qsizetype kMaxCountedCookies = 4096;

 private:
  void fail(const QString& peer);

  Services& services_;
  FailedTokens failed_;
  QHash<QByteArray, qint64> counted_cookies_;  // key to when it was counted
  QElapsedTimer clock_;                        // steady, for the failures' window
};

}  // namespace server
