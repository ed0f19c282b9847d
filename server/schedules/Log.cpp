/*
 * Defines the mosaicore.schedules category that schedules_log names in logging calls.
 */
#include "server/schedules/Log.h"

namespace server {

Q_LOGGING_CATEGORY(schedules_log, "mosaicore.schedules")

}  // namespace server
