#pragma once
// /metrics: Prometheus text. Units known and online, reconnects (a unit that comes back
// online after it was online before), the histogram of the round trips of the calls that
// reach a unit (FleetAccess::round_trip), the API's answers by status, and its connections
// open and refused (ConnectionLimits).
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <array>
#include <functional>
#include <vector>

#include "server/api/Services.h"
#include "server/api/http/ConnectionLimits.h"
#include "server/api/http/Router.h"

namespace server {

class MetricsController : public QObject {
  Q_OBJECT
 public:
  MetricsController(Services& services, const ConnectionLimits& connections);
  void add_routes(Router& router);
  void count_answer(int status) { ++answers_[status]; }
  // Lines another part of the service adds, asked for at each scrape.
  void add_lines(std::function<QByteArray()> lines) { more_.push_back(std::move(lines)); }
  QByteArray text() const;

 private:
  void take_change(const UnitState& unit);
  void take_round_trip(double seconds);

  static constexpr std::array<double, 10> kBuckets{0.005, 0.01, 0.025, 0.05, 0.1,
                                                   0.25,  0.5,  1,     2.5,  10};
  Services& services_;
  const ConnectionLimits& connections_;
  QMap<int, qint64> answers_;
  QHash<QString, bool> online_;  // each unit's last state seen
  QSet<QString> was_online_;     // units that have been online once
  qint64 reconnects_ = 0;
  std::array<qint64, kBuckets.size()> bucket_counts_{};
  qint64 round_trips_ = 0;
  double round_trip_sum_ = 0;
  std::vector<std::function<QByteArray()>> more_;
};

}  // namespace server
