/*
 * Defines the mqtt_log category that the header declares.
 */
#include "server/mqtt/Log.h"

namespace server {

Q_LOGGING_CATEGORY(mqtt_log, "mosaicore.mqtt")

}  // namespace server
