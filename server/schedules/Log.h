#pragma once
// The logging category mosaicore.schedules, the schedules': each run and its failures.
// mosaicore-server's --log-level sets which of its levels are written.
#include <QLoggingCategory>

namespace server {

Q_DECLARE_LOGGING_CATEGORY(schedules_log)

}  // namespace server
