#pragma once
// /api/v1/stream: a WebSocket that gets the units' snapshot first, then each unit's
// change and each event as they happen, and {"type": "walls"} when the walls changed
// (a wall stored or removed, or a unit removed from its walls), to read them again. The
// dispatcher has checked the upgrade request (Host, token or session cookie) before Qt's
// WebSocket server takes the connection over, and hands over with it who was admitted.
// Each stream is held to account for its life:
// - it remembers the token that admitted it (by the query's token, the bearer header or
//   a session), and is closed once that token is removed, found at least every
//   `token_check`; one opened with a session cookie is closed too when that session ends;
// - it is pinged every `ping_every`, and closed after `silence` without a byte from it;
// - a frame without a mask closes it with 1002 (see StreamWatch);
// - a client that does not keep up, its unsent messages past `max_queued` bytes beyond
//   the snapshot, is closed with 1008 and may come again for a fresh snapshot; what it
//   takes is bounded, whatever the clients do.
// A stream being closed gets no more messages, and is cut if it has not gone after a
// short grace.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "server/api/Services.h"
#include "server/api/http/Router.h"
#include "server/api/http/StreamWatch.h"

class QAbstractHttpServer;
class QTcpSocket;

namespace server {

inline constexpr char kStreamPath[] = "/api/v1/stream";

struct StreamLimits {
  std::chrono::milliseconds ping_every = std::chrono::seconds(30);
  std::chrono::milliseconds silence = std::chrono::seconds(60);
  qint64 max_queued = 1024 * 1024;
};

class StreamController : public QObject {
  Q_OBJECT
 public:
  StreamController(Services& services, QAbstractHttpServer& server,
                   std::chrono::milliseconds token_check, StreamLimits limits = {});
  ~StreamController() override;
  void add_routes(Router& router);
  // The dispatcher admitted `socket`'s upgrade as `call` says (its token and session).
  void upgrading(QTcpSocket* socket, const Call& call);
  void publish_event(const Event& event);
  void publish_walls_changed();
  // The unit's document changed (the fleet's changes are sent without being asked).
  void publish_unit(const UnitState& unit);
  // Closes every stream opened with the session of that key, saying why.
  void close_session(const QByteArray& key, const QString& why);
  // Closes every stream (at shutdown, with 1001).
  void close_all(QWebSocketProtocol::CloseCode code, const QString& reason);
  std::size_t clients() const { return clients_.size(); }

 private:
  struct Admission {
    QPointer<StreamWatch> watch;
    TokenInfo token;
    QByteArray session;  // the key of the session it was opened with; empty with a token
  };
  struct Client {
    std::unique_ptr<QWebSocket> socket;
    Admission admission;
    qint64 max_unsent = 0;  // bytes
    bool closing = false;
  };

  void take_connections();
  // Its admission, matched by the socket under it; none when it has none.
  std::optional<Admission> admission_of(const QWebSocket& socket);
  void publish(const QJsonObject& message);
  // A compact JSON text made beforehand.
  void publish_text(const QByteArray& message);
  void ping();
  // Closes the streams whose token is gone.
  void sweep_tokens();
  // Closes the streams `ends` picks, with `code` and the reason `why` gives.
  void close_where(const std::function<bool(const Client&)>& ends,
                   QWebSocketProtocol::CloseCode code,
                   const std::function<QString(const Client&)>& why);
  void close(Client& client, QWebSocketProtocol::CloseCode code, const QString& reason);
  // The stream of that watch; none before its WebSocket is made.
  Client* client_of(const StreamWatch* watch);

  Services& services_;
  QAbstractHttpServer& server_;
  StreamLimits limits_;
  std::vector<Admission> upgrading_;  // admitted, their WebSocket not yet made
  std::vector<Client> clients_;
  QTimer pings_;
  QTimer token_sweep_;
};

}  // namespace server
