/*
 * Defines the alert_log category that Log.h declares.
 */
#include "server/alert/Log.h"

namespace server {

Q_LOGGING_CATEGORY(alert_log, "mosaicore.alert")

}  // namespace server
