#pragma once
// A command taken from the broker, read as strictly as the API reads a request: the
// value of .../set/<setting> in `mosaicore-cli set` syntax ("4x2", "70", "off"; nothing
// for a setting that takes no value), or the JSON of .../set, {"settings": [...],
// "transaction": T, "time": "2026-12-13T10:00:00Z"}, whose "settings" go through the
// API's own reader. A command whose time is older than the allowed age is refused: a
// bridge that held it through an outage must not carry it out late.
#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <string>
#include <vector>

namespace server {

inline constexpr qsizetype kLargestCommand = 16 * 1024;  // bytes

struct MqttCommand {
  QJsonValue transaction;             // given back in the result; null when none
  std::vector<std::string> settings;  // each checked by plan_settings
  QString error;                      // empty when the command is good
  bool too_old = false;               // refused for its age (`error` says so)
};

// `setting` is the topic's last level, empty for the JSON form.
MqttCommand read_command(const QString& setting, const QByteArray& payload, const QDateTime& now,
                         int max_age_s);

}  // namespace server
