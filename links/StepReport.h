#pragma once
// What became of each setting of a run, in the one form that mosaicore-cli's --json and
// the server's API both give: {"setting": "mute=on", "command": "SMUTE 1", "state":
// "confirmed"}, with "read" beside a state "differs"; and the message that names the
// settings a unit reads back otherwise.
#include <QJsonArray>
#include <QString>
#include <vector>

#include "protocol/settings/Delivery.h"

namespace links {

// "confirmed", "differs", ...
QString state_of(const settings::Step& step);

QJsonArray json_of(const std::vector<settings::Step>& steps);

// "mute=on reads back \"off\"; ..." for each step that differs; empty when none does.
QString differing_text(const std::vector<settings::Step>& steps);

}  // namespace links
