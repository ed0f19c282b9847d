/*
 * Defines the fleet's logging category mosaicore.fleet, declared in Log.h.
 */
#include "server/fleet/Log.h"

namespace server {

Q_LOGGING_CATEGORY(fleet_log, "mosaicore.fleet")

}  // namespace server
