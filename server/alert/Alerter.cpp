/*
 * Keeps one Watch per unit MAC, updated by unit_changed and settings_written, and sends alerts
 * through Webhooks. Going offline starts a single-shot timer unless the unit is expected off or
 * already alerted. The timer's timeout sends unit-offline, and a return after that alert sends
 * unit-online.
 */
#include "server/alert/Alerter.h"

#include <QDateTime>
#include <QJsonDocument>
#include <algorithm>
#include <chrono>

namespace server {

namespace {

// "power=off" in any case.
bool switches_off(const std::string& setting) {
  return QString::fromStdString(setting).trimmed().compare(QLatin1String("power=off"),
                                                           Qt::CaseInsensitive) == 0;
}

}  // namespace

Alerter::Alerter(std::function<AlertSettings()> settings,
                 std::function<QJsonObject(const UnitState&)> json, Webhooks::Report report,
                 WebhookTimings timings, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      json_(std::move(json)),
      webhooks_(timings, std::move(report), this) {}

void Alerter::unit_changed(const UnitState& unit) {
  // A unit first seen online makes no alert, since a new Watch starts online.
  Watch& watch = units_[unit.mac];
  watch.unit = unit;
  if (unit.online == watch.online) return;
  watch.online = unit.online;
  if (!unit.online) return start_delay(unit.mac, watch);
  watch.delay.reset();
  watch.expected_off = false;
  if (watch.alerted) alert(QStringLiteral("unit-online"), unit);
  watch.alerted = false;
}

void Alerter::settings_written(const QString& mac, const std::vector<std::string>& settings) {
  Watch& watch = units_[mac];
  // A write without power=off clears an earlier expectation, so a unit still offline starts its
  // delay again.
  watch.expected_off = std::any_of(settings.begin(), settings.end(), switches_off);
  if (watch.expected_off)
    watch.delay.reset();
  else if (!watch.online && !watch.delay)
    start_delay(mac, watch);
}

void Alerter::start_delay(const QString& mac, Watch& watch) {
  if (watch.expected_off || watch.online || watch.alerted) return;
  watch.delay = std::make_unique<QTimer>();
  watch.delay->setSingleShot(true);
  connect(watch.delay.get(), &QTimer::timeout, this, [this, mac] { offline_too_long(mac); });
  watch.delay->start(std::chrono::seconds(settings_().offline_delay_s));
}

void Alerter::offline_too_long(const QString& mac) {
  Watch& watch = units_[mac];
  // reset() would delete the timer inside its own timeout; release plus deleteLater frees it once
  // control is back in the event loop.
  watch.delay.release()->deleteLater();  // its signal is being delivered
  // With no URLs nothing went out, so alerted stays false and no unit-online follows.
  watch.alerted = !settings_().urls.isEmpty();
  alert(QStringLiteral("unit-offline"), watch.unit);
}

void Alerter::alert(const QString& type, const UnitState& unit) {
  const QByteArray body =
      QJsonDocument(
          QJsonObject{{"type", type},
                      {"unit", json_(unit)},
                      {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}})
          .toJson(QJsonDocument::Compact);
  // The body is built once; the URL list is read at send time.
  for (const QString& url : settings_().urls) webhooks_.send(url, unit.mac, type, body);
}

}  // namespace server
