#pragma once
// /api/v1/session: the web panel's sign-in. A good token given in the body opens a
// session (see Sessions) whose id goes back in an HttpOnly, SameSite=Strict cookie, which
// the API and the stream then take as they take the bearer header. A request admitted by
// the cookie must come from this server's own pages (Origin, or Referer), and a write must
// carry X-Requested-With, which no cross-site form can send. Signing out, the expiry of a
// session, and the removal of its token end it and close the streams opened with it.
#include <QByteArray>
#include <QHttpServerRequest>
#include <QObject>
#include <QTimer>
#include <optional>

#include "server/api/Router.h"
#include "server/api/Services.h"
#include "server/api/Sessions.h"
#include "server/api/StreamController.h"
#include "server/api/TokenCheck.h"

namespace server {

class SessionController : public QObject {
  Q_OBJECT
 public:
  SessionController(Services& services, TokenCheck& tokens, StreamController& stream);
  void add_routes(Router& router);
  // The cookies are marked Secure: the server runs TLS.
  void set_secure(bool secure) { secure_ = secure; }

  // The session of a request that presents the session cookie `id` and no bearer token,
  // once the cookie's rules hold; none when it answered (403 or 401).
  std::optional<Session> admit(const QHttpServerRequest& request, const QByteArray& method,
                               const QByteArray& id, Reply& reply);

 private:
  void sign_in(const Call& call);
  void show(const Call& call) const;
  void sign_out(const Call& call);
  // Ends the session and closes its streams, saying why.
  void end(const QByteArray& key, const QString& why);
  // Ends the expired sessions, then waits for the next to expire.
  void expire();
  // The Set-Cookie value that holds `id` for `max_age_s` seconds.
  QByteArray cookie(const QByteArray& id, qint64 max_age_s) const;

  Services& services_;
  TokenCheck& tokens_;
  StreamController& stream_;
  Sessions sessions_;
  QTimer expiry_;
  bool secure_ = false;
};

}  // namespace server
