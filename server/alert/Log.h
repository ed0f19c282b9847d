#pragma once
// The logging category mosaicore.alert, the alerts': webhook deliveries that failed.
// mosaicore-server's --log-level sets which of its levels are written.
#include <QLoggingCategory>

namespace server {

Q_DECLARE_LOGGING_CATEGORY(alert_log)

}  // namespace server
