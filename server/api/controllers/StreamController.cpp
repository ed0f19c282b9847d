/*
 * Keeps the live WebSocket streams and sends them the fleet's changes. The dispatcher reports each
 * admitted upgrade through upgrading, which records an Admission holding a StreamWatch on the raw
 * socket. When Qt's server then yields the finished WebSocket, take_connections matches it to that
 * admission by address and ports, sends the snapshot and adds a Client. Messages go out through
 * publish_text to every client not closing, and any client whose unsent bytes pass its limit is
 * closed. Each close goes through close, which marks the client closing and arms an abort; the
 * ping and token-sweep timers are started when a client is added and stopped when the last one
 * leaves.
 */
#include "server/api/controllers/StreamController.h"

#include <QAbstractHttpServer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <algorithm>

#include "server/api/access/StoredTokens.h"
#include "server/api/documents/Json.h"

namespace server {

namespace {

// How long a stream being closed may take to go before its link is cut.
constexpr std::chrono::seconds kCloseGrace{5};
// A client sends pongs, and perhaps a close: nothing larger is taken from it.
constexpr quint64 kMaxClientMessage = 64 * 1024;

}  // namespace

StreamController::StreamController(Services& services, QAbstractHttpServer& server,
                                   std::chrono::milliseconds token_check, StreamLimits limits)
    : services_(services), server_(server), limits_(limits) {
  // Each signal drains every pending WebSocket, not just one, so connections that arrive together
  // are all taken.
  connect(&server_, &QAbstractHttpServer::newWebSocketConnection, this,
          &StreamController::take_connections);
  // Unit changes reach the streams straight from the fleet, without any controller calling
  // publish_unit.
  connect(&services_.fleet, &FleetAccess::unit_changed, this, &StreamController::publish_unit);
  // Both timers are only configured here; take_connections starts them when a client is added.
  pings_.setInterval(limits_.ping_every);
  connect(&pings_, &QTimer::timeout, this, &StreamController::ping);
  token_sweep_.setInterval(token_check);
  connect(&token_sweep_, &QTimer::timeout, this, &StreamController::sweep_tokens);
}

StreamController::~StreamController() {
  // A socket still open says it has disconnected while it is deleted: not to this list,
  // which is going.
  for (const Client& client : clients_) client.socket->disconnect(this);
}

void StreamController::add_routes(Router& router) {
  // Reached only without the WebSocket upgrade: the dispatcher hands an upgrade over.
  router.add(
      {.method = "GET",
       .pattern = kStreamPath,
       .summary = "WebSocket: the units' snapshot, then each change and event",
       .statuses = {101, 426},
       .handler = [](const Call&) -> Result<void> {
         // A plain GET on the stream path gets this error, listed as 426 among the route's
         // statuses.
         return Error{Error::Kind::UpgradeRequired, QStringLiteral("this path takes a WebSocket")};
       }});
}

void StreamController::upgrading(QTcpSocket* socket, const Call& call) {
  // A QPointer whose StreamWatch was destroyed reads null, so admissions whose watch is gone are
  // dropped here and upgrading_ does not grow with them.
  std::erase_if(upgrading_, [](const Admission& admission) { return !admission.watch; });
  auto* watch = new StreamWatch(socket, limits_.silence);
  // Before the WebSocket exists, client_of finds no client and this does nothing; take_connections
  // checks unmasked() after adoption to catch such a frame.
  connect(watch, &StreamWatch::unmasked_frame, this, [this, watch] {
    if (Client* client = client_of(watch))
      close(*client, QWebSocketProtocol::CloseCodeProtocolError,
            QStringLiteral("a client's frame must be masked"));
  });
  // With no client yet there is no WebSocket to send a close code on, so the raw TCP socket is
  // aborted instead.
  connect(watch, &StreamWatch::silent, this, [this, watch] {
    if (Client* client = client_of(watch))
      close(*client, QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("no answer to pings"));
    else
      watch->socket()->abort();
  });
  // The admission keeps the token's data and the session key, which later decide sweep_tokens and
  // close_session.
  upgrading_.push_back({watch, {call.token, call.read_only, call.token_created}, call.session});
}

void StreamController::take_connections() {
  // The unique_ptr owns each socket until it is moved into a Client or handed to deleteLater.
  while (std::unique_ptr<QWebSocket> socket = server_.nextPendingWebSocketConnection()) {
    QWebSocket* stream = socket.get();
    const std::optional<Admission> admission = admission_of(*stream);
    if (!admission) {  // not through the dispatcher: never expected
      stream->abort();
      socket.release()->deleteLater();
      continue;
    }
    // Qt forbids deleting the socket inside its own signal, so it is released to deleteLater. A
    // socket already gone from clients_ is skipped, and the timers stop when the last client
    // leaves.
    connect(stream, &QWebSocket::disconnected, this, [this, stream] {
      const auto it = std::find_if(clients_.begin(), clients_.end(),
                                   [&](const Client& c) { return c.socket.get() == stream; });
      if (it == clients_.end()) return;
      it->socket.release()->deleteLater();
      clients_.erase(it);
      if (clients_.empty()) {
        pings_.stop();
        token_sweep_.stop();
      }
    });
    // Both caps are 64 KiB, so a client's larger frame or message is refused.
    stream->setMaxAllowedIncomingFrameSize(kMaxClientMessage);
    stream->setMaxAllowedIncomingMessageSize(kMaxClientMessage);
    admission->watch->adopted();
    // The snapshot is always the first message, made by splicing the documents' JSON text into the
    // envelope.
    stream->sendTextMessage(
        QString::fromUtf8("{\"type\":\"snapshot\",\"units\":" + services_.documents.list() + '}'));
    // The limit is measured after the snapshot is queued, so the snapshot never counts. For
    // example, 300,000 bytes still queued plus a 1,048,576-byte max_queued gives 1,348,576, and
    // publish_text closes the client once its queue passes that.
    clients_.push_back(
        {std::move(socket), *admission, stream->bytesToWrite() + limits_.max_queued});
    if (!pings_.isActive()) pings_.start();
    if (!token_sweep_.isActive()) token_sweep_.start();
    // A frame read with the handshake, before the WebSocket was made.
    if (admission->watch->unmasked())
      close(clients_.back(), QWebSocketProtocol::CloseCodeProtocolError,
            QStringLiteral("a client's frame must be masked"));
  }
}

std::optional<StreamController::Admission> StreamController::admission_of(
    const QWebSocket& socket) {
  // An admission matches on peer port, peer address and local port, and only one whose watch is
  // still alive can match.
  const auto it = std::find_if(upgrading_.begin(), upgrading_.end(), [&](const Admission& a) {
    return a.watch && a.watch->socket()->peerPort() == socket.peerPort() &&
           a.watch->socket()->peerAddress() == socket.peerAddress() &&
           a.watch->socket()->localPort() == socket.localPort();
  });
  if (it == upgrading_.end()) return std::nullopt;
  const Admission admission = *it;
  // Each admission is erased when it is taken, so it admits one WebSocket at most.
  upgrading_.erase(it);
  return admission;
}

void StreamController::publish_event(const Event& event) {
  // With no listener, building the event's JSON is skipped.
  if (clients_.empty()) return;
  publish({{"type", "event"}, {"event", event_json(event)}});
}

void StreamController::publish_unit(const UnitState& unit) {
  if (clients_.empty()) return;  // nobody listens: nothing to make
  // documents.changed gives ready JSON text, spliced into the envelope without parsing.
  publish_text("{\"type\":\"unit\",\"unit\":" + services_.documents.changed(unit) + '}');
}

// The message carries no walls; clients must read them again themselves.
void StreamController::publish_walls_changed() { publish_text("{\"type\":\"walls\"}"); }

void StreamController::close_session(const QByteArray& key, const QString& why) {
  close_where([&](const Client& client) { return client.admission.session == key; },
              QWebSocketProtocol::CloseCodeNormal, [&](const Client&) { return why; });
}

void StreamController::close_all(QWebSocketProtocol::CloseCode code, const QString& reason) {
  close_where([](const Client&) { return true; }, code, [&](const Client&) { return reason; });
}

void StreamController::publish(const QJsonObject& message) {
  publish_text(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void StreamController::publish_text(const QByteArray& message) {
  // Converted once and shared by every client's send.
  const QString text = QString::fromUtf8(message);
  for (const Client& client : clients_)
    if (!client.closing) client.socket->sendTextMessage(text);
  // Checked after sending, so the message that pushed a queue past its limit is the last one that
  // client receives.
  close_where(
      [](const Client& client) { return client.socket->bytesToWrite() > client.max_unsent; },
      QWebSocketProtocol::CloseCodePolicyViolated,
      [](const Client&) {
        return QStringLiteral("the stream fell too far behind: open it again for a snapshot");
      });
}

void StreamController::ping() {
  // Closing streams are not pinged, matching the rule that they get nothing more.
  for (const Client& client : clients_)
    if (!client.closing) client.socket->ping();
}

void StreamController::sweep_tokens() {
  // One StoredTokens is built per sweep and asked about each client's token.
  StoredTokens stored(services_.store);
  close_where([&](const Client& client) { return stored.removed(client.admission.token); },
              QWebSocketProtocol::CloseCodeNormal,
              [](const Client& client) {
                // An admission with a session key gets the session wording, and a token admission
                // gets the stream wording.
                return client.admission.session.isEmpty()
                           ? QStringLiteral("the stream's token was removed")
                           : QStringLiteral("the session's token was removed");
              });
}

void StreamController::close_where(const std::function<bool(const Client&)>& ends,
                                   QWebSocketProtocol::CloseCode code,
                                   const std::function<QString(const Client&)>& why) {
  // Gathered first: a socket may leave the list while it closes.
  std::vector<std::pair<QPointer<QWebSocket>, QString>> ended;
  // ends and why are called only for clients not already closing.
  for (const Client& client : clients_)
    if (!client.closing && ends(client)) ended.emplace_back(client.socket.get(), why(client));
  // A close can erase entries of clients_ at once, so each socket is found again by pointer. A
  // socket destroyed in the meantime reads null from its QPointer and is skipped.
  for (const auto& [gone, reason] : ended) {
    const QWebSocket* socket = gone;  // a lambda may not capture a structured binding
    if (!socket) continue;
    const auto it = std::find_if(clients_.begin(), clients_.end(),
                                 [socket](const Client& c) { return c.socket.get() == socket; });
    if (it != clients_.end()) close(*it, code, reason);
  }
}

void StreamController::close(Client& client, QWebSocketProtocol::CloseCode code,
                             const QString& reason) {
  // Closing twice does nothing: the first close's code, reason and abort timer stand.
  if (client.closing) return;
  client.closing = true;
  QWebSocket* socket = client.socket.get();
  // With the socket as the timer's context, the abort is dropped if the socket is destroyed first;
  // otherwise it cuts the link after five seconds.
  QTimer::singleShot(kCloseGrace, socket, [socket] { socket->abort(); });
  socket->close(code, reason);  // may say it has disconnected at once: `client` may be gone
}

// The pointer returned points into clients_ and is valid only until that vector changes.
StreamController::Client* StreamController::client_of(const StreamWatch* watch) {
  const auto it = std::find_if(clients_.begin(), clients_.end(),
                               [&](const Client& c) { return c.admission.watch.data() == watch; });
  return it == clients_.end() ? nullptr : &*it;
}

}  // namespace server
