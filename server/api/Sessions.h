#pragma once
// The panel's sign-in sessions, in memory only (a restart signs everyone out). Each is
// made for a token, with a random id that only the browser's cookie holds: the service
// keeps the id's SHA-256 alone. A session lasts 12 hours from sign-in; at most kMaxLive
// live at once, the oldest ended to make room. Time is given by the caller, so that
// expiry is tested without waiting.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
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
  static constexpr std::size_t kMaxLive = 256;

  struct Opened {
    QByteArray id;  // 32 random bytes, base64url: the cookie's value, never kept
    Session session;
    std::vector<QByteArray> dropped;  // the keys of the oldest, ended to make room
  };
  Opened open(const TokenInfo& token, const QDateTime& now);
  // The live session of that key.
  std::optional<Session> find(const QByteArray& key, const QDateTime& now) const;
  bool end(const QByteArray& key);
  // Ends the sessions expired by `now`; their keys.
  std::vector<QByteArray> expire(const QDateTime& now);
  // When the first live session expires; invalid when there is none.
  QDateTime next_expiry() const;

  static QByteArray key_of(QByteArrayView id);

 private:
  std::vector<Session> live_;  // oldest first
};

}  // namespace server
