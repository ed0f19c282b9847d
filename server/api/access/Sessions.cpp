/*
 * Holds live sessions oldest first, plus a bounded deque of recently ended keys. Every removal by
 * end, expire or end_removed goes through end_if, which records each key; open records the key it
 * evicts the same way, so ended_lately can tell a stale cookie from an unknown one. The per-token
 * limit is applied before the total.
 */
#include "server/api/access/Sessions.h"

#include <algorithm>

#include "server/store/TokenSecret.h"

namespace server {

namespace {

// A token removed and made again under its name is another token.
bool same_token(const TokenInfo& a, const TokenInfo& b) {
  return a.name == b.name && a.created == b.created;
}

}  // namespace

QByteArray Sessions::key_of(QByteArrayView id) { return token_hash(id); }

std::optional<Sessions::Opened> Sessions::open(const TokenInfo& token, const QDateTime& now) {
  const auto own = [&](const Session& session) { return same_token(session.token, token); };
  Opened opened;
  // A token already holding 16 sessions loses its oldest even when 4096 are live, so the total
  // does not grow. Only a token with room, arriving when all 4096 are taken, is refused.
  if (std::size_t(std::count_if(live_.begin(), live_.end(), own)) >= kMaxPerToken) {
    // The first match is the token's oldest because live_ is kept oldest first; the count of at
    // least 16 ensures a match exists.
    const auto oldest = std::find_if(live_.begin(), live_.end(), own);
    opened.dropped = oldest->key;
    remember_ended(oldest->key);
    live_.erase(oldest);
  } else if (live_.size() >= kMaxLive) {
    return std::nullopt;
  }
  opened.id = new_token().toLatin1();
  opened.session = {key_of(opened.id), token, now.addSecs(kLifetimeS)};
  live_.push_back(opened.session);
  return opened;
}

bool Sessions::restore(const Session& session) {
  if (live_.size() >= kMaxLive) return false;
  live_.push_back(session);
  return true;
}

std::optional<Session> Sessions::find(const QByteArray& key, const QDateTime& now) const {
  const auto it = std::find_if(live_.begin(), live_.end(),
                               [&](const Session& session) { return session.key == key; });
  if (it == live_.end() || it->expires <= now) return std::nullopt;
  return *it;
}

bool Sessions::end(const QByteArray& key) {
  // True when at least one session had this key.
  return !end_if([&](const Session& session) { return session.key == key; }).empty();
}

std::vector<QByteArray> Sessions::expire(const QDateTime& now) {
  // Uses the same "expiry not after now" test as find.
  return end_if([&](const Session& session) { return session.expires <= now; });
}

std::vector<QByteArray> Sessions::end_removed(
    const std::function<bool(const TokenInfo&)>& removed) {
  return end_if([&](const Session& session) { return removed(session.token); });
}

std::vector<QByteArray> Sessions::end_if(const std::function<bool(const Session&)>& ends) {
  std::vector<QByteArray> ended;
  std::erase_if(live_, [&](const Session& session) {
    if (!ends(session)) return false;
    ended.push_back(session.key);
    return true;
  });
  for (const QByteArray& key : ended) remember_ended(key);
  return ended;
}

void Sessions::remember_ended(const QByteArray& key) {
  // Bounded at 4096: the 4097th key pushes out the oldest.
  if (ended_.size() >= kMaxLive) ended_.pop_front();
  ended_.push_back(key);
}

bool Sessions::ended_lately(const QByteArray& key) const {
  // A linear scan over at most 4096 keys.
  return std::find(ended_.begin(), ended_.end(), key) != ended_.end();
}

QDateTime Sessions::next_expiry() const {
  const auto first =
      std::min_element(live_.begin(), live_.end(),
                       [](const Session& a, const Session& b) { return a.expires < b.expires; });
  return first == live_.end() ? QDateTime() : first->expires;
}

}  // namespace server
