#pragma once
// A unit's values as JSON and its 8-bit texts as Qt text, the one form in which every
// program that reads units (mosaicore-cli's --json, its backup document, the server's
// API) writes them, so that they cannot disagree.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <string>
#include <vector>

#include "protocol/settings/UnitValues.h"

namespace links {

// A unit's 8-bit text as it is, one character per byte.
QString text_of(const std::string& text);
// A value for JSON: a number, a text, or null when it is unreadable.
QJsonValue json_of(const settings::Value& value);
QJsonObject json_of(const std::vector<settings::Value>& values);

}  // namespace links
