#pragma once
// A unit whose every status value differs from the factory settings, as wallsim's unit
// file states it and as `status --json` must show it.
#include <QJsonObject>

QJsonObject custom_state();

// The status values of unit `index` with custom_state() (its address is 10.77.0.(11+index)).
QJsonObject custom_values(int index);

// The status values of wallsim's unit `index` in its factory settings.
QJsonObject default_values(int index);
