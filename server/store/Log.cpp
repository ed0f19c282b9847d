/*
 * Defines the store's logging category, named mosaicore.store.
 */
#include "server/store/Log.h"

namespace server {

Q_LOGGING_CATEGORY(store_log, "mosaicore.store")

}  // namespace server
