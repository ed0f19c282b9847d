/*
 * Checks a peer against its failures and looks presented tokens up in the store; each unknown
 * token or stale session cookie counts against the peer in failed_, timed by clock_.
 */
#include "server/api/access/TokenCheck.h"

namespace server {

// clock_ starts here, so every time given to failed_ or kept in counted_cookies_ is in
// milliseconds since this object was made.
TokenCheck::TokenCheck(Services& services) : services_(services) { clock_.start(); }

bool TokenCheck::admitted(const QString& peer, Reply& reply) const {
  if (!failed_.refused(peer, clock_.elapsed())) return true;
  reply.error(
      429,
      QStringLiteral("too many failed token attempts from %1: refused for 10 minutes").arg(peer));
  return false;
}

std::optional<TokenInfo> TokenCheck::check(const QString& peer, QByteArrayView presented,
                                           Reply& reply) {
  std::optional<TokenInfo> token = services_.store.check_token(presented);
  if (token) return token;
  fail(peer);
  reply.error(401, QStringLiteral("unknown token"));
  return std::nullopt;
}

void TokenCheck::fail_session(const QString& peer, const QByteArray& key) {
  const qint64 now = clock_.elapsed();
  // Entries counted kWindowMs or more ago are dropped first, so the same cookie counts again once
  // its window has passed.
  for (auto it = counted_cookies_.begin(); it != counted_cookies_.end();)
    it = now - *it >= FailedTokens::kWindowMs ? counted_cookies_.erase(it) : std::next(it);
  if (counted_cookies_.contains(key)) return;
  // At the cap one entry is erased in hash order, which is not necessarily the oldest.
  if (counted_cookies_.size() >= kMaxCountedCookies)
    counted_cookies_.erase(counted_cookies_.begin());
  counted_cookies_.insert(key, now);
  fail(peer);
}

void TokenCheck::fail(const QString& peer) {
  // An Access event is stored only when failed_.fail returns true; the text names the peer and
  // FailedTokens::kLimit.
  if (failed_.fail(peer, clock_.elapsed()))
    services_.record(EventKind::Access, {},
                     QStringLiteral("%1 refused for 10 minutes after %2 failed token attempts")
                         .arg(peer)
                         .arg(FailedTokens::kLimit),
                     {});
}

}  // namespace server
