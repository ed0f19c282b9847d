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

// With its name (the stored one, else its discovery description; null when neither) and
// what was last sent to it (`stored`: the unit as the store keeps it, none when it does not).
QJsonObject unit_json(const UnitState& unit, const std::vector<Wall>& walls,
                      const StoredUnit* stored = nullptr);
QJsonObject result_json(const WriteResult& result);
QJsonObject event_json(const Event& event);
// With its layout: {"rows", "columns", "cells": [MAC or null, ...] row by row}, or null.
QJsonObject wall_json(const Wall& wall);
// {"wall", "name", "settings": {MAC: [setting, ...]}, "saved"}
QJsonObject scene_json(const Scene& scene);
// The schedule as the API shows it, with its next run (null when none).
QJsonObject schedule_json(const Schedule& schedule, const QDateTime& next_run);

}  // namespace server
