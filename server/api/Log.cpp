/*
 * Defines the api_log category, named mosaicore.api, that the server writes its request log to.
 */
#include "server/api/Log.h"

namespace server {

Q_LOGGING_CATEGORY(api_log, "mosaicore.api")

}  // namespace server
