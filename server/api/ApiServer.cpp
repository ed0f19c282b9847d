/*
 * Serves the HTTP and WebSocket API: one dispatcher checks each request in a fixed order and then
 * runs the matched route's controller handler. Every controller shares one Services record. Its
 * record, record_batch and change callbacks lead back into this server, which stores events and
 * publishes them on the stream. Each answer passes through answered(), which keeps the count of
 * requests taken and not yet answered. Shutdown runs in order: stop_listening(), then wait for
 * all_answered(), then close_connections(), which ends with connections_closed().
 */
#include "server/api/ApiServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "server/api/Log.h"
#include "server/api/access/Credentials.h"
#include "server/api/controllers/MemberResults.h"
#include "server/api/http/BodyGuard.h"

namespace server {

namespace {

// The router and the log take the method as bytes. Any method not listed here is named "OTHER".
QByteArray method_name(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    case QHttpServerRequest::Method::Options:
      return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
      return "PATCH";
    default:
      return "OTHER";
  }
}

// Named without its query, where a stream's token may be, bounded and percent-encoded, so
// that a hostile path neither floods the log nor writes control characters into it.
QString logged_path(const QUrl& url) { return url.path(QUrl::FullyEncoded).left(200); }

}  // namespace

// Members are built in declaration order, so documents_ exists before services_ refers to it, and
// services_ before every controller. The lambdas capture this but run only once requests arrive.
ApiServer::ApiServer(StoreAccess& store, FleetAccess& fleet, const Options& options,
                     QObject* parent)
    : QAbstractHttpServer(parent),
      options_(options),
      connections_(std::make_shared<ConnectionLimits>(options.connections)),
      hosts_(options.address.toString(), options.server_names),
      documents_(store, fleet),
      services_{store,
                fleet,
                documents_,
                [this](EventKind kind, const QString& mac, const QString& text,
                       const QString& token) { record(kind, mac, text, token); },
                [this](const std::vector<NewEvent>& events) { record_batch(events); },
                [this] { emit schedules_changed(); },
                [this] {
                  // The unit documents are refreshed first, then the streams and the signal's
                  // listeners are told.
                  documents_.walls_changed();
                  stream_.publish_walls_changed();
                  emit walls_changed();
                },
                [this](const QStringList& macs) {
                  // A MAC the fleet no longer knows has its document refreshed, but no unit state
                  // is published for it.
                  documents_.stored_changed(macs);
                  for (const QString& mac : macs)
                    if (const std::optional<UnitState> unit = services_.fleet.unit(mac))
                      stream_.publish_unit(*unit);
                  emit units_noted(macs);
                },
                options.clock},
      token_check_(services_),
      metrics_(services_, *connections_),
      units_(services_),
      walls_(services_),
      scenes_(services_),
      schedules_(services_),
      events_(services_),
      alerts_(services_),
      stream_(services_, *this, options.session_token_check, options.stream),
      session_(services_, token_check_, stream_, options.session_token_check),
      health_(services_) {
  // Every controller adds its routes to the one router that handleRequest matches against.
  units_.add_routes(router_);
  walls_.add_routes(router_);
  scenes_.add_routes(router_);
  schedules_.add_routes(router_);
  events_.add_routes(router_);
  alerts_.add_routes(router_);
  stream_.add_routes(router_);
  session_.add_routes(router_);
  metrics_.add_routes(router_);
  health_.add_routes(router_);
  openapi_.add_routes(router_);
  panel_.add_routes(router_);
}

// Events still held by record_soon are stored before the server goes.
ApiServer::~ApiServer() { record_held(); }

quint16 ApiServer::start(const QSslConfiguration* tls, QString& error) {
  // Answers written by a socket's guard (413, 431) never reach answered(), so they are counted
  // here.
  const auto refused = [this](int status) { metrics_.count_answer(status); };
  QTcpServer* listener = nullptr;
#if QT_CONFIG(ssl)
  if (tls) {
    auto* ssl = new GuardedServer<QSslServer>(connections_, refused, this);
    ssl->setSslConfiguration(*tls);
    listener = ssl;
  }
#else
  if (tls) {
    error = QStringLiteral("this build has no TLS");
    return 0;
  }
#endif
  if (!listener) listener = new GuardedServer<QTcpServer>(connections_, refused, this);
  // On failure the listener is deleted and 0 is returned with the reason in error.
  if (!listener->listen(options_.address, options_.port)) {
    error = QStringLiteral("cannot listen on %1 port %2: %3")
                .arg(options_.address.toString())
                .arg(options_.port)
                .arg(listener->errorString());
    delete listener;
    return 0;
  }
  // Qt stops accepting for good after an error such as running out of descriptors;
  // accepting starts again once the connections of that moment have had time to end.
  connect(listener, &QTcpServer::acceptError, listener, [listener] {
    // Accepting resumes after one second on each error, as often as errors come.
    QTimer::singleShot(1000, listener, [listener] { listener->resumeAccepting(); });
  });
  bind(listener);
  // With port 0 the real port is known only after listen, so the allowed hosts learn it here.
  hosts_.set_port(listener->serverPort());
  session_.set_secure(tls != nullptr);
  return listener->serverPort();
}

void ApiServer::stop_listening() {
  stopping_ = true;
  // Connections already open stay open; requests on them are answered 503 by handleRequest.
  for (QTcpServer* listener : servers()) listener->close();
}

void ApiServer::close_connections() {
  stream_.close_all(QWebSocketProtocol::CloseCodeGoingAway,
                    QStringLiteral("the server is stopping"));
  std::vector<QTcpSocket*> open;
  for (QTcpServer* listener : servers())
    for (QTcpSocket* socket : listener->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
      if (socket->state() != QAbstractSocket::UnconnectedState) open.push_back(socket);
  // One counter is shared by every socket's lambda; the last disconnect emits connections_closed.
  auto left = std::make_shared<std::size_t>(open.size());
  // With nothing open, the signal is posted so that a caller connecting after this call still gets
  // it.
  if (open.empty()) QTimer::singleShot(0, this, &ApiServer::connections_closed);
  // Counted before any closes: a socket may say it has disconnected at once.
  for (QTcpSocket* socket : open) {
    connect(socket, &QAbstractSocket::disconnected, this, [this, left] {
      if (--*left == 0) emit connections_closed();
    });
    socket->disconnectFromHost();  // once its written bytes are out
  }
}

void ApiServer::answered(int status, const QByteArray& method, const QString& path,
                         const QString& peer) {
  metrics_.count_answer(status);
  // 5xx is logged as a warning, 4xx as info, anything else as debug.
  if (status >= 500)
    qCWarning(api_log).noquote() << status << method << path << "from" << peer;
  else if (status >= 400)
    qCInfo(api_log).noquote() << status << method << path << "from" << peer;
  else
    qCDebug(api_log).noquote() << status << method << path << "from" << peer;
  // all_answered fires only while stopping, when the count returns to zero.
  if (--unanswered_ == 0 && stopping_) emit all_answered();
}

void ApiServer::record(EventKind kind, const QString& mac, const QString& text,
                       const QString& token) {
  // An event the store refused is not shown either: the stream tells what the history holds.
  record_batch({{kind, mac, text, token}});
}

void ApiServer::record_soon(EventKind kind, const QString& mac, const QString& text) {
  held_.push_back({kind, mac, text, {}});
  // Posted, not timed: stored before the next request is read.
  if (held_.size() == 1)
    QMetaObject::invokeMethod(this, &ApiServer::record_held, Qt::QueuedConnection);
}

void ApiServer::record_held() {
  // held_ is emptied before storing, so an event recorded during the store starts a new batch.
  if (!held_.empty()) record_batch(std::exchange(held_, {}));
}

void ApiServer::record_batch(std::vector<NewEvent> events) {
  // Each names its unit as the unit is named now, as well as by MAC.
  for (NewEvent& event : events)
    if (!event.mac.isEmpty()) event.unit_name = documents_.name_of(event.mac);
  const Result<std::vector<Event>> stored = services_.store.add_events(events);
  // When the store refuses the batch, nothing is published or signalled.
  if (!stored) return;
  for (const Event& event : *stored) {
    stream_.publish_event(event);
    emit event_stored(event);
  }
}

void ApiServer::keep_sent(const std::vector<WriteResult>& results) {
  server::keep_sent(services_, results);
}

// Each check returns its error at once, so their order decides the status a failing request gets.
Result<void> ApiServer::admitted(const QHttpServerRequest& request, const RouteMatch& match,
                                 const QByteArray& method, Call& caller) {
  if (!hosts_.host_allowed(request.value("host"))) {
    return Error{
        Error::Kind::Forbidden,
        QStringLiteral("the Host header names neither this server's address nor a --server-name")};
  }
  if (!hosts_.origin_allowed(request.value("origin")))
    return Error{Error::Kind::Forbidden, QStringLiteral("the Origin header names another site")};
  // Open routes need no token, except the sign-in, which has its own checks.
  if (match.route && match.route->open) {
    if (match.route->pattern != QLatin1String(kSessionPath)) return {};
    return session_.admit_sign_in(request, caller);
  }
  // The limit on failed token attempts per peer is checked before any credentials are read.
  if (const Result<void> admitted = token_check_.admitted(caller.peer); !admitted) return admitted;
  const bool stream = match.route && match.route->pattern == QLatin1String(kStreamPath);
  // Only the stream path reads a token from the query, since a browser's WebSocket cannot set an
  // Authorization header.
  const Credentials credentials = credentials_of(
      request.value("authorization"), request.value("cookie"),
      stream ? request.query().queryItemValue("token", QUrl::FullyDecoded).toUtf8() : QByteArray());
  std::optional<TokenInfo> token;
  // A bearer token wins over a session cookie when both are sent.
  if (!credentials.bearer.isEmpty()) {
    const Result<TokenInfo> checked = token_check_.check(caller.peer, credentials.bearer);
    if (!checked) return checked.error();
    token = *checked;
  } else if (!credentials.session_id.isEmpty()) {
    const Result<Session> session = session_.admit(request, method, credentials.session_id);
    if (!session) return session.error();
    token = session->token;
    caller.session = session->key;
  } else {
    return Error{Error::Kind::Unauthorized,
                 QStringLiteral("a token is needed: \"Authorization: Bearer <token>\"")};
  }
  // A read-only token may only GET; for example, a HEAD with it is refused 403.
  if (token->read_only && method != "GET") {
    return Error{Error::Kind::Forbidden,
                 QStringLiteral("the token \"%1\" may only read").arg(token->name)};
  }
  caller.token = token->name;
  caller.token_created = token->created;
  caller.read_only = token->read_only;
  return {};
}

// The guard's head info tells whether to close after answering, how many Host headers came, and
// whether the target is UTF-8.
bool ApiServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  BodyGuard* guard = BodyGuard::of(socket);
  const RequestHead head = guard ? guard->request_done() : RequestHead{};
  const QByteArray method = method_name(request.method());
  const RouteMatch match = router_.match(method, request.url().path(QUrl::FullyEncoded));
  const bool upgrade = request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
  const QString path = logged_path(request.url()), peer = request.remoteAddress().toString();
  // Counted before any early answer: the reply's callback calls answered(), which decrements.
  ++unanswered_;
  auto reply = std::make_shared<Reply>(
      makeResponder(request, socket), socket,
      [this, method, path, peer](int status) { answered(status, method, path, peer); });
  if (head.close) reply->close_after();
  if (stopping_) {
    reply->fail({Error::Kind::Busy, QStringLiteral("the server is stopping")});
    // For an upgrade, false hands the request to missingHandler, which adds nothing to the answer
    // already written.
    return !upgrade;
  }
  Call call{match.captures, request.query(), {}, {}, false, {}, peer, reply};
  if (head.hosts > 1) {
    reply->fail({Error::Kind::BadRequest,
                 QStringLiteral("the request has %1 Host headers").arg(head.hosts)});
    return !upgrade;
  }
  if (const Result<void> admission = admitted(request, match, method, call); !admission) {
    reply->fail(admission.error());
    return !upgrade;
  }
  if (!head.target_utf8) {
    reply->fail({Error::Kind::BadRequest,
                 QStringLiteral("the path or query is not UTF-8 once percent-decoded")});
    return !upgrade;
  }
  if (!match.route) {
    if (match.path_known)
      reply->not_allowed(match.allow);
    else
      reply->fail({Error::Kind::NotFound,
                   QStringLiteral("no path %1").arg(request.url().path().left(200))});
    return !upgrade;
  }
  if (upgrade) {
    if (match.route->pattern == QLatin1String(kStreamPath)) {
      // The upgrade counts as answered (101), and the guard stops watching the socket.
      answered(101, method, path, peer);
      if (guard) guard->hand_over();
      stream_.upgrading(socket, call);
      return true;  // Qt's WebSocket server takes the connection over
    }
    reply->fail({Error::Kind::BadRequest,
                 QStringLiteral("only %1 takes a WebSocket").arg(QLatin1String(kStreamPath))});
    return false;
  }
  call.body = request.body();
  // "If-None-Match: *" asks for a create that refuses to replace.
  call.create_only = request.value("if-none-match").trimmed() == "*";
  // The one place a handler's error is answered.
  if (const Result<void> handled = match.route->handler(call); !handled)
    reply->fail(handled.error());
  return true;
}

// Left empty: every refused upgrade has already been answered in handleRequest.
void ApiServer::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}

}  // namespace server
