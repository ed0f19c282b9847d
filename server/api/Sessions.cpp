/*
 * Keeps live sessions in a vector in opening order, so the front is always the oldest and open
 * evicts from the front. Lookups scan linearly for the key, the hash of the id. expire and end
 * remove entries in place; open and expire report the keys they remove so the caller can close
 * streams.
 */
#include "server/api/Sessions.h"

#include <algorithm>

#include "server/store/TokenSecret.h"

namespace server {

QByteArray Sessions::key_of(QByteArrayView id) { return token_hash(id); }

Sessions::Opened Sessions::open(const TokenInfo& token, const QDateTime& now) {
  Opened opened;
  opened.id = new_token().toLatin1();
  opened.session = {key_of(opened.id), token, now.addSecs(kLifetimeS)};
  // Evicts from the front until there is room: with 256 live, one oldest is dropped and its key is
  // reported in dropped.
  while (live_.size() >= kMaxLive) {
    opened.dropped.push_back(live_.front().key);
    live_.erase(live_.begin());
  }
  live_.push_back(opened.session);
  return opened;
}

std::optional<Session> Sessions::find(const QByteArray& key, const QDateTime& now) const {
  const auto it = std::find_if(live_.begin(), live_.end(),
                               [&](const Session& session) { return session.key == key; });
  // An expiry equal to now already counts as ended, matching expire, which keeps only sessions
  // that expire after now.
  if (it == live_.end() || it->expires <= now) return std::nullopt;
  return *it;
}

bool Sessions::end(const QByteArray& key) {
  return std::erase_if(live_, [&](const Session& session) { return session.key == key; }) > 0;
}

std::vector<QByteArray> Sessions::expire(const QDateTime& now) {
  std::vector<QByteArray> ended;
  std::erase_if(live_, [&](const Session& session) {
    if (session.expires > now) return false;
    ended.push_back(session.key);
    return true;
  });
  return ended;
}

QDateTime Sessions::next_expiry() const {
  const auto first =
      std::min_element(live_.begin(), live_.end(),
                       [](const Session& a, const Session& b) { return a.expires < b.expires; });
  return first == live_.end() ? QDateTime() : first->expires;
}

}  // namespace server
