/*
 * Serves the one alerts setting through GET and PUT: get reads it from the store and masks the
 * URLs for a read-only caller, while put checks the body, stores it whole, records an Alert event
 * and echoes what it stored.
 */
#include "server/api/controllers/AlertsController.h"

#include <QJsonArray>
#include <QJsonObject>

#include "server/api/documents/Requests.h"
#include "server/api/http/ApiError.h"
#include "server/store/RecordLimits.h"

namespace server {

namespace {

// A read-only caller sees the URLs without their secrets; one that may write sees them
// whole, so that it can read the setting, change it and put it back.
QJsonObject alerts_json(const AlertSettings& alerts, bool read_only) {
  // A copy, so masking URLs for the answer leaves the setting that was read unchanged.
  QStringList urls = alerts.urls;
  if (read_only)
    for (QString& url : urls) url = webhook_shown(url);
  return {{"urls", QJsonArray::fromStringList(urls)}, {"offline_delay_s", alerts.offline_delay_s}};
}

}  // namespace

void AlertsController::add_routes(Router& router) {
  const QString path = QStringLiteral("/api/v1/alerts");
  router.add({.method = "GET",
              .pattern = path,
              .summary = "The alerts' webhooks and offline delay",
              .statuses = {200, 500, 503},
              .handler = [this](const Call& call) { return get(call); }});
  router.add({.method = "PUT",
              .pattern = path,
              .summary = "Replaces the alerts' webhooks and offline delay (60 s when not given)",
              .body = "Alerts",
              .statuses = {200, 400, 500, 503},
              .handler = [this](const Call& call) { return put(call); }});
}

Result<void> AlertsController::get(const Call& call) {
  const Result<AlertSettings> alerts = services_.store.alerts();
  // A failed read becomes the error that unread builds for "the alerts".
  if (!alerts) return unread(QStringLiteral("the alerts"), alerts.error());
  call.reply->json(200, alerts_json(*alerts, call.read_only));
  return {};
}

Result<void> AlertsController::put(const Call& call) {
  const Result<AlertsBody> body = read_alerts(call.body);
  // A body the reader rejects returns its error before anything reaches the store.
  if (!body) return body.error();
  if (const Result<void> stored = services_.store.put_alerts(*body); !stored)
    return unstored(QStringLiteral("the alerts"), stored.error());
  // Recorded only after the store took the write; with two URLs and a delay of 60 the text reads
  // "webhooks set: 2 URL(s), offline delay 60 s".
  services_.record(EventKind::Alert, {},
                   QStringLiteral("webhooks set: %1 URL(s), offline delay %2 s")
                       .arg(body->urls.size())
                       .arg(body->offline_delay_s),
                   call.token);
  // Echoed with the URLs whole, as for a caller that may write.
  call.reply->json(200, alerts_json(*body, false));
  return {};
}

}  // namespace server
