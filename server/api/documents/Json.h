#pragma once
// The API's records as JSON, in the shapes of the API table: unit, result, event and
// wall; times in ISO 8601 UTC with milliseconds.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <vector>

#include "server/fleet/UnitState.h"
#include "server/store/Records.h"

namespace server {

// "2026-12-13T10:00:00.123Z"; null when the time is not set.
QJsonValue json_time(const QDateTime& time);

// The names of the walls that hold the unit.
QJsonArray walls_of(const QString& mac, const std::vector<Wall>& walls);

QJsonObject unit_json(const UnitState& unit, const std::vector<Wall>& walls);
QJsonObject result_json(const WriteResult& result);
QJsonObject event_json(const Event& event);
QJsonObject wall_json(const Wall& wall);
// The schedule as the API shows it, with its next run (null when none).
QJsonObject schedule_json(const Schedule& schedule, const QDateTime& next_run);

}  // namespace server
