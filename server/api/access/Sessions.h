#pragma once
// The panel's sign-in sessions as the service holds them (SessionController keeps each in
// the store too, so that a restart signs nobody out). Each is made for a token, with a
// random id that only the browser's cookie holds: the service keeps the id's SHA-256 alone. A
// session lasts 12 hours from sign-in. A token holds at most kMaxPerToken live at once, its own
// oldest ended to make room, so that signing in again and again with one token never ends another
// token's sessions. All tokens together hold at most kMaxLive (a bound on memory): beyond it a
// sign-in is refused rather than another token's session ended. The keys of the last kMaxLive
// sessions ended are kept, so that a browser still holding such a cookie is told from one that
// guesses. Time is given by the caller, so that expiry is tested without waiting.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "server/store/Records.h"

namespace server {

struct Session {
  QByteArray key;  // the id's SHA-256 (hex)
  TokenInfo token;
  QDateTime expires;
};

class Sessions {
 public:
  static constexpr qint64 kLifetimeS = 12 * 3600;
  static constexpr std::size_t kMaxPerToken = 16;
  static constexpr std::size_t kMaxLive = 4096;

  struct Opened {
    QByteArray id;  // 32 random bytes, base64url: the cookie's value, never kept
    Session session;
    std::optional<QByteArray> dropped;  // the key of the token's oldest, ended to make room
  };
  // None when kMaxLive sessions are live and fewer than kMaxPerToken are the token's.
  std::optional<Opened> open(const TokenInfo& token, const QDateTime& now);
  // Takes a session kept from before a restart; false when kMaxLive are live.
  bool restore(const Session& session);
  // The live session of that key.
  std::optional<Session> find(const QByteArray& key, const QDateTime& now) const;
  bool end(const QByteArray& key);
  // Ends the sessions expired by `now`; their keys.
  std::vector<QByteArray> expire(const QDateTime& now);
  // Ends the sessions whose token `removed` says is gone; their keys.
  std::vector<QByteArray> end_removed(const std::function<bool(const TokenInfo&)>& removed);
  // When the first live session expires; invalid when there is none.
  QDateTime next_expiry() const;
  // Whether the session of that key is one of the last kMaxLive ended.
  bool ended_lately(const QByteArray& key) const;

  static QByteArray key_of(QByteArrayView id);

 private:
  // Ends the sessions for which `ends` holds; their keys.
  std::vector<QByteArray> end_if(const std::function<bool(const Session&)>& ends);

  // Keeps the key among the ended ones.
  void remember_ended(const QByteArray& key);

  std::vector<Session> live_;     // oldest first
  std::deque<QByteArray> ended_;  // oldest first
};

}  // namespace server
