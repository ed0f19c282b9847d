#pragma once
// The token check that the dispatcher makes for a bearer token and the sign-in for the
// token it is given: an address refused after too many failed attempts is answered 429,
// an unknown token 401 and counted against its address (the refusal itself stored as an
// "access" event).
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QString>
#include <optional>

#include "server/api/FailedTokens.h"
#include "server/api/Reply.h"
#include "server/api/Services.h"

namespace server {

class TokenCheck {
 public:
  explicit TokenCheck(Services& services);

  // False, answered 429, while `peer` is refused.
  bool admitted(const QString& peer, Reply& reply) const;
  // The token's record; none, answered 401 and counted, when it is unknown.
  std::optional<TokenInfo> check(const QString& peer, QByteArrayView presented, Reply& reply);

 private:
  Services& services_;
  FailedTokens failed_;
  QElapsedTimer clock_;  // steady, for the failures' window
};

}  // namespace server
