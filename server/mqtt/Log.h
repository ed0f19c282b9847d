#pragma once
// The logging category mosaicore.mqtt, the broker link's: its connects and disconnects,
// the commands it refuses and why, never a password or a payload.
// mosaicore-server's --log-level sets which of its levels are written.
#include <QLoggingCategory>

namespace server {

Q_DECLARE_LOGGING_CATEGORY(mqtt_log)

}  // namespace server
