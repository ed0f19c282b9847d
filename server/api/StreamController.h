#pragma once
// /api/v1/stream: a WebSocket that gets the units' snapshot first, then each unit's
// change and each event as they happen. The dispatcher has checked the upgrade request
// (Host, token or session cookie) before Qt's WebSocket server takes the connection over;
// a stream opened with a session cookie is closed when that session ends.
#include <QObject>
#include <QWebSocket>
#include <memory>
#include <vector>

#include "server/api/Router.h"
#include "server/api/Services.h"

class QAbstractHttpServer;

namespace server {

inline constexpr char kStreamPath[] = "/api/v1/stream";

class StreamController : public QObject {
  Q_OBJECT
 public:
  StreamController(Services& services, QAbstractHttpServer& server);
  ~StreamController() override;
  void add_routes(Router& router);
  void publish_event(const Event& event);
  // Closes every stream opened with the session of that key, saying why.
  void close_session(const QByteArray& key, const QString& why);
  // Closes every stream with that code, saying why.
  void close_all(QWebSocketProtocol::CloseCode code, const QString& why);
  std::size_t clients() const { return clients_.size(); }

 private:
  void take_connections();
  void publish(const QJsonObject& message);
  // A compact JSON text made beforehand.
  void publish_text(const QByteArray& message);

  Services& services_;
  QAbstractHttpServer& server_;
  struct Client {
    std::unique_ptr<QWebSocket> socket;
    QByteArray session;  // the key of the session it was opened with; empty with a token
  };
  std::vector<Client> clients_;
};

}  // namespace server
