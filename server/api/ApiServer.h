#pragma once
// The HTTP and WebSocket server of the API, with its one dispatcher. Every request goes
// through the same checks in this order: the connections' number and time and the body's
// size (made on the socket, see BodyGuard), a second Host header (400), the Host and
// Origin (403), for the sign-in the page it comes from (403 off this server's own pages),
// the rate limit of failed token attempts (429), the bearer token (401), or without one
// the session cookie (403 off this server's own pages or for a write without
// X-Requested-With, 401 when the session has ended), a read-only token's write (403), a
// path or query that is not UTF-8 once decoded (400), then the route table (404, 405),
// and only then the area's controller. A WebSocket upgrade that passes them is handed to
// Qt's WebSocket server, and the socket's guard told so (BodyGuard::hand_over).
#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QStringList>
#include <chrono>
#include <memory>
#include <vector>

#include "server/api/Services.h"
#include "server/api/access/AllowedHosts.h"
#include "server/api/access/TokenCheck.h"
#include "server/api/controllers/AlertsController.h"
#include "server/api/controllers/EventsController.h"
#include "server/api/controllers/HealthController.h"
#include "server/api/controllers/MetricsController.h"
#include "server/api/controllers/OpenApiController.h"
#include "server/api/controllers/PanelController.h"
#include "server/api/controllers/ScenesController.h"
#include "server/api/controllers/SchedulesController.h"
#include "server/api/controllers/SessionController.h"
#include "server/api/controllers/StreamController.h"
#include "server/api/controllers/UnitsController.h"
#include "server/api/controllers/WallsController.h"
#include "server/api/http/ConnectionLimits.h"
#include "server/api/http/Router.h"

class QSslConfiguration;

namespace server {

class ApiServer : public QAbstractHttpServer {
  Q_OBJECT
 public:
  struct Options {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8420;  // 0: any free port
    QStringList server_names;
    Clock clock = &QDateTime::currentDateTimeUtc;  // the schedules' and sessions' clock
    // How often the tokens of the live sessions and streams are looked for in the store
    // (tests shorten it).
    std::chrono::milliseconds session_token_check = SessionController::kTokenCheck;
    ConnectionRules connections{};  // how many, and for how long (tests shorten the times)
    StreamLimits stream{};          // the streams' pings and bound (tests shorten them)
  };

  ApiServer(StoreAccess& store, FleetAccess& fleet, const Options& options,
            QObject* parent = nullptr);
  ~ApiServer() override;

  // Listens (with TLS when `tls` is given); the port, or 0 with `error`.
  quint16 start(const QSslConfiguration* tls, QString& error);

  // Stores an event and, once stored, sends it to every stream; fleet events come in here
  // too.
  void record(EventKind kind, const QString& mac, const QString& text, const QString& token);
  // Stores several events in one transaction and, once all are stored, sends them in order.
  void record_batch(std::vector<NewEvent> events);
  // As record, for the fleet's events: held until the event loop's next turn and stored
  // with the others of that turn in one transaction (a thousand units coming online at
  // start are a few transactions, not a thousand). Held events are stored before the
  // server goes.
  void record_soon(EventKind kind, const QString& mac, const QString& text);
  // Keeps the preset and wall size that the results say went out (a schedule's run).
  void keep_sent(const std::vector<WriteResult>& results);
  // What the controllers share, for the service's other ways in (the MQTT broker).
  Services& services() { return services_; }
  // More lines for /metrics, asked for at each scrape.
  void add_metrics(std::function<QByteArray()> lines) { metrics_.add_lines(std::move(lines)); }

  // Takes no more requests: the listener closes, and a request that still comes on a
  // connection open before is answered 503.
  void stop_listening();
  // Requests taken and not answered yet (a write awaiting its units among them).
  int unanswered() const { return unanswered_; }
  // Closes every stream (1001, going away) and every HTTP connection once the answers
  // written to it are out; connections_closed() follows.
  void close_connections();

 signals:
  // A schedule was stored or removed through the API.
  void schedules_changed();
  // A wall was stored or removed, or a unit left its walls.
  void walls_changed();
  // The store took a new name or last sent value of these units.
  void units_noted(const QStringList& macs);
  // An event was stored (and sent to the streams).
  void event_stored(const server::Event& event);
  // The last request taken has been answered.
  void all_answered();
  // After close_connections(), the last connection has closed.
  void connections_closed();

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  // Reached only for a WebSocket upgrade the dispatcher refused: already answered.
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  // The checks before the route table; the error to answer when one fails.
  // `caller` gets who sends it: the token's name, read-only, the session's key.
  Result<void> admitted(const QHttpServerRequest& request, const RouteMatch& match,
                        const QByteArray& method, Call& caller);
  // An answer went out (or a connection became a stream): counted and logged.
  void answered(int status, const QByteArray& method, const QString& path, const QString& peer);
  // Stores the events that record_soon held.
  void record_held();

  Options options_;
  std::shared_ptr<ConnectionLimits> connections_;  // shared with the sockets' guards
  AllowedHosts hosts_;
  UnitDocuments documents_;
  Services services_;
  Router router_;
  TokenCheck token_check_;
  MetricsController metrics_;
  UnitsController units_;
  WallsController walls_;
  ScenesController scenes_;
  SchedulesController schedules_;
  EventsController events_;
  AlertsController alerts_;
  StreamController stream_;
  SessionController session_;
  HealthController health_;
  OpenApiController openapi_;
  PanelController panel_;
  int unanswered_ = 0;
  bool stopping_ = false;
  std::vector<NewEvent> held_;  // record_soon's, in the order they came
};

}  // namespace server
