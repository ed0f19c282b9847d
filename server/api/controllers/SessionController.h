#pragma once
// /api/v1/session: the web panel's sign-in. A good token given in the body opens a
// session (see Sessions) whose id goes back in an HttpOnly, SameSite=Strict cookie, which
// the API and the stream then take as they take the bearer header. A request admitted by
// the cookie must come from this server's own pages (Origin, or Referer), and a write must
// carry X-Requested-With, which no cross-site form can send. A sign-in, too, must come from
// those pages, so that no other site (nor another port of this host) signs a browser in
// under its own token; it ends the session that the same browser's cookie still holds.
// Each session is kept in the store (the id's hash, never the id), so that a restart signs
// nobody out; the sessions kept are taken back at construction, but for those whose token
// is gone or which have expired. Signing out, the expiry of a session, and the removal of
// its token end it (in the store too) and close the streams opened with it: a removed token's
// sessions are looked for at least every `token_check` while any is live, since `mosaicore-server
// token remove` runs in another process and a panel left open may send no request for hours.
#include <QByteArray>
#include <QHttpServerRequest>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

#include "server/api/Services.h"
#include "server/api/access/Sessions.h"
#include "server/api/access/TokenCheck.h"
#include "server/api/controllers/StreamController.h"
#include "server/api/http/Router.h"

namespace server {

inline constexpr char kSessionPath[] = "/api/v1/session";

class SessionController : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kTokenCheck = std::chrono::seconds(30);

  SessionController(Services& services, TokenCheck& tokens, StreamController& stream,
                    std::chrono::milliseconds token_check = kTokenCheck);
  void add_routes(Router& router);
  // The cookies are marked Secure: the server runs TLS.
  void set_secure(bool secure) { secure_ = secure; }

  // The session of a request that presents the session cookie `id` and no bearer token,
  // once the cookie's rules hold; else Forbidden or Unauthorized. A cookie of no session
  // known or ended lately counts as a failed token attempt (TokenCheck).
  Result<Session> admit(const QHttpServerRequest& request, const QByteArray& method,
                        const QByteArray& id);
  // Whether a sign-in comes from this server's own pages; else Forbidden. `caller` gets
  // the key of the session that the browser's cookie names, if it has one.
  Result<void> admit_sign_in(const QHttpServerRequest& request, Call& caller) const;

 private:
  Result<void> sign_in(const Call& call);
  Result<void> show(const Call& call) const;
  Result<void> sign_out(const Call& call);
  // Takes back the sessions the store kept; removes from it those that ended meanwhile.
  void restore_stored();
  // Ends the session and closes its streams, saying why.
  void end(const QByteArray& key, const QString& why);
  // The sessions ended are removed from the store (a failure is logged: a session the store
  // still holds is taken back at the next start only while its token lives and it has not
  // expired).
  void forget(const std::vector<QByteArray>& keys);
  // Ends the sessions whose token was removed, then the expired ones.
  void sweep();
  // Ends the expired sessions, then waits for the next sweep.
  void expire();
  // Wakes for the next sweep: when the first session expires, or after `token_check_`
  // if sooner; never later than it was set for. Sleeps while no session is live.
  void rearm(const QDateTime& now);
  // The Set-Cookie value that holds `id` for `max_age_s` seconds.
  QByteArray cookie(const QByteArray& id, qint64 max_age_s) const;

  Services& services_;
  TokenCheck& tokens_;
  StreamController& stream_;
  Sessions sessions_;
  std::chrono::milliseconds token_check_;
  QTimer sweep_;
  bool secure_ = false;
};

}  // namespace server
