#pragma once
// /api/v1/stream: a WebSocket that gets the units' snapshot first, then each unit's
// change and each event as they happen. The dispatcher has checked the upgrade request
// (Host, token) before Qt's WebSocket server takes the connection over.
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
  void add_routes(Router& router);
  void publish_event(const Event& event);
  std::size_t clients() const { return clients_.size(); }

 private:
  void take_connections();
  void publish(const QJsonObject& message);
  // A compact JSON text made beforehand.
  void publish_text(const QByteArray& message);

  Services& services_;
  QAbstractHttpServer& server_;
  std::vector<std::unique_ptr<QWebSocket>> clients_;
};

}  // namespace server
