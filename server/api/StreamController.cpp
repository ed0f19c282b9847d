/*
 * Owns the WebSocket clients of the stream path. It takes each upgraded connection from the HTTP
 * server, sends a snapshot, records the session key the client was opened with, and then sends
 * every unit change and event to all clients. clients_ owns each socket through a unique_ptr; a
 * disconnect removes the entry and passes the socket to deleteLater. close_session and close_all
 * collect QPointers first, because the disconnected handler can erase from clients_ while sockets
 * close.
 */
#include "server/api/StreamController.h"

#include <QAbstractHttpServer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>
#include <algorithm>

#include "server/api/Credentials.h"
#include "server/api/Json.h"
#include "server/api/Sessions.h"

namespace server {

StreamController::StreamController(Services& services, QAbstractHttpServer& server)
    : services_(services), server_(server) {
  connect(&server_, &QAbstractHttpServer::newWebSocketConnection, this,
          &StreamController::take_connections);
  // The unit's prebuilt document is spliced into the message text as it is, without being parsed
  // as JSON.
  connect(&services_.fleet, &FleetAccess::unit_changed, this, [this](const UnitState& unit) {
    publish_text("{\"type\":\"unit\",\"unit\":" + services_.documents.document(unit) + '}');
  });
}

StreamController::~StreamController() {
  // A socket still open says it has disconnected while it is deleted: not to this list,
  // which is going.
  for (const Client& client : clients_) client.socket->disconnect(this);
}

void StreamController::add_routes(Router& router) {
  // Reached only without the WebSocket upgrade: the dispatcher hands an upgrade over.
  router.add({"GET",
              kStreamPath,
              false,
              "WebSocket: the units' snapshot, then each change and event",
              {},
              {101, 426},
              [](const Call& call) {
                call.reply->error(426, QStringLiteral("this path takes a WebSocket"));
              }});
}

void StreamController::take_connections() {
  // Loops until no connection is pending, so several upgrades queued behind one signal are all
  // taken.
  while (std::unique_ptr<QWebSocket> socket = server_.nextPendingWebSocketConnection()) {
    QWebSocket* client = socket.get();
    // The lookup is by raw pointer; if the entry is already gone, nothing happens.
    connect(client, &QWebSocket::disconnected, this, [this, client] {
      const auto it = std::find_if(clients_.begin(), clients_.end(),
                                   [&](const Client& c) { return c.socket.get() == client; });
      if (it == clients_.end()) return;
      // release() comes first, so erasing the entry does not delete the socket while its own
      // signal is still being delivered.
      it->socket.release()->deleteLater();
      clients_.erase(it);
    });
    // The snapshot is sent before the client joins clients_, so every later publish reaches it
    // after the snapshot.
    client->sendTextMessage(
        QString::fromUtf8("{\"type\":\"snapshot\",\"units\":" + services_.documents.list() + '}'));
    // Read as the dispatcher read it when it admitted the upgrade.
    const Credentials credentials = credentials_of(
        client->request().rawHeader("Authorization"), client->request().rawHeader("Cookie"),
        QUrlQuery(client->requestUrl()).queryItemValue("token", QUrl::FullyDecoded).toUtf8());
    // A stream opened with a bearer token stores an empty key and so is tied to no session.
    clients_.push_back({std::move(socket), credentials.session_id.isEmpty()
                                               ? QByteArray()
                                               : Sessions::key_of(credentials.session_id)});
  }
}

void StreamController::publish_event(const Event& event) {
  publish({{"type", "event"}, {"event", event_json(event)}});
}

void StreamController::close_session(const QByteArray& key, const QString& why) {
  // Gathered first: a socket may leave the list while it closes.
  std::vector<QPointer<QWebSocket>> ended;
  for (const Client& client : clients_)
    if (client.session == key) ended.emplace_back(client.socket.get());
  for (const QPointer<QWebSocket>& socket : ended)
    if (socket) socket->close(QWebSocketProtocol::CloseCodeNormal, why);
}

void StreamController::close_all(QWebSocketProtocol::CloseCode code, const QString& why) {
  // Gathered first: a socket may leave the list while it closes.
  std::vector<QPointer<QWebSocket>> open;
  for (const Client& client : clients_) open.emplace_back(client.socket.get());
  for (const QPointer<QWebSocket>& socket : open)
    if (socket) socket->close(code, why);
}

void StreamController::publish(const QJsonObject& message) {
  publish_text(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void StreamController::publish_text(const QByteArray& message) {
  // Converted to a QString once, not once per client.
  const QString text = QString::fromUtf8(message);
  for (const Client& client : clients_) client.socket->sendTextMessage(text);
}

}  // namespace server
