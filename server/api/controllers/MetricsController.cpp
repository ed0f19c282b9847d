/*
 * Keeps counters fed by two fleet signals (unit changes and round trips) and by count_answer. At
 * each scrape of /metrics it renders them as Prometheus text, together with the fleet's unit list,
 * the connection limits and any added lines.
 */
#include "server/api/controllers/MetricsController.h"

#include <algorithm>

namespace server {

MetricsController::MetricsController(Services& services, const ConnectionLimits& connections)
    : services_(services), connections_(connections) {
  // Connected once here, so the counters hold only what the fleet emits after construction, for
  // the life of this object.
  connect(&services_.fleet, &FleetAccess::unit_changed, this, &MetricsController::take_change);
  connect(&services_.fleet, &FleetAccess::round_trip, this, &MetricsController::take_round_trip);
}

void MetricsController::add_routes(Router& router) {
  router.add({.method = "GET",
              .pattern = "/metrics",
              .summary = "Prometheus metrics",
              .statuses = {200},
              .handler = [this](const Call& call) -> Result<void> {
                // The content type names version 0.0.4 of the Prometheus text format.
                call.reply->text(200, text(), "text/plain; version=0.0.4");
                return {};
              }});
}

void MetricsController::take_change(const UnitState& unit) {
  // A unit not seen before counts as offline, so its first online state is a rise.
  const bool was = online_.value(unit.mac, false);
  online_[unit.mac] = unit.online;
  // Only a rise from offline to online goes past this point; the first rise just marks the unit,
  // and each later one counts a reconnect, so online, offline, online gives one.
  if (!unit.online || was) return;
  if (was_online_.contains(unit.mac)) ++reconnects_;
  was_online_.insert(unit.mac);
}

void MetricsController::take_round_trip(double seconds) {
  // The buckets are cumulative: a 0.03 s trip adds to every bucket from 0.05 up, seven of them,
  // while one over 10 s adds to none and shows only in +Inf and the count.
  for (std::size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i]) ++bucket_counts_[i];
  ++round_trips_;
  round_trip_sum_ += seconds;
}

QByteArray MetricsController::text() const {
  // The known and online counts come from the fleet's list at scrape time, not from online_.
  const std::vector<UnitState> units = services_.fleet.units();
  const auto online =
      std::count_if(units.begin(), units.end(), [](const UnitState& u) { return u.online; });
  QByteArray out;
  const auto metric = [&out](const char* name, const char* type, const char* help) {
    out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
  };
  metric("mosaicore_units", "gauge", "Units known to the server.");
  out += "mosaicore_units " + QByteArray::number(qsizetype(units.size())) + '\n';
  metric("mosaicore_units_online", "gauge", "Units whose link is open and answering.");
  out += "mosaicore_units_online " + QByteArray::number(qint64(online)) + '\n';
  metric("mosaicore_reconnects_total", "counter", "Times a unit came back online.");
  out += "mosaicore_reconnects_total " + QByteArray::number(reconnects_) + '\n';
  metric("mosaicore_command_round_trip_seconds", "histogram",
         "Time from a call to a unit (a write, a read, a line) to its answer.");
  for (std::size_t i = 0; i < kBuckets.size(); ++i)
    out += "mosaicore_command_round_trip_seconds_bucket{le=\"" + QByteArray::number(kBuckets[i]) +
           "\"} " + QByteArray::number(bucket_counts_[i]) + '\n';
  // The +Inf bucket equals the total number of round trips, as the histogram format requires.
  out += "mosaicore_command_round_trip_seconds_bucket{le=\"+Inf\"} " +
         QByteArray::number(round_trips_) + '\n';
  out += "mosaicore_command_round_trip_seconds_sum " + QByteArray::number(round_trip_sum_) + '\n';
  out += "mosaicore_command_round_trip_seconds_count " + QByteArray::number(round_trips_) + '\n';
  metric("mosaicore_api_requests_total", "counter", "API requests answered, by status.");
  // answers_ is a QMap, so the statuses come out in ascending order.
  for (auto it = answers_.begin(); it != answers_.end(); ++it)
    out += "mosaicore_api_requests_total{status=\"" + QByteArray::number(it.key()) + "\"} " +
           QByteArray::number(it.value()) + '\n';
  metric("mosaicore_api_connections", "gauge", "API connections open (WebSockets included).");
  out += "mosaicore_api_connections " + QByteArray::number(connections_.open()) + '\n';
  metric("mosaicore_api_connections_refused_total", "counter",
         "API connections refused: over one address's share (closed at once) or over the total "
         "(answered 503).");
  out += "mosaicore_api_connections_refused_total{limit=\"address\"} " +
         QByteArray::number(connections_.refused_over_address()) + '\n';
  out += "mosaicore_api_connections_refused_total{limit=\"total\"} " +
         QByteArray::number(connections_.refused_over_total()) + '\n';
  // Added lines go last; each producer is called at this scrape, in the order it was added.
  for (const std::function<QByteArray()>& lines : more_) out += lines();
  return out;
}

}  // namespace server
