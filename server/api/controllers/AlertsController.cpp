#include "server/api/controllers/AlertsController.h"

#include <QJsonArray>
#include <QJsonObject>

#include "server/api/documents/Requests.h"
#include "server/api/documents/StoreRefusal.h"
#include "server/store/RecordLimits.h"

namespace server {

namespace {

// A read-only caller sees the URLs without their secrets; one that may write sees them
// whole, so that it can read the setting, change it and put it back.
QJsonObject alerts_json(const AlertSettings& alerts, bool read_only) {
  QStringList urls = alerts.urls;
  if (read_only)
    for (QString& url : urls) url = webhook_shown(url);
  return {{"urls", QJsonArray::fromStringList(urls)},
          {"offline_delay_s", alerts.offline_delay_s}};
}

}  // namespace

void AlertsController::add_routes(Router& router) {
  const QString path = QStringLiteral("/api/v1/alerts");
  router.add(
      {"GET",
       path,
       false,
       "The alerts' webhooks and offline delay",
       {},
       {200},
       [this](const Call& call) { call.reply->json(200, alerts_json(services_.store.alerts(), call.read_only)); }});
  router.add({"PUT",
              path,
              false,
              "Replaces the alerts' webhooks and offline delay (60 s when not given)",
              "Alerts",
              {200, 400, 500, 503},
              [this](const Call& call) { put(call); }});
}

void AlertsController::put(const Call& call) {
  const Read<AlertsBody> body = read_alerts(call.body);
  if (!body.value) return call.reply->error(400, body.error);
  if (!services_.store.put_alerts(*body.value))
    return answer_unstored(*call.reply, services_.store, QStringLiteral("the alerts"));
  services_.record(EventKind::Alert, {},
                   QStringLiteral("webhooks set: %1 URL(s), offline delay %2 s")
                       .arg(body.value->urls.size())
                       .arg(body.value->offline_delay_s),
                   call.token);
  call.reply->json(200, alerts_json(*body.value, false));
}

}  // namespace server
